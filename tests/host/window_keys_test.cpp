// The window's keyboard: SDL key presses and text input to the PC keys, as a table, with Num
// Lock off and on; and the speaker's square wave.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "host/window/keys.h"

namespace morvel::window_keys {
namespace {

// Feeds tables of key presses to map_press and strings of text to map_text, and compares the
// results as readable text. hex writes a key as four digits: the upper two are a scan code, E0 or
// 00, the lower two a character code, E0 or 00, so 1E61 is 'a' (61) with scan code 1E. Presses go
// through check, which folds each Press into one string with describe; text input is compared as a
// list of hex strings.
std::string hex(Key key) {
    char text[8];
    std::snprintf(text, sizeof text, "%04X", key);
    return text;
}

struct Case {
    const char* what;
    SDL_Scancode scancode;
    uint16_t modifiers;
    const char* expected;  // the Key in hex, "none", or "full screen"
    char typed;            // the text input the press already gave
};

// Folds kind and key into one string, so that a row needs a single expected value; the key is read
// only when the kind says there is one.
std::string describe(const Press& press) {
    switch (press.kind) {
        case Kind::none: return "none";
        case Kind::toggle_full_screen: return "full screen";
        case Kind::key: return hex(press.key);
    }
    return "?";
}

void check(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        Press press = map_press(c.scancode, c.modifiers);
        // EXPECT and not ASSERT, so that one wrong row does not hide the rows after it.
        EXPECT_EQ(describe(press), c.expected) << c.what;
        EXPECT_EQ(press.typed, c.typed) << c.what;
    }
}

TEST(WindowKeys, KeypadWithNumLockOffWalks) {
    check({
        {"keypad 0 is Ins", SDL_SCANCODE_KP_0, KMOD_NONE, "5200", 0},
        {"keypad 1 is End", SDL_SCANCODE_KP_1, KMOD_NONE, "4F00", 0},
        {"keypad 2 is Down", SDL_SCANCODE_KP_2, KMOD_NONE, "5000", 0},
        {"keypad 3 is PgDn", SDL_SCANCODE_KP_3, KMOD_NONE, "5100", 0},
        {"keypad 4 is Left", SDL_SCANCODE_KP_4, KMOD_NONE, "4B00", 0},
        {"keypad 5", SDL_SCANCODE_KP_5, KMOD_NONE, "4C00", 0},
        {"keypad 6 is Right", SDL_SCANCODE_KP_6, KMOD_NONE, "4D00", 0},
        {"keypad 7 is Home", SDL_SCANCODE_KP_7, KMOD_NONE, "4700", 0},
        {"keypad 8 is Up", SDL_SCANCODE_KP_8, KMOD_NONE, "4800", 0},
        {"keypad 9 is PgUp", SDL_SCANCODE_KP_9, KMOD_NONE, "4900", 0},
        {"keypad . is Del", SDL_SCANCODE_KP_PERIOD, KMOD_NONE, "5300", 0},
        {"Shift does not turn it into a digit", SDL_SCANCODE_KP_8, KMOD_LSHIFT, "4800", 0},
    });
}

// Num Lock keeps the scan code and fills the low byte: keypad 8 goes from 4800 to 4838, 38 being
// '8' in ASCII, and typed holds the same character.
TEST(WindowKeys, KeypadWithNumLockOnTypesDigits) {
    check({
        {"keypad 0", SDL_SCANCODE_KP_0, KMOD_NUM, "5230", '0'},
        {"keypad 1", SDL_SCANCODE_KP_1, KMOD_NUM, "4F31", '1'},
        {"keypad 5", SDL_SCANCODE_KP_5, KMOD_NUM, "4C35", '5'},
        {"keypad 8", SDL_SCANCODE_KP_8, KMOD_NUM, "4838", '8'},
        {"keypad 9", SDL_SCANCODE_KP_9, KMOD_NUM, "4939", '9'},
        {"keypad .", SDL_SCANCODE_KP_PERIOD, KMOD_NUM, "532E", '.'},
    });
}

TEST(WindowKeys, KeypadOperatorsAndEnterAreTheirOwnKeysEitherWay) {
    // The values are uint16_t because a Case is filled in braces, where an int variable would be a
    // narrowing conversion and not compile.
    for (uint16_t num : {uint16_t{KMOD_NONE}, uint16_t{KMOD_NUM}}) {
        check({
            {"keypad *", SDL_SCANCODE_KP_MULTIPLY, num, "372A", '*'},
            {"keypad -", SDL_SCANCODE_KP_MINUS, num, "4A2D", '-'},
            {"keypad +", SDL_SCANCODE_KP_PLUS, num, "4E2B", '+'},
            {"keypad /", SDL_SCANCODE_KP_DIVIDE, num, "E02F", '/'},
            {"keypad Enter", SDL_SCANCODE_KP_ENTER, num, "E00D", 0},
            {"Enter", SDL_SCANCODE_RETURN, num, "1C0D", 0},
        });
    }
}

// E0 stands in the low byte here, but in the high byte for keypad / and keypad Enter. Up is 48E0
// and keypad 8 is 4800, so the scan code alone cannot tell them apart.
TEST(WindowKeys, CursorBlockIsTheE0KeysWhateverNumLockSays) {
    for (uint16_t num : {uint16_t{KMOD_NONE}, uint16_t{KMOD_NUM}}) {
        check({
            {"Up", SDL_SCANCODE_UP, num, "48E0", 0},
            {"Down", SDL_SCANCODE_DOWN, num, "50E0", 0},
            {"Left", SDL_SCANCODE_LEFT, num, "4BE0", 0},
            {"Right", SDL_SCANCODE_RIGHT, num, "4DE0", 0},
            {"Home", SDL_SCANCODE_HOME, num, "47E0", 0},
            {"End", SDL_SCANCODE_END, num, "4FE0", 0},
            {"PgUp", SDL_SCANCODE_PAGEUP, num, "49E0", 0},
            {"PgDn", SDL_SCANCODE_PAGEDOWN, num, "51E0", 0},
            {"Ins", SDL_SCANCODE_INSERT, num, "52E0", 0},
            {"Del", SDL_SCANCODE_DELETE, num, "53E0", 0},
        });
    }
}

// Alt leaves the low byte 00, yet typed still reports the character of the key. A digit or letter
// without Alt or Ctrl gives none, since map_text makes its key; a key from both would count twice.
TEST(WindowKeys, AltCombinationsControlKeysAndTheWindowsOwn) {
    check({
        {"Alt+1", SDL_SCANCODE_1, KMOD_LALT, "7800", '1'},
        {"Alt+2", SDL_SCANCODE_2, KMOD_LALT, "7900", '2'},
        {"Alt+3", SDL_SCANCODE_3, KMOD_RALT, "7A00", '3'},
        {"Alt+4", SDL_SCANCODE_4, KMOD_LALT, "7B00", '4'},
        {"Alt+5", SDL_SCANCODE_5, KMOD_LALT | KMOD_NUM, "7C00", '5'},
        {"Alt+9", SDL_SCANCODE_9, KMOD_LALT, "8000", '9'},
        {"Alt+0", SDL_SCANCODE_0, KMOD_LALT, "8100", '0'},
        {"Alt+X", SDL_SCANCODE_X, KMOD_LALT, "2D00", 'x'},
        {"a digit alone comes as text", SDL_SCANCODE_1, KMOD_NONE, "none", 0},
        {"a letter alone comes as text", SDL_SCANCODE_A, KMOD_LSHIFT, "none", 0},
        {"Ctrl+C", SDL_SCANCODE_C, KMOD_LCTRL, "2E03", 0},
        {"Esc", SDL_SCANCODE_ESCAPE, KMOD_NONE, "011B", 0},
        {"Backspace", SDL_SCANCODE_BACKSPACE, KMOD_NONE, "0E08", 0},
        {"Tab", SDL_SCANCODE_TAB, KMOD_NONE, "0F09", 0},
        {"F1", SDL_SCANCODE_F1, KMOD_NONE, "3B00", 0},
        {"F10", SDL_SCANCODE_F10, KMOD_NONE, "4400", 0},
        {"F11", SDL_SCANCODE_F11, KMOD_NONE, "full screen", 0},
        {"Alt+Enter", SDL_SCANCODE_RETURN, KMOD_LALT, "full screen", 0},
        {"Alt+keypad Enter", SDL_SCANCODE_KP_ENTER, KMOD_RALT, "full screen", 0},
        {"Shift alone", SDL_SCANCODE_LSHIFT, KMOD_LSHIFT, "none", 0},
        {"Num Lock itself", SDL_SCANCODE_NUMLOCKCLEAR, KMOD_NONE, "none", 0},
    });
}

// Text gets the scan codes of the main keyboard: '*' is 092A here but 372A from the keypad. What
// cannot be mapped is left out, and the text after it still counts.
TEST(WindowKeys, TextInputGoesThroughTheCodePage) {
    struct TextCase {
        const char* what;
        const char* utf8;
        std::vector<std::string> expected;
    };
    // The split literals matter: a hex escape takes in every hex digit that follows, so \xC3 and b
    // in one literal would be read as the single escape \xC3b.
    const TextCase cases[] = {
        {"letters", "aZ", {"1E61", "2C5A"}},
        {"main keyboard digits and signs", "1*-/ ", {"0231", "092A", "0C2D", "352F", "3920"}},
        {"code page 437 letters have no scan code", "\xC3\x9F\xC3\xA9", {"00E1", "0082"}},
        {"the shade block", "\xE2\x96\x92", {"00B1"}},
        {"outside the code page: dropped",
         "\xE2\x82\xAC"
         "a",
         {"1E61"}},
        {"broken UTF-8 is skipped",
         "\xC3"
         "b",
         {"3062"}},
        {"control characters are not text", "\x7F\x1B", {}},
    };
    for (const TextCase& c : cases) {
        std::vector<Key> keys;
        map_text(c.utf8, keys);
        std::vector<std::string> got;
        for (Key key : keys) got.push_back(hex(key));
        EXPECT_EQ(got, c.expected) << c.what;
    }
}

}  // namespace
}  // namespace morvel::window_keys
