// The speaker's sound: a square wave of the asked frequency and length.
#include "host/pc/pc.h"

namespace morvel::pc {

std::vector<int16_t> square_wave(uint16_t hz, uint16_t ms, int rate) {
    size_t count = static_cast<size_t>(uint64_t{ms} * static_cast<uint64_t>(rate) / 1000u);
    std::vector<int16_t> samples(count, 0);
    if (hz == 0) return samples;
    for (size_t i = 0; i < count; ++i) {
        // The half period the sample falls in: even ones high, odd ones low.
        uint64_t half = uint64_t{i} * 2u * hz / static_cast<uint64_t>(rate);
        samples[i] = half % 2 == 0 ? AMPLITUDE : static_cast<int16_t>(-AMPLITUDE);
    }
    return samples;
}

}  // namespace morvel::pc
