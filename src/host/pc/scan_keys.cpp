// Key presses by the PC's scan codes to PC Keys: the numeric keypad with and without its digits,
// its star, minus, plus, slash and Enter, the cursor block as the 0xE0 keys, the function keys,
// Alt and Ctrl combinations, and typed characters through code page 437.
#include <cstdint>

#include "host/pc/pc.h"

namespace morvel::pc {

namespace {

constexpr uint8_t SCAN_1 = 0x02;  // the main keyboard's 1 .. 9, 0 are 0x02 .. 0x0B
constexpr uint8_t SCAN_0 = 0x0B;
constexpr uint8_t SCAN_KEYPAD_SLASH = 0x35;  // with the 0xE0 prefix; without it, the main '/'
constexpr uint8_t SCAN_F10 = 0x44;
constexpr uint8_t SCAN_F11 = 0x57;

struct Fixed {
    uint8_t scan;
    bool extended;
    Key key;
};

// Keys that are the same whatever the shift states say.
constexpr Fixed FIXED[] = {
    {SCAN_ESC, false, KEY_ESC},
    {SCAN_ENTER, false, KEY_ENTER},
    {SCAN_BACKSPACE, false, KEY_BACKSPACE},
    {SCAN_TAB, false, KEY_TAB},
    {SCAN_ENTER, true, KEY_KEYPAD_ENTER},
    {SCAN_KEYPAD_STAR, false, KEY_KEYPAD_STAR},
    {SCAN_KEYPAD_MINUS, false, KEY_KEYPAD_MINUS},
    {SCAN_KEYPAD_PLUS, false, KEY_KEYPAD_PLUS},
    {SCAN_KEYPAD_SLASH, true, KEY_KEYPAD_SLASH},
    {SCAN_INS, true, make_key(SCAN_INS, CURSOR_BLOCK_CHAR)},
    {SCAN_HOME, true, make_key(SCAN_HOME, CURSOR_BLOCK_CHAR)},
    {SCAN_PGUP, true, make_key(SCAN_PGUP, CURSOR_BLOCK_CHAR)},
    {SCAN_DEL, true, make_key(SCAN_DEL, CURSOR_BLOCK_CHAR)},
    {SCAN_END, true, make_key(SCAN_END, CURSOR_BLOCK_CHAR)},
    {SCAN_PGDN, true, make_key(SCAN_PGDN, CURSOR_BLOCK_CHAR)},
    {SCAN_UP, true, make_key(SCAN_UP, CURSOR_BLOCK_CHAR)},
    {SCAN_LEFT, true, make_key(SCAN_LEFT, CURSOR_BLOCK_CHAR)},
    {SCAN_DOWN, true, make_key(SCAN_DOWN, CURSOR_BLOCK_CHAR)},
    {SCAN_RIGHT, true, make_key(SCAN_RIGHT, CURSOR_BLOCK_CHAR)},
};

// The digit (0..9) of a keypad key without the prefix, 10 for its point, or -1.
int keypad_digit(uint8_t scan) {
    if (scan == SCAN_DEL) return 10;
    for (int digit = 0; digit < 10; ++digit)
        if (KEYPAD_SCANS[digit] == scan) return digit;
    return -1;
}

// The letter (a..z) on the key of a scan code in the US layout, or 0.
char letter(uint8_t scan) {
    for (char c = 'a'; c <= 'z'; ++c)
        if (main_keyboard_scan(static_cast<uint8_t>(c)) == scan) return c;
    return 0;
}

Press key_press(Key key) { return {Kind::key, key}; }

}  // namespace

Press map_scan(uint8_t scan, bool extended, const Held& held) {
    bool alt = held.alt && !held.ctrl;  // AltGr types
    bool ctrl = held.ctrl && !held.alt;
    if ((scan == SCAN_F11 && !extended) || (held.alt && scan == SCAN_ENTER)) return {Kind::toggle_full_screen, 0};
    for (const Fixed& fixed : FIXED)
        if (fixed.scan == scan && fixed.extended == extended) return key_press(fixed.key);
    if (extended) return {};
    int digit = keypad_digit(scan);
    if (digit >= 0) {
        uint8_t typed = digit == 10 ? '.' : static_cast<uint8_t>('0' + digit);
        return key_press(make_key(scan, held.keypad_digits ? typed : 0));
    }
    if (scan >= SCAN_F1 && scan <= SCAN_F10) return key_press(make_key(scan, 0));
    if (alt && scan >= SCAN_1 && scan <= SCAN_0)
        return key_press(make_key(static_cast<uint8_t>(SCAN_ALT_1 + (scan - SCAN_1)), 0));
    char ch = letter(scan);
    if (ch != 0 && alt) return key_press(make_key(scan, 0));
    if (ch != 0 && ctrl) return key_press(make_key(scan, static_cast<uint8_t>(ch & 0x1F)));
    return {};
}

bool typed_key(uint32_t code_point, Key& key) {
    int ch = unicode_to_cp437(code_point);
    if (ch < 32 || ch == 127) return false;
    key = make_key(main_keyboard_scan(static_cast<uint32_t>(ch)), static_cast<uint8_t>(ch));
    return true;
}

}  // namespace morvel::pc
