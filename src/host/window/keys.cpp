// SDL key presses to PC keys: the numeric keypad with and without Num Lock, its star, minus,
// plus, slash and Enter, the cursor block as the 0xE0 keys, Alt combinations, control keys, and
// text input through code page 437.
#include "host/window/keys.h"

#include <cstddef>
#include <cstdint>

namespace morvel::window_keys {

namespace {

constexpr uint8_t CURSOR_BLOCK = 0xE0;
constexpr uint8_t ALT_1_SCAN = 0x78;  // Alt+1 .. Alt+9, Alt+0 are 0x78 .. 0x81
constexpr uint8_t F1_SCAN = 0x3B;     // F1 .. F10 are 0x3B .. 0x44
constexpr uint8_t KEYPAD_DOT_SCAN = 0x53;

struct Fixed {
    SDL_Scancode scancode;
    Key key;
};

// Keys that are the same whatever the modifiers and Num Lock say.
constexpr Fixed FIXED[] = {
    {SDL_SCANCODE_ESCAPE, KEY_ESC},
    {SDL_SCANCODE_RETURN, KEY_ENTER},
    {SDL_SCANCODE_BACKSPACE, KEY_BACKSPACE},
    {SDL_SCANCODE_TAB, KEY_TAB},
    {SDL_SCANCODE_KP_ENTER, KEY_KEYPAD_ENTER},
    {SDL_SCANCODE_KP_MULTIPLY, KEY_KEYPAD_STAR},
    {SDL_SCANCODE_KP_MINUS, KEY_KEYPAD_MINUS},
    {SDL_SCANCODE_KP_PLUS, KEY_KEYPAD_PLUS},
    {SDL_SCANCODE_KP_DIVIDE, KEY_KEYPAD_SLASH},
    {SDL_SCANCODE_INSERT, make_key(0x52, CURSOR_BLOCK)},
    {SDL_SCANCODE_HOME, make_key(0x47, CURSOR_BLOCK)},
    {SDL_SCANCODE_PAGEUP, make_key(0x49, CURSOR_BLOCK)},
    {SDL_SCANCODE_DELETE, make_key(0x53, CURSOR_BLOCK)},
    {SDL_SCANCODE_END, make_key(0x4F, CURSOR_BLOCK)},
    {SDL_SCANCODE_PAGEDOWN, make_key(0x51, CURSOR_BLOCK)},
    {SDL_SCANCODE_UP, make_key(0x48, CURSOR_BLOCK)},
    {SDL_SCANCODE_LEFT, make_key(0x4B, CURSOR_BLOCK)},
    {SDL_SCANCODE_DOWN, make_key(0x50, CURSOR_BLOCK)},
    {SDL_SCANCODE_RIGHT, make_key(0x4D, CURSOR_BLOCK)},
};

// The keypad's digit (0..9) of a scancode, or -1.
int keypad_digit(SDL_Scancode scancode) {
    if (scancode == SDL_SCANCODE_KP_0) return 0;
    if (scancode >= SDL_SCANCODE_KP_1 && scancode <= SDL_SCANCODE_KP_9) return scancode - SDL_SCANCODE_KP_1 + 1;
    return -1;
}

// The main keyboard's digit (0..9) of a scancode, or -1.
int main_digit(SDL_Scancode scancode) {
    if (scancode == SDL_SCANCODE_0) return 0;
    if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9) return scancode - SDL_SCANCODE_1 + 1;
    return -1;
}

// The letter (a..z) of a scancode, or 0.
char letter(SDL_Scancode scancode) {
    if (scancode < SDL_SCANCODE_A || scancode > SDL_SCANCODE_Z) return 0;
    return static_cast<char>('a' + (scancode - SDL_SCANCODE_A));
}

Press key_press(Key key, char typed = 0) { return {Kind::key, key, typed}; }

}  // namespace

Press map_press(SDL_Scancode scancode, uint16_t modifiers) {
    bool alt = (modifiers & KMOD_ALT) != 0;
    bool ctrl = (modifiers & KMOD_CTRL) != 0;
    bool num_lock = (modifiers & KMOD_NUM) != 0;
    if (scancode == SDL_SCANCODE_F11 || (alt && (scancode == SDL_SCANCODE_RETURN || scancode == SDL_SCANCODE_KP_ENTER)))
        return {Kind::toggle_full_screen, 0, 0};
    for (const Fixed& fixed : FIXED) {
        if (fixed.scancode != scancode) continue;
        char typed =
            key_char(fixed.key) >= 32 && key_char(fixed.key) < 127 ? static_cast<char>(key_char(fixed.key)) : 0;
        return key_press(fixed.key, typed);
    }
    int digit = keypad_digit(scancode);
    if (digit >= 0) {
        if (num_lock)
            return key_press(make_key(KEYPAD_SCANS[digit], static_cast<uint8_t>('0' + digit)),
                             static_cast<char>('0' + digit));
        return key_press(make_key(KEYPAD_SCANS[digit], 0));
    }
    if (scancode == SDL_SCANCODE_KP_PERIOD) {
        if (num_lock) return key_press(make_key(KEYPAD_DOT_SCAN, '.'), '.');
        return key_press(make_key(KEYPAD_DOT_SCAN, 0));
    }
    if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F10)
        return key_press(make_key(static_cast<uint8_t>(F1_SCAN + (scancode - SDL_SCANCODE_F1)), 0));
    digit = main_digit(scancode);
    if (alt && digit >= 0) {
        // SDL may still send the digit as text: it is dropped.
        int index = digit == 0 ? 9 : digit - 1;
        return key_press(make_key(static_cast<uint8_t>(ALT_1_SCAN + index), 0), static_cast<char>('0' + digit));
    }
    char ch = letter(scancode);
    if (ch != 0 && alt) return key_press(make_key(main_keyboard_scan(static_cast<uint8_t>(ch)), 0), ch);
    if (ch != 0 && ctrl)
        return key_press(make_key(main_keyboard_scan(static_cast<uint8_t>(ch)), static_cast<uint8_t>(ch & 0x1F)));
    return {};
}

void map_text(std::string_view utf8, std::vector<Key>& out) {
    size_t at = 0;
    while (at < utf8.size()) {
        uint32_t code_point = 0;
        if (!decode_utf8(utf8, at, code_point)) {
            ++at;
            continue;
        }
        int ch = unicode_to_cp437(code_point);
        if (ch < 32 || ch == 127) continue;
        out.push_back(make_key(main_keyboard_scan(static_cast<uint32_t>(ch)), static_cast<uint8_t>(ch)));
    }
}

}  // namespace morvel::window_keys
