// The PC's keyboard and speaker as plain numbers, for the hosts whose system reports keys by the
// PC's own scan codes (set 1, with the 0xE0 prefix as an "extended" bit), as Windows does: the
// Keys of a key press, the typematic repeat as the BIOS set it, and the speaker's square wave.
// No toolkit: the Windows console and window hosts share it, and the native tests check it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "console/console.h"

namespace morvel::pc {

// The shift states when a key went down. Alt and Ctrl together are AltGr (the right Alt of most
// layouts outside the US), which types the layout's characters rather than Alt combinations.
struct Held {
    bool alt = false;
    bool ctrl = false;
    bool keypad_digits = false;  // the keypad types digits: Num Lock on, unless Shift inverts it
};

// What a key press means: nothing of its own (the character the system's layout makes of it,
// if any, is typed), a PC key, or the window's own full-screen toggle (Alt+Enter, F11).
enum class Kind { none, key, toggle_full_screen };

struct Press {
    Kind kind = Kind::none;
    Key key = 0;
};

// A key going down, as the PC keyboard reported it: its scan code, the 0xE0 prefix (the cursor
// block, keypad / and Enter, the right Ctrl and Alt), and the shift states. The numeric keypad
// walks with Num Lock off and types digits with it on; the cursor block is the 0xE0 keys;
// keypad * - + / and Enter, Esc, Backspace, Tab, Enter, F1..F10, Alt+digit, Alt+letter and
// Ctrl+letter are keys; everything else is typed text.
Press map_scan(uint8_t scan, bool extended, const Held& held);

// A typed character (Unicode) as a Key with the main keyboard's scan code; false for control
// characters and characters that code page 437 does not have.
bool typed_key(uint32_t code_point, Key& key);

// The PC's typematic repeat as the BIOS set it: a held key repeats after 500 ms, 10.9 times a
// second, until it is released or another key is pressed; the system's own repeats are dropped.
constexpr uint32_t REPEAT_DELAY_MS = 500;
constexpr uint32_t REPEAT_INTERVAL_MS = 92;
// Keys the PC's buffer holds; repeats that find it full are lost, as there.
constexpr size_t KEY_BUFFER_SIZE = 15;

// The repeats due once a key has been held for `held_ms`, and the wait until the next one.
uint32_t repeats_due(uint32_t held_ms);
uint32_t ms_until_repeat(uint32_t held_ms);

// The speaker: the samples (16-bit, one channel) of a square wave of `hz` lasting `ms` at `rate`
// samples a second; 0 Hz is silence.
constexpr int SAMPLE_RATE = 44100;
constexpr int16_t AMPLITUDE = 6000;
std::vector<int16_t> square_wave(uint16_t hz, uint16_t ms, int rate);

}  // namespace morvel::pc
