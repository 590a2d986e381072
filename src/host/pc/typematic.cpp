// The PC's typematic repeat: when a held key's repeats are due.
#include "host/pc/pc.h"

namespace morvel::pc {

uint32_t repeats_due(uint32_t held_ms) {
    if (held_ms < REPEAT_DELAY_MS) return 0;
    return 1 + (held_ms - REPEAT_DELAY_MS) / REPEAT_INTERVAL_MS;
}

uint32_t ms_until_repeat(uint32_t held_ms) {
    if (held_ms < REPEAT_DELAY_MS) return REPEAT_DELAY_MS - held_ms;
    return REPEAT_INTERVAL_MS - (held_ms - REPEAT_DELAY_MS) % REPEAT_INTERVAL_MS;
}

}  // namespace morvel::pc
