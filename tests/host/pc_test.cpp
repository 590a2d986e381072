// The PC keyboard by scan code (as Windows reports keys): key presses to PC Keys as a table, the
// keypad with and without its digits, AltGr, typed characters; the typematic and the speaker.
#include "host/pc/pc.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace morvel::pc {
namespace {

// Writing a press as text lets one column of a table hold keys and the other outcomes alike. The
// key is read only for Kind::key.
std::string describe(const Press& press) {
    switch (press.kind) {
        case Kind::none: return "none";
        case Kind::toggle_full_screen: return "full screen";
        case Kind::key: {
            char text[8];
            std::snprintf(text, sizeof text, "%04X", press.key);
            return text;
        }
    }
    // Matches no expected text, so a kind without a case above fails its row.
    return "?";
}

// The fields are filled by position: Alt, Ctrl, then whether the keypad types digits. All take a
// bool, so a new order in Held would still compile and change what these constants mean.
constexpr Held NONE{};
constexpr Held DIGITS{false, false, true};
constexpr Held ALT{true, false, false};
constexpr Held CTRL{false, true, false};
// Windows reports AltGr as Ctrl and Alt held together.
constexpr Held ALT_GR{true, true, false};

// The extended flag tells apart keys that share a scan code, such as Enter and keypad Enter, both
// 0x1C.
struct Case {
    const char* what;
    uint8_t scan;
    bool extended;
    Held held;
    const char* expected;  // the Key in hex, "none" or "full screen"
};

void check(const std::vector<Case>& cases) {
    for (const Case& c : cases) EXPECT_EQ(describe(map_scan(c.scan, c.extended, c.held)), c.expected) << c.what;
}

// The extended flag alone separates the twins: 0x48 is 4800 from the keypad and 48E0 from the
// cursor block, which thus gives keys of its own rather than none. The digits flag has no effect
// on extended keys.
TEST(PcScanKeys, TheKeypadWalksAndTheCursorBlockIsIgnored) {
    check({
        {"keypad 0 is Ins", 0x52, false, NONE, "5200"},
        {"keypad 1 is End", 0x4F, false, NONE, "4F00"},
        {"keypad 2 is Down", 0x50, false, NONE, "5000"},
        {"keypad 3 is PgDn", 0x51, false, NONE, "5100"},
        {"keypad 4 is Left", 0x4B, false, NONE, "4B00"},
        {"keypad 5", 0x4C, false, NONE, "4C00"},
        {"keypad 6 is Right", 0x4D, false, NONE, "4D00"},
        {"keypad 7 is Home", 0x47, false, NONE, "4700"},
        {"keypad 8 is Up", 0x48, false, NONE, "4800"},
        {"keypad 9 is PgUp", 0x49, false, NONE, "4900"},
        {"keypad . is Del", 0x53, false, NONE, "5300"},
        {"the cursor block's Up", 0x48, true, NONE, "48E0"},
        {"the cursor block's Home", 0x47, true, NONE, "47E0"},
        {"the cursor block's Ins", 0x52, true, NONE, "52E0"},
        {"the cursor block's Del", 0x53, true, NONE, "53E0"},
        {"the cursor block's Right with Num Lock on", 0x4D, true, DIGITS, "4DE0"},
    });
}

// The scan code stays and the character fills the low byte: 0x52 with '0', 0x30, is 5230.
TEST(PcScanKeys, TheKeypadTypesDigitsWhenTheSystemSaysSo) {
    check({
        {"keypad 0", 0x52, false, DIGITS, "5230"},
        {"keypad 1", 0x4F, false, DIGITS, "4F31"},
        {"keypad 5", 0x4C, false, DIGITS, "4C35"},
        {"keypad 8", 0x48, false, DIGITS, "4838"},
        {"keypad 9", 0x49, false, DIGITS, "4939"},
        {"keypad .", 0x53, false, DIGITS, "532E"},
    });
}

TEST(PcScanKeys, KeypadOperatorsEnterAndControlKeysAreTheirOwnKeys) {
    // Alt is left out because it turns both Enter keys into the full-screen switch. Ctrl is in, so
    // Ctrl+Tab still has to give the plain Tab key.
    for (const Held& held : {NONE, DIGITS, CTRL}) {
        check({
            {"keypad *", 0x37, false, held, "372A"},
            {"keypad -", 0x4A, false, held, "4A2D"},
            {"keypad +", 0x4E, false, held, "4E2B"},
            {"keypad /", 0x35, true, held, "E02F"},
            {"keypad Enter", 0x1C, true, held, "E00D"},
            {"Enter", 0x1C, false, held, "1C0D"},
            {"Esc", 0x01, false, held, "011B"},
            {"Backspace", 0x0E, false, held, "0E08"},
            {"Tab", 0x0F, false, held, "0F09"},
        });
    }
    // The flag works in opposite directions here: the keypad's slash is the extended 0x35, but the
    // keypad's star is the plain 0x37.
    check({
        {"the main keyboard's / is text", 0x35, false, NONE, "none"},
        {"Print Screen is not keypad *", 0x37, true, NONE, "none"},
        {"the right Ctrl", 0x1D, true, NONE, "none"},
    });
}

// Alt with a digit adds 0x76 to the scan code: 0x02 becomes 0x78 and 0x0B becomes 0x81. Alt with a
// letter keeps the scan code and has a zero low byte; Ctrl with a letter carries the control code,
// 1 for A and 8 for H. AltGr must give none, or a character typed with it would arrive as an Alt
// key.
TEST(PcScanKeys, AltAndCtrlCombinationsAndFunctionKeys) {
    check({
        {"Alt+1 is Exits", 0x02, false, ALT, "7800"},
        {"Alt+5 is Stats", 0x06, false, ALT, "7C00"},
        {"Alt+9", 0x0A, false, ALT, "8000"},
        {"Alt+0", 0x0B, false, ALT, "8100"},
        {"Alt+X", 0x2D, false, ALT, "2D00"},
        {"Ctrl+A", 0x1E, false, CTRL, "1E01"},
        {"Ctrl+H is a backspace", 0x23, false, CTRL, "2308"},
        {"F1", 0x3B, false, NONE, "3B00"},
        {"F10", 0x44, false, ALT, "4400"},
        {"F12 is nothing", 0x58, false, NONE, "none"},
        {"a plain digit is text", 0x02, false, NONE, "none"},
        {"a plain letter is text", 0x1E, false, NONE, "none"},
        {"AltGr with a digit types the layout's character", 0x08, false, ALT_GR, "none"},
        {"AltGr with a letter types the layout's character", 0x10, false, ALT_GR, "none"},
        {"Ctrl with a digit", 0x03, false, CTRL, "none"},
    });
}

// Alt has to be looked at before Enter is mapped, since the same scan code without it gives 1C0D
// or E00D.
TEST(PcScanKeys, FullScreenIsF11OrAltWithEitherEnter) {
    check({
        {"F11", 0x57, false, NONE, "full screen"},
        {"Alt+Enter", 0x1C, false, ALT, "full screen"},
        {"Alt+keypad Enter", 0x1C, true, ALT, "full screen"},
    });
}

// A character that the US layout lacks but code page 437 has gets scan code 0, so U+00E9 becomes
// 0x0082.
TEST(PcScanKeys, TypedCharactersCarryTheMainKeyboardsScanCode) {
    struct Typed {
        uint32_t code_point;
        bool typed;
        Key key;
    };
    for (const Typed& t : std::vector<Typed>{
             {'a', true, 0x1E61},
             {'A', true, 0x1E41},
             {'*', true, 0x092A},  // the main keyboard's, never the keypad's
             {'/', true, 0x352F},
             {0xE9, true, 0x0082},    // é: code page 437's 0x82, no key of the US layout
             {0x2592, true, 0x00B1},  // the medium shade
             {0x20AC, false, 0},      // the euro sign is not in code page 437
             {0x1B, false, 0},        // control characters come as keys of their own
             {0x7F, false, 0},
             {0xD83D, false, 0},  // half of a surrogate pair
         }) {
        Key key = 0;
        EXPECT_EQ(typed_key(t.code_point, key), t.typed) << std::hex << t.code_point;
        // The key is compared only for accepted characters; what a refusal leaves in it is not
        // fixed by this test.
        if (t.typed) {
            EXPECT_EQ(key, t.key) << std::hex << t.code_point;
        }
    }
}

// The rows fit a first repeat at 500 ms and one every 92 ms after it. At 1000 ms, 500 / 92 gives 5
// full intervals, plus the first repeat makes 6; the next falls at 500 + 6 * 92 = 1052, which is
// 52 ms away.
TEST(PcTypematic, HeldKeyRepeatsAfterHalfASecondElevenTimesASecond) {
    struct RepeatCase {
        uint32_t held_ms, due, until_next;
    };
    const RepeatCase cases[] = {
        {0, 0, 500}, {499, 0, 1}, {500, 1, 92}, {591, 1, 1}, {592, 2, 92}, {1000, 6, 52}, {1500, 11, 12},
    };
    for (const RepeatCase& c : cases) {
        EXPECT_EQ(repeats_due(c.held_ms), c.due) << c.held_ms;
        EXPECT_EQ(ms_until_repeat(c.held_ms), c.until_next) << c.held_ms;
    }
    // Over a second of holding after the delay, about 10.9 repeats.
    EXPECT_EQ(repeats_due(1500) - repeats_due(500), 10u);
}

// The sample count is rate * ms / 1000: 44100 * 30 / 1000 = 1323. At 200 Hz half a period is
// 110.25 samples, so sample 111 is the first one in the low half.
TEST(PcSpeaker, SquareWaveOfTheAskedFrequencyAndLength) {
    struct WaveCase {
        uint16_t hz, ms;
        int rate;
        size_t samples;
        size_t first_change;  // the first sample of the low half: rate / (2 hz), rounded up
    };
    const WaveCase cases[] = {
        {200, 30, 44100, 1323, 111},  // 110.25
        {400, 20, 44100, 882, 56},    // 55.125
        {1000, 10, 8000, 80, 4},
        {500, 1000, 8000, 8000, 8},
    };
    for (const WaveCase& c : cases) {
        std::vector<int16_t> wave = square_wave(c.hz, c.ms, c.rate);
        // Fatal, because the next line reads the first sample.
        ASSERT_EQ(wave.size(), c.samples) << c.hz;
        EXPECT_EQ(wave[0], AMPLITUDE);
        size_t changes = 0, first_change = 0;
        for (size_t i = 1; i < wave.size(); ++i) {
            EXPECT_TRUE(wave[i] == AMPLITUDE || wave[i] == -AMPLITUDE);
            if (wave[i] != wave[i - 1]) {
                // The old count is tested, so only the first change is recorded.
                if (changes++ == 0) first_change = i;
            }
        }
        EXPECT_EQ(first_change, c.first_change) << c.hz;
        // Two sign changes a period.
        EXPECT_NEAR(static_cast<double>(changes), 2.0 * c.hz * c.ms / 1000.0, 1.0) << c.hz;
    }
    // Silence keeps its length, 80 samples for 10 ms, while a length of 0 ms gives no samples at
    // all.
    EXPECT_EQ(square_wave(0, 10, 8000), std::vector<int16_t>(80, 0)) << "0 Hz is silence";
    EXPECT_TRUE(square_wave(440, 0, 44100).empty());
}

}  // namespace
}  // namespace morvel::pc
