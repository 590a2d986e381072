// The browser's key events as the PC keys the game reads.
#include "host/web/browser_keys.h"

#include <gtest/gtest.h>

#include "console/console.h"

namespace morvel::web {
namespace {

struct Case {
    const char* code;
    const char* key;
    bool num_lock;
    bool alt;
    bool ctrl;
    uint16_t expected;
};

constexpr uint16_t CURSOR = 0xE0;

const Case CASES[] = {
    // The keypad with Num Lock off: the browser names a move; the game gets the keypad's scan code.
    {"Numpad8", "ArrowUp", false, false, false, 0x4800},
    {"Numpad2", "ArrowDown", false, false, false, 0x5000},
    {"Numpad4", "ArrowLeft", false, false, false, 0x4B00},
    {"Numpad6", "ArrowRight", false, false, false, 0x4D00},
    {"Numpad7", "Home", false, false, false, 0x4700},
    {"Numpad9", "PageUp", false, false, false, 0x4900},
    {"Numpad1", "End", false, false, false, 0x4F00},
    {"Numpad3", "PageDown", false, false, false, 0x5100},
    {"Numpad0", "Insert", false, false, false, 0x5200},
    {"Numpad5", "Clear", false, false, false, 0x4C00},
    {"NumpadDecimal", "Delete", false, false, false, 0x5300},
    // The key's meaning wins over a lock flag that disagrees with it.
    {"Numpad8", "ArrowUp", true, false, false, 0x4800},
    {"Numpad8", "8", false, false, false, 0x4838},
    // Num Lock on: the digit, with the keypad's scan code.
    {"Numpad0", "0", true, false, false, 0x5230},
    {"Numpad5", "5", true, false, false, 0x4C35},
    {"Numpad9", "9", true, false, false, 0x4939},
    {"NumpadDecimal", ".", true, false, false, 0x532E},
    // A key the browser cannot name: the lock flag decides.
    {"Numpad4", "Unidentified", true, false, false, 0x4B34},
    {"Numpad4", "Unidentified", false, false, false, 0x4B00},
    // The keypad's own keys.
    {"NumpadMultiply", "*", false, false, false, KEY_KEYPAD_STAR},
    {"NumpadSubtract", "-", true, false, false, KEY_KEYPAD_MINUS},
    {"NumpadAdd", "+", false, false, false, KEY_KEYPAD_PLUS},
    {"NumpadDivide", "/", false, false, false, KEY_KEYPAD_SLASH},
    {"NumpadEnter", "Enter", false, false, false, KEY_KEYPAD_ENTER},
    // The cursor block is not the keypad: its keys carry 0xE0, which the game ignores.
    {"ArrowUp", "ArrowUp", false, false, false, 0x4800 | CURSOR},
    {"ArrowDown", "ArrowDown", true, false, false, 0x5000 | CURSOR},
    {"ArrowLeft", "ArrowLeft", false, false, false, 0x4B00 | CURSOR},
    {"ArrowRight", "ArrowRight", false, false, false, 0x4D00 | CURSOR},
    {"Home", "Home", false, false, false, 0x4700 | CURSOR},
    {"End", "End", false, false, false, 0x4F00 | CURSOR},
    {"PageUp", "PageUp", false, false, false, 0x4900 | CURSOR},
    {"PageDown", "PageDown", false, false, false, 0x5100 | CURSOR},
    {"Insert", "Insert", false, false, false, 0x5200 | CURSOR},
    {"Delete", "Delete", false, false, false, 0x5300 | CURSOR},
    // Alt with the main keyboard's digits and letters.
    {"Digit1", "1", false, true, false, 0x7800},
    {"Digit2", "2", false, true, false, 0x7900},
    {"Digit3", "3", false, true, false, 0x7A00},
    {"Digit4", "4", false, true, false, 0x7B00},
    {"Digit5", "5", false, true, false, 0x7C00},
    {"Digit9", "9", false, true, false, 0x8000},
    {"Digit0", "0", false, true, false, 0x8100},
    {"Minus", "-", false, true, false, 0x8200},
    {"KeyA", "a", false, true, false, 0x1E00},
    // Alt with the keypad or a cursor key is nothing the PC game reads.
    {"Numpad8", "ArrowUp", false, true, false, 0},
    {"ArrowUp", "ArrowUp", false, true, false, 0},
    {"F4", "F4", false, true, false, 0},
    // Editing keys and Esc.
    {"Enter", "Enter", false, false, false, KEY_ENTER},
    {"Escape", "Escape", false, false, false, KEY_ESC},
    {"Backspace", "Backspace", false, false, false, KEY_BACKSPACE},
    {"Tab", "Tab", false, false, false, KEY_TAB},
    // Text: the main keyboard's scan code and the character.
    {"KeyA", "a", false, false, false, 0x1E61},
    {"KeyA", "A", false, false, false, 0x1E41},
    {"Digit8", "8", false, false, false, 0x0938},
    {"Digit8", "*", false, false, false, 0x092A},
    {"Minus", "-", false, false, false, 0x0C2D},
    {"Slash", "/", false, false, false, 0x352F},
    {"Space", " ", false, false, false, 0x3920},
    // Beyond ASCII: the code page 437 character, no scan code; none when it has no glyph there.
    {"KeyE", "\xC3\xA9", false, false, false, 0x0082},
    {"KeyE", "\xE2\x82\xAC", false, false, false, 0},
    // AltGr (Ctrl+Alt) types its character.
    {"KeyQ", "@", false, true, true, 0x0340},
    // Ctrl and the browser's own: kept for the browser.
    {"KeyR", "r", false, false, true, 0},
    {"KeyC", "c", false, false, true, 0},
    {"ShiftLeft", "Shift", false, false, false, 0},
    {"NumLock", "NumLock", false, false, false, 0},
    {"F5", "F5", false, false, false, 0},
    // Keys of an on-screen keyboard, without a code.
    {"", "Enter", false, false, false, KEY_ENTER},
    {"", "Backspace", false, false, false, KEY_BACKSPACE},
    {"", "x", false, false, false, 0x2D78},
    {"Unidentified", "Unidentified", false, false, false, 0},
};

TEST(BrowserKeys, EachEventGivesThePcKey) {
    for (const Case& c : CASES) {
        BrowserKey pressed{c.code, c.key, c.num_lock, c.alt, c.ctrl, false};
        EXPECT_EQ(pc_key(pressed), c.expected) << "code " << c.code << " key " << c.key << " num lock " << c.num_lock
                                               << " alt " << c.alt << " ctrl " << c.ctrl;
    }
}

TEST(BrowserKeys, TheSystemKeyBelongsToTheDesktop) {
    EXPECT_EQ(pc_key(BrowserKey{"KeyA", "a", false, false, false, true}), 0);
    EXPECT_EQ(pc_key(BrowserKey{"Digit1", "1", false, true, false, true}), 0);
}

}  // namespace
}  // namespace morvel::web
