// The game's one pseudo-random source: a 32-bit linear congruential generator seeded from the timer.
#include <cstdint>

#include "console/console.h"
#include "console/host.h"

namespace morvel {

uint32_t random_state = 0;

void seed_random() { random_state = host().ticks_since_midnight(); }

uint16_t random_below(int16_t n, int16_t mask) {
    if (n <= 0) return 0;
    random_state = next_random_state(random_state);
    auto r = static_cast<uint16_t>(((random_state >> 15) & 0x1FFFu) - 0x1000u);
    r = static_cast<uint16_t>(r & static_cast<uint16_t>(mask));
    const auto limit = static_cast<uint16_t>(n);
    while (r >= limit) r = static_cast<uint16_t>(r - limit);
    return r;
}

}  // namespace morvel
