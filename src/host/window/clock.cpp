// The window host's clock: the local time, and the PC timer's ticks counted from midnight.
#include "host/window/clock.h"

#include <ctime>

namespace morvel::window_clock {

namespace {

// Reads the local wall clock and turns milliseconds since midnight into timer ticks and back.
// Every call reads the clock afresh, so nothing is kept between calls and the tick count starts
// again from 0 at midnight.
struct LocalTime {
    std::tm tm{};
    int milliseconds = 0;
};

LocalTime local_time() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    LocalTime t;
    localtime_r(&now.tv_sec, &t.tm);
    t.milliseconds = static_cast<int>(now.tv_nsec / 1000000);
    return t;
}

int64_t milliseconds_since_midnight() {
    LocalTime t = local_time();
    return ((static_cast<int64_t>(t.tm.tm_hour) * 60 + t.tm.tm_min) * 60 + t.tm.tm_sec) * 1000 + t.milliseconds;
}

// Rounds down; the product needs 64 bits late in the day.
int64_t tick_at(int64_t ms) { return ms * 1193182 / 65536000; }
// Rounds up to the first millisecond that tick_at places in the tick: tick 1 gives 55, as
// tick_at(54) is 0.
int64_t milliseconds_of_tick(int64_t tick) { return (tick * 65536000 + 1193181) / 1193182; }

}  // namespace

TimeOfDay time_of_day() {
    LocalTime t = local_time();
    return {t.tm.tm_hour, t.tm.tm_min, t.tm.tm_sec, t.milliseconds};
}

uint32_t ticks_since_midnight() { return static_cast<uint32_t>(tick_at(milliseconds_since_midnight())); }

int ms_until_next_tick() {
    int64_t now = milliseconds_since_midnight();
    int64_t wait = milliseconds_of_tick(tick_at(now) + 1) - now;
    return wait < 1 ? 1 : static_cast<int>(wait);
}

}  // namespace morvel::window_clock
