// The window's keyboard as the PC keyboard delivered it: SDL key presses and text input to the
// console's Keys (scan code and character).
#pragma once

#include <SDL2/SDL_keyboard.h>

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "console/console.h"

namespace morvel::window_keys {

// What a key press means: nothing (its text input, if any, types it), a PC key, or the window's
// own full-screen toggle (Alt+Enter, F11).
enum class Kind { none, key, toggle_full_screen };

struct Press {
    Kind kind = Kind::none;
    Key key = 0;
    // The text input that SDL sends after this press, already given by `key` and so dropped.
    char typed = 0;
};

// A key press: the physical key and the modifiers at that moment (KMOD_NUM for Num Lock).
Press map_press(SDL_Scancode scancode, uint16_t modifiers);

// Text input (UTF-8): each character is a Key with the main keyboard's scan code, characters
// outside ASCII as their code page 437 code where it has one; others are dropped.
void map_text(std::string_view utf8, std::vector<Key>& out);

// The PC's typematic repeat as the BIOS set it: a held key repeats after 500 ms, 10.9 times a
// second, until it is released or another key is pressed; the system's own repeats are dropped.
constexpr uint32_t REPEAT_DELAY_MS = 500;
constexpr uint32_t REPEAT_INTERVAL_MS = 92;
// Keys the PC's buffer holds; repeats that find it full are lost, as there.
constexpr size_t KEY_BUFFER_SIZE = 15;

// The repeats due once a key has been held for `held_ms`, and the wait until the next one.
uint32_t repeats_due(uint32_t held_ms);
uint32_t ms_until_repeat(uint32_t held_ms);

}  // namespace morvel::window_keys
