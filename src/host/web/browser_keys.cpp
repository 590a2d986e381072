// The browser's KeyboardEvent to the PC keyboard: the numeric keypad by its physical code, with
// Num Lock read from what the key means; the cursor block apart from it; text as code page 437.
#include "host/web/browser_keys.h"

#include "console/console.h"

namespace morvel::web {

namespace {

constexpr uint8_t SCAN_KEYPAD_POINT = 0x53;
// The separate cursor block's keys carry the character 0xE0, which the game ignores.
constexpr uint8_t CURSOR_BLOCK = 0xE0;

struct Named {
    std::string_view name;
    uint16_t key;
};

// Keys that the game reads whatever the modifiers' lock state: the keypad's own keys, the editing
// keys and the cursor block.
constexpr Named NAMED_CODES[] = {
    {"NumpadMultiply", KEY_KEYPAD_STAR},
    {"NumpadSubtract", KEY_KEYPAD_MINUS},
    {"NumpadAdd", KEY_KEYPAD_PLUS},
    {"NumpadDivide", KEY_KEYPAD_SLASH},
    {"NumpadEnter", KEY_KEYPAD_ENTER},
    {"Enter", KEY_ENTER},
    {"Escape", KEY_ESC},
    {"Backspace", KEY_BACKSPACE},
    {"Tab", KEY_TAB},
    {"ArrowUp", make_key(0x48, CURSOR_BLOCK)},
    {"ArrowDown", make_key(0x50, CURSOR_BLOCK)},
    {"ArrowLeft", make_key(0x4B, CURSOR_BLOCK)},
    {"ArrowRight", make_key(0x4D, CURSOR_BLOCK)},
    {"Home", make_key(0x47, CURSOR_BLOCK)},
    {"End", make_key(0x4F, CURSOR_BLOCK)},
    {"PageUp", make_key(0x49, CURSOR_BLOCK)},
    {"PageDown", make_key(0x51, CURSOR_BLOCK)},
    {"Insert", make_key(0x52, CURSOR_BLOCK)},
    {"Delete", make_key(0x53, CURSOR_BLOCK)},
};

// What a keypad digit key means with Num Lock off.
constexpr std::string_view KEYPAD_MOVES[] = {"Insert", "End",        "ArrowDown", "PageDown", "ArrowLeft",
                                             "Clear",  "ArrowRight", "Home",      "ArrowUp",  "PageUp"};

bool is_digit_key(std::string_view key) { return key.size() == 1 && key[0] >= '0' && key[0] <= '9'; }

// A keypad digit key: its scan code, with the digit when Num Lock is on. The key tells the lock's
// state (a digit, or a move); only a key the browser could not name falls back on the flag.
uint16_t keypad_digit(int digit, const BrowserKey& pressed) {
    bool digits = pressed.num_lock;
    if (is_digit_key(pressed.key)) digits = true;
    for (std::string_view move : KEYPAD_MOVES)
        if (pressed.key == move) digits = false;
    return make_key(KEYPAD_SCANS[digit], digits ? static_cast<uint8_t>('0' + digit) : 0);
}

// Alt with a main-keyboard key: Alt+1..9, 0, -, = have scan codes of their own; a letter gives its
// scan code with no character.
uint16_t alt_key(std::string_view code) {
    if (code.size() == 6 && code.substr(0, 5) == "Digit") {
        char d = code[5];
        if (d == '0') return 0x8100;
        if (d >= '1' && d <= '9') return make_key(static_cast<uint8_t>(0x78 + (d - '1')), 0);
    }
    if (code == "Minus") return 0x8200;
    if (code == "Equal") return 0x8300;
    if (code.size() == 4 && code.substr(0, 3) == "Key") {
        char letter = code[3];
        if (letter >= 'A' && letter <= 'Z') return make_key(main_keyboard_scan(static_cast<uint32_t>(letter)), 0);
    }
    return 0;
}

}  // namespace

uint16_t pc_key(const BrowserKey& pressed) {
    // Ctrl and the system key belong to the browser and the desktop (copy, reload, close).
    if (pressed.ctrl && !pressed.alt) return 0;
    if (pressed.meta) return 0;
    std::string_view code = pressed.code;
    if (code.size() == 7 && code.substr(0, 6) == "Numpad" && code[6] >= '0' && code[6] <= '9') {
        if (pressed.alt || pressed.ctrl) return 0;
        return keypad_digit(code[6] - '0', pressed);
    }
    if (code == "NumpadDecimal") {
        if (pressed.alt || pressed.ctrl) return 0;
        bool digits = pressed.key == "." || pressed.key == "," || (pressed.num_lock && pressed.key != "Delete");
        return make_key(SCAN_KEYPAD_POINT, digits ? '.' : 0);
    }
    if (pressed.alt && !pressed.ctrl) return alt_key(code);
    for (const Named& named : NAMED_CODES)
        if (code == named.name) return pressed.alt ? 0 : named.key;
    // A key without a code (an on-screen keyboard) that names a key the game reads.
    if (code.empty() || code == "Unidentified")
        for (const Named& named : NAMED_CODES)
            if (pressed.key == named.name) return named.key;

    // Text: one character (AltGr arrives as Ctrl+Alt with the character it types).
    size_t at = 0;
    uint32_t code_point = 0;
    if (!decode_utf8(pressed.key, at, code_point) || at != pressed.key.size()) return 0;
    int ch = unicode_to_cp437(code_point);
    if (ch < 0x20 || ch == 0x7F) return 0;
    return make_key(main_keyboard_scan(static_cast<uint32_t>(ch)), static_cast<uint8_t>(ch));
}

}  // namespace morvel::web
