// The seam to the machine: screen output, keys, time, sound and the way out. It belongs to the
// console, its only caller: game code calls the console, never a host. Each host (terminal,
// headless, window, web) implements it and installs itself once at start-up.
#pragma once

#include <cstdint>

namespace morvel {

struct Screen;

struct TimeOfDay {
    int hours = 0;
    int minutes = 0;
    int seconds = 0;
    int milliseconds = 0;
};

class Host {
public:
    virtual ~Host() = default;

    // Ordinary text output, used before the screen is taken over (the loader's lines).
    virtual void write_plain(const char* text) = 0;
    // The screen is taken over for the 80x25 text mode (from now on only present() shows).
    virtual void set_text_mode() = 0;
    // Shows the dirty rows (and scrolls) and the cursor of the screen; the console clears the
    // marks afterwards.
    virtual void present(const Screen& screen) = 0;

    // True when a key is waiting; the key stays queued.
    virtual bool key_waiting() = 0;
    // Waits for a key and takes it.
    virtual uint16_t read_key() = 0;
    // Sleeps until a key is waiting or the timeout passes; true when a key is waiting.
    virtual bool wait_for_key(int timeout_ms) = 0;
    // True once the program has been asked to end (hang-up, termination, Ctrl-C).
    virtual bool quit_requested() = 0;

    // Timer ticks since midnight at 18.2 Hz, the time of day, and the wait of one tick.
    virtual uint32_t ticks_since_midnight() = 0;
    virtual TimeOfDay time_of_day() = 0;
    virtual void wait_tick() = 0;

    virtual void tone(uint16_t hz, uint16_t ms) = 0;

    // The program's end; the console calls it once, after the last present(), and it never
    // returns. The host gives back what it took (the terminal's modes and screen, the window and
    // the sound, files written through), shows the message as it shows text, in light blue where
    // it has colours (an empty message shows nothing), and ends the process with the status its
    // program's main chose when it made the host: 0 for the game's hosts, whose game always
    // ends so. A host whose process cannot end (the web page) does the same, hands the end to its
    // page, and sleeps from then on without taking the processor.
    [[noreturn]] virtual void leave(const char* message) = 0;
};

void install_host(Host* host);

// The machine's own clock, for the hosts that run in real time: the local time of day, the PC
// timer's ticks (1193182 / 65536 a second) since midnight, and the milliseconds until its next
// tick (at least 1).
TimeOfDay local_time_of_day();
uint32_t local_ticks_since_midnight();
int milliseconds_to_next_tick();

// For a host's own copy of the screen: text as the PC's own teletype wrote it into the cells (the lines before the
// screen is taken over, the message at the end): at the cursor in one attribute, '\n' and '\r'
// as line feed with return and return, wrapping at the row's end, the whole screen scrolling at
// its bottom; the cursor moves on and the changed rows are marked dirty.
void teletype_write(Screen& target, const char* text, uint8_t attr);

Host& host();

}  // namespace morvel
