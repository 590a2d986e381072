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

}  // namespace morvel::window_keys
