// The Windows console's input records as PC Keys, as a table: the keypad with Num Lock off and
// on (and Shift turning a digit back into a moving key), the cursor block (ENHANCED_KEY), keypad
// * - / Enter beside the main keyboard's, Alt+digit, AltGr, Esc as Wine gives it, repeats.
#include "host/console_win/console_keys.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace morvel {
namespace {

// Feeds hand-made console records to keys_of_record and compares the Keys it appends with hex
// text. A table row goes through keys_of, which fills an INPUT_RECORD, makes the call and prints
// the result, so one string can stand for no Key, one or several. The second test sends records of
// other event types straight to the function. No state passes from row to row.
struct Record {
    const char* what;
    WORD vk;
    WORD scan;
    wchar_t ch;
    DWORD state;
    const char* expected;  // the Keys in hex, blank-separated; "" for none
    // The defaults describe one press, so only the key-up row and the repeat row spell these two
    // out.
    BOOL down = TRUE;
    WORD repeats = 1;
};

std::string keys_of(const Record& r) {
    INPUT_RECORD record{};
    record.EventType = KEY_EVENT;
    record.Event.KeyEvent.bKeyDown = r.down;
    record.Event.KeyEvent.wRepeatCount = r.repeats;
    record.Event.KeyEvent.wVirtualKeyCode = r.vk;
    record.Event.KeyEvent.wVirtualScanCode = r.scan;
    record.Event.KeyEvent.uChar.UnicodeChar = r.ch;
    record.Event.KeyEvent.dwControlKeyState = r.state;
    std::vector<Key> keys;
    keys_of_record(record, keys);
    std::string text;
    for (Key key : keys) {
        // A blank, four hex digits and the NUL take six bytes; snprintf would cut a longer value,
        // not overrun.
        char hex[8];
        // The blank goes before later Keys only, and %04X keeps leading zeros: 0x0082 prints as
        // "0082".
        std::snprintf(hex, sizeof hex, "%s%04X", text.empty() ? "" : " ", key);
        text += hex;
    }
    return text;
}

TEST(ConsoleKeys, RecordsAsThePcKeyboardGaveThem) {
    // In a plain row the scan code is the high byte and the character the low one: 0x48 with '8'
    // (0x38) gives 4838. Rows that share a scan code show what the flags decide: scan 0x35 with
    // '/' is E02F with ENHANCED_KEY and 352F without it.
    const Record records[] = {
        {"keypad 8, Num Lock off", VK_UP, 0x48, 0, 0, "4800"},
        {"the cursor block's Up", VK_UP, 0x48, 0, ENHANCED_KEY, "48E0"},
        {"keypad 5, Num Lock off", VK_CLEAR, 0x4C, 0, 0, "4C00"},
        {"keypad 8, Num Lock on", VK_NUMPAD8, 0x48, L'8', NUMLOCK_ON, "4838"},
        {"keypad 8, Num Lock on, with Shift", VK_UP, 0x48, 0, NUMLOCK_ON | SHIFT_PRESSED, "4800"},
        {"keypad .", VK_DECIMAL, 0x53, L'.', NUMLOCK_ON, "532E"},
        {"keypad *", VK_MULTIPLY, 0x37, L'*', 0, "372A"},
        {"the main keyboard's *", '8', 0x09, L'*', SHIFT_PRESSED, "092A"},
        {"keypad -", VK_SUBTRACT, 0x4A, L'-', 0, "4A2D"},
        {"keypad /", VK_DIVIDE, 0x35, L'/', ENHANCED_KEY, "E02F"},
        {"the main keyboard's /", VK_OEM_2, 0x35, L'/', 0, "352F"},
        {"keypad Enter", VK_RETURN, 0x1C, L'\r', ENHANCED_KEY, "E00D"},
        {"Enter", VK_RETURN, 0x1C, L'\r', 0, "1C0D"},
        {"Alt+1", '1', 0x02, L'1', LEFT_ALT_PRESSED, "7800"},
        {"Alt+5 with the right Alt", '5', 0x06, L'5', RIGHT_ALT_PRESSED, "7C00"},
        {"AltGr+7 of a German layout", '7', 0x08, L'{', RIGHT_ALT_PRESSED | LEFT_CTRL_PRESSED, "1A7B"},
        {"Esc", VK_ESCAPE, 0x01, 0x1B, 0, "011B"},
        {"Esc as Wine's console gives it, without its character", VK_ESCAPE, 0x01, 0, 0, "011B"},
        {"a letter", 'A', 0x1E, L'a', 0, "1E61"},
        {"a letter of code page 437", 'E', 0x12, L'\x00E9', 0, "0082"},
        {"a character code page 437 lacks", 'E', 0x12, L'\x20AC', RIGHT_ALT_PRESSED | LEFT_CTRL_PRESSED, ""},
        {"Shift alone", VK_SHIFT, 0x2A, 0, SHIFT_PRESSED, ""},
        {"a key going up", VK_UP, 0x48, 0, 0, "", FALSE},
        {"a key repeated three times", 'A', 0x1E, L'a', 0, "1E61 1E61 1E61", TRUE, 3},
    };
    for (const Record& r : records) EXPECT_EQ(keys_of(r), r.expected) << r.what;
}

TEST(ConsoleKeys, OtherEventsGiveNoKeys) {
    for (WORD type : {WORD{MOUSE_EVENT}, WORD{WINDOW_BUFFER_SIZE_EVENT}, WORD{FOCUS_EVENT}}) {
        INPUT_RECORD record{};
        record.EventType = type;
        std::vector<Key> keys;
        keys_of_record(record, keys);
        EXPECT_TRUE(keys.empty()) << type;
    }
}

}  // namespace
}  // namespace morvel
