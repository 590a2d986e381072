// The PC's clock and timer for the window host, from the local time of day.
#pragma once

#include <cstdint>

#include "console/host.h"

namespace morvel::window_clock {

TimeOfDay time_of_day();
// Timer ticks (1193182 / 65536 a second) since midnight.
uint32_t ticks_since_midnight();
// Milliseconds until the timer ticks next; at least 1.
int ms_until_next_tick();

}  // namespace morvel::window_clock
