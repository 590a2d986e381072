// Single keys, the wait with the status-row clock, the clock text, the tone and the beep, and
// what happens when the host asks the program to end while it waits.
#include <cstdlib>

#include "console/console.h"
#include "console/console_internal.h"
#include "console/host.h"

namespace morvel {

const Note BEEP_NOTES[4] = {{200, 30}, {400, 20}, {300, 30}, {0, 0}};

namespace {

void (*quit_action)() = nullptr;

// The longest sleep while a key is awaited without the clock; the quit request is looked at after it.
constexpr int IDLE_WAIT_MS = 1000;

void check_quit() {
    if (host().quit_requested()) console_detail::quit_now();
}

}  // namespace

void set_quit_action(void (*action)()) { quit_action = action; }

void act_on_quit() { check_quit(); }

void console_detail::quit_now() {
    if (quit_action != nullptr) quit_action();
    present_screen();
    host().leave("");
    std::abort();  // a host's leave() never returns
}

void console_detail::wait_with_clock() {
    while (!key_waiting()) {
        char clock[10];
        read_clock(clock);
        put_chars_at(CLOCK_COLUMN, STATUS_ROW, clock);
        present_screen();
        int until_next_second = 1000 - host().time_of_day().milliseconds;
        if (until_next_second < 1) until_next_second = 1;
        if (until_next_second > 1000) until_next_second = 1000;
        host().wait_for_key(until_next_second);
        check_quit();
    }
}

// A quit is acted on even while keys are queued: typed-ahead keys never delay it.
bool key_waiting() {
    check_quit();
    return host().key_waiting();
}

Key wait_key() {
    check_quit();
    if (!host().key_waiting()) {
        present_screen();
        while (!host().key_waiting()) {
            host().wait_for_key(IDLE_WAIT_MS);
            check_quit();
        }
    }
    return host().read_key();
}

void read_clock(char out[10]) {
    TimeOfDay now = host().time_of_day();
    int hours = now.hours;
    char half = 'A';
    if (hours > 12) {
        hours -= 12;
        half = 'P';
    }
    auto two_digits = [](int value, char* at) {
        if (value < 0 || value > 99) value = 0;
        at[0] = static_cast<char>('0' + value / 10);
        at[1] = static_cast<char>('0' + value % 10);
    };
    two_digits(hours, out);
    out[2] = ':';
    two_digits(now.minutes, out + 3);
    out[5] = ':';
    two_digits(now.seconds, out + 6);
    out[8] = half;
    out[9] = '\0';
}

void tone(uint16_t hz, uint16_t ms) { host().tone(hz, ms); }

void beep() {
    for (const Note* note = BEEP_NOTES; note->hz != 0 && note->ms != 0; ++note) tone(note->hz, note->ms);
}

}  // namespace morvel
