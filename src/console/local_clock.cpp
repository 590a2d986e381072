// The machine's own clock for the hosts that run in real time: the local time of day and the PC
// timer counted from midnight.
#include <ctime>

#include "console/host.h"

namespace morvel {

namespace {

TimeOfDay now_local() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    std::tm local{};
    localtime_r(&now.tv_sec, &local);
    return {local.tm_hour, local.tm_min, local.tm_sec, static_cast<int>(now.tv_nsec / 1000000)};
}

int64_t milliseconds_since_midnight() {
    const TimeOfDay t = now_local();
    return ((static_cast<int64_t>(t.hours) * 60 + t.minutes) * 60 + t.seconds) * 1000 + t.milliseconds;
}

// The PC timer: 1193182 / 65536 ticks a second. The tick of a moment, and the first
// millisecond of a tick.
int64_t tick_at(int64_t ms) { return ms * 1193182 / 65536000; }
int64_t milliseconds_of_tick(int64_t tick) { return (tick * 65536000 + 1193181) / 1193182; }

}  // namespace

TimeOfDay local_time_of_day() { return now_local(); }

uint32_t local_ticks_since_midnight() { return static_cast<uint32_t>(tick_at(milliseconds_since_midnight())); }

int milliseconds_to_next_tick() {
    const int64_t now = milliseconds_since_midnight();
    const int64_t wait = milliseconds_of_tick(tick_at(now) + 1) - now;
    return wait < 1 ? 1 : static_cast<int>(wait);
}

}  // namespace morvel
