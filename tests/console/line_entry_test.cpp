// Key reading and line entry: read_text, read_number, the command-line editor's hot keys, the
// clock on the status row and the beep.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "console/console.h"
#include "support/fake_host.h"

namespace morvel {
namespace {

using testing::FakeHost;
using testing::ProgramLeft;
using testing::row_text;
using testing::set_up_game_screen;

// Queues keys on a fake host, runs the console's blocking readers on them, and checks both the
// returned buffer and what the screen shows, since the two often differ. Keys are built from a
// scan code and a character, and much of the testing is about keys that share one of the two but
// must act differently. The screen, the text window and the quit action are global, so the fixture
// sets them up before each test, and the loops over case tables call set_up_game_screen again for
// each case. Tests that need other timing derive their own host and pass it to set_up_game_screen.
constexpr Key ENTER = make_key(0x1C, 13);
// Keypad keys such as this one and the slash have 0xE0 in place of the scan code; cursor-block
// keys have it in place of the character.
constexpr Key KP_ENTER = make_key(0xE0, 13);
constexpr Key BACKSPACE = make_key(0x0E, 8);
constexpr Key ESC = make_key(0x01, 27);
constexpr Key TAB = make_key(0x0F, 9);
// The keypad's own arrow has the same scan code with character 0, and that one is a hot key while
// this one is not.
constexpr Key CURSOR_UP = make_key(0x48, 0xE0);
// Alt+1, Alt+2, Alt+3 and Alt+5 as a host delivers the terminal's 8-bit meta: the Alt key's scan
// code with the character the meta makes (plus-minus, superscript two, none, micro).
constexpr Key META_1 = make_key(0x78, 0xF1);
constexpr Key META_2 = make_key(0x79, 0xFD);
// With character 0 this is the same key value as a plain Alt+3, so it can act as a hot key but
// never types anything.
constexpr Key META_3 = make_key(0x7A, 0);
constexpr Key META_5 = make_key(0x7C, 0xE6);

class LineEntry : public ::testing::Test {
protected:
    FakeHost host_;
    void SetUp() override {
        set_up_game_screen(host_);
        // Without this, a quit action set by an earlier test could run in the next one.
        set_quit_action(nullptr);
    }
    void keys(const std::vector<Key>& ks) {
        for (Key k : ks) host_.keys.push_back(k);
    }
    // The text of window row 1 from column 1, trailing blanks cut.
    static std::string first_row() { return testing::window_line(1); }
};

TEST_F(LineEntry, ReadKeyPeekLeavesKeyQueued) {
    EXPECT_FALSE(key_waiting());
    keys({make_key(0x1E, 'a')});
    EXPECT_TRUE(key_waiting());
    // Asked twice on purpose: looking must not take the key out of the queue.
    EXPECT_TRUE(key_waiting());
    EXPECT_EQ(wait_key(), make_key(0x1E, 'a'));
    EXPECT_FALSE(key_waiting());
}

// For keys that have a walk, the cursor block's character is replaced by 0, which is the form the
// hot-key table knows. All other keys come back unchanged.
TEST(CursorBlock, ReadAsTheKeypadOnlyWhereItHasATwin) {
    struct Case {
        Key key;
        Key as_keypad;
    } cases[] = {
        {make_key(SCAN_UP, CURSOR_BLOCK_CHAR), make_key(SCAN_UP, 0)},
        {make_key(SCAN_HOME, CURSOR_BLOCK_CHAR), make_key(SCAN_HOME, 0)},
        {make_key(SCAN_PGDN, CURSOR_BLOCK_CHAR), make_key(SCAN_PGDN, 0)},
        {make_key(SCAN_INS, CURSOR_BLOCK_CHAR), make_key(SCAN_INS, 0)},
        {make_key(SCAN_LEFT, CURSOR_BLOCK_CHAR), make_key(SCAN_LEFT, 0)},
        {make_key(SCAN_DEL, CURSOR_BLOCK_CHAR), make_key(SCAN_DEL, CURSOR_BLOCK_CHAR)},  // the point has no walk
        {make_key(SCAN_UP, '8'), make_key(SCAN_UP, '8')},                                // Num Lock on: a digit
        {KEY_KEYPAD_SLASH, KEY_KEYPAD_SLASH},
        {make_key(0x1E, 'a'), make_key(0x1E, 'a')},
    };
    for (const Case& c : cases) EXPECT_EQ(cursor_block_as_keypad(c.key), c.as_keypad) << std::hex << c.key;
}

// Both halves of a key matter. '*' and '/' are hot keys from the keypad but not from the main
// keyboard, and a keypad direction counts only with character 0, so '8' with the same scan code is
// a digit. A cursor-block arrow is not found either until cursor_block_as_keypad has converted it.
// Esc is the exception, found by character 27 under another scan code too.
TEST(HotKeys, FoundByTheirKey) {
    struct Case {
        Key key;
        const char* command;  // nullptr: no hot key
    } cases[] = {
        {make_key(KEYPAD_SCANS[8], 0), "N"},
        {make_key(KEYPAD_SCANS[5], 0), "D"},
        {make_key(KEYPAD_SCANS[0], 0), "U"},
        {make_key(SCAN_ALT_1, 0), "EX"},
        {make_key(SCAN_ALT_5, 0), "ST"},
        {KEY_KEYPAD_STAR, "AA"},
        {KEY_KEYPAD_MINUS, "Ch"},
        {KEY_KEYPAD_SLASH, "L"},
        {KEY_ESC, "x"},
        {make_key(0x1A, 27), "x"},  // Ctrl-[ is Esc too
        {make_key(main_keyboard_scan('*'), '*'), nullptr},
        {make_key(main_keyboard_scan('/'), '/'), nullptr},
        {make_key(SCAN_UP, CURSOR_BLOCK_CHAR), nullptr},
        {make_key(KEYPAD_SCANS[8], '8'), nullptr},
        {KEY_ENTER, nullptr},
    };
    for (const Case& c : cases) {
        const HotKey* hot = find_hot_key(c.key);
        if (c.command == nullptr) {
            EXPECT_EQ(hot, nullptr) << std::hex << c.key;
        } else {
            // ASSERT ends the test here, because the next line would read through a null pointer.
            ASSERT_NE(hot, nullptr) << std::hex << c.key;
            EXPECT_STREQ(hot->command, c.command) << std::hex << c.key;
        }
    }
}

// Characters past max are echoed but not stored, and backspace works on what is shown. With max 3,
// "abcde" stores "abc"; three backspaces leave "ab" on the screen and in the buffer, and 'x' makes
// it "abx". Counting only stored characters would leave stray letters on the screen. A bare 'T' in
// the key lists is a key with scan code 0.
TEST_F(LineEntry, ReadTextRules) {
    struct Case {
        const char* what;
        int16_t max;
        std::vector<Key> keys;
        const char* result;
        const char* shown;
    } cases[] = {
        {"plain", 8, {'T', 'a', 'r', 'n', ENTER}, "Tarn", "Tarn"},
        {"backspace on empty line", 8, {BACKSPACE, 'a', ENTER}, "a", "a"},
        {"past max shown, not stored", 3, {'a', 'b', 'c', 'd', 'e', ENTER}, "abc", "abcde"},
        {"three backspaces after two extra",
         3,
         {'a', 'b', 'c', 'd', 'e', BACKSPACE, BACKSPACE, BACKSPACE, 'x', ENTER},
         "abx",
         "abx"},
        {"esc tab and cursor keys ignored", 8, {ESC, 'a', TAB, CURSOR_UP, make_key(0x4B, 0), ENTER}, "a", "a"},
        {"main keyboard signs are characters",
         8,
         {make_key(0x09, '*'), make_key(0x0C, '-'), make_key(0x35, '/'), ENTER},
         "*-/",
         "*-/"},
        {"keypad enter ends the line", 8, {'o', 'k', KP_ENTER}, "ok", "ok"},
        {"empty line", 8, {ENTER}, "", ""},
        {"meta keys type their characters",
         8,
         {META_1, 'T', META_3, META_2, META_5, ENTER},
         "\xF1T\xFD\xE6",
         "\xF1T\xFD\xE6"},
    };
    for (const Case& c : cases) {
        set_up_game_screen(host_);
        keys(c.keys);
        char buffer[20];
        // The buffer starts without any zero in it, so the reader has to write the ending zero
        // itself, even for an empty line.
        std::memset(buffer, '#', sizeof buffer);
        EXPECT_EQ(read_text(buffer, c.max), buffer);
        EXPECT_STREQ(buffer, c.result) << c.what;
        EXPECT_EQ(first_row(), c.shown) << c.what;
        EXPECT_EQ(text_window.row, 2) << c.what;
        EXPECT_EQ(text_window.column, 1) << c.what;
        // The reader must have taken every key up to and including Enter, and nothing may be left
        // for the next read.
        EXPECT_TRUE(host_.keys.empty()) << c.what;
    }
}

TEST_F(LineEntry, ReadTextEchoesInWhite) {
    keys({'a', ENTER});
    char buffer[9];
    read_text(buffer, 8);
    EXPECT_EQ(screen.cells[1][1].attr, 15);
}

// The value is cut to 16 bits: 65537 gives 1 and 32768 gives -32768. The 13-digit line gives 722,
// the low 16 bits of its first ten digits, 1234567890. Leading blanks are skipped and reading
// stops at the first character that isn't a digit, so " 12x" is 12; a sign must stand directly
// before its digits, so "- 5" is 0.
TEST_F(LineEntry, ReadNumber) {
    struct Case {
        const char* typed;
        int16_t value;
    } cases[] = {
        {"", 0},      {"abc", 0},   {"-3", -3},        {" 12x", 12},           {"+7", 7},  {"42", 42},
        {"65536", 0}, {"65537", 1}, {"32768", -32768}, {"1234567890123", 722}, {"  -", 0}, {"- 5", 0},
    };
    for (const Case& c : cases) {
        set_up_game_screen(host_);
        host_.type(std::string(c.typed) + "\n");
        EXPECT_EQ(read_number(), c.value) << '"' << c.typed << '"';
    }
}

// On an empty line a hot key completes the command by itself, without Enter. The screen shows the
// full word, while the buffer gets the short form that the parser is given. Alt keys in their meta
// form act here as well, although most of them carry a character that could be typed.
TEST_F(LineEntry, HotKeysOnAnEmptyLine) {
    struct Case {
        Key key;
        const char* echo;
        const char* command;
    } cases[] = {
        {make_key(0x47, 0), "NorthWest", "NW"},
        {make_key(0x48, 0), "North", "N"},
        {make_key(0x49, 0), "NorthEast", "NE"},
        {make_key(0x4B, 0), "West", "W"},
        {make_key(0x4C, 0), "Down", "D"},
        {make_key(0x4D, 0), "East", "E"},
        {make_key(0x4F, 0), "SouthWest", "SW"},
        {make_key(0x50, 0), "South", "S"},
        {make_key(0x51, 0), "SouthEast", "SE"},
        {make_key(0x52, 0), "Up", "U"},
        {make_key(0x78, 0), "Exits", "EX"},
        {make_key(0x79, 0), "Health", "HE"},
        {make_key(0x7A, 0), "Experience", "EP"},
        {make_key(0x7B, 0), "Equipment", "Eq"},
        {make_key(0x7C, 0), "Stats", "ST"},
        {META_1, "Exits", "EX"},
        {META_2, "Health", "HE"},
        {META_3, "Experience", "EP"},
        {META_5, "Stats", "ST"},
        {make_key(0x37, '*'), "AutoAttack", "AA"},
        {make_key(0x4A, '-'), "Challenge", "Ch"},
        {make_key(0xE0, '/'), "Look", "L"},
        {ESC, "Exit", "x"},
    };
    for (const Case& c : cases) {
        set_up_game_screen(host_);
        keys({c.key});
        char line[161];
        // Old text in the buffer makes sure that the hot key's command replaces it.
        std::strcpy(line, "stale");
        EXPECT_EQ(read_command_line(line, 160), line);
        EXPECT_STREQ(line, c.command) << c.echo;
        EXPECT_EQ(first_row(), c.echo);
        EXPECT_EQ(screen.cells[1][1].attr, 15) << c.echo;
        EXPECT_EQ(text_window.row, 2) << c.echo;
        EXPECT_EQ(text_window.column, 1) << c.echo;
    }
}

// Hot keys fall into three groups once something is typed. Keypad directions and Alt keys act only
// on an empty line, including one emptied by backspace; otherwise the direction is ignored and the
// meta key types its character, if it has one. The keypad's star, minus and slash erase the typed
// text first. Esc leaves it standing, so "get" shows as "getExit" while the buffer holds just "x".
// Erasing has to cover characters past max too: with max 4, all five letters of "abcde" vanish
// before "AutoAttack" appears.
TEST_F(LineEntry, CommandLineRules) {
    struct Case {
        const char* what;
        int16_t max;
        std::vector<Key> keys;
        const char* result;
        const char* shown;
    } cases[] = {
        {"typed line", 160, {'l', 'o', 'o', 'k', ENTER}, "look", "look"},
        {"arrow after typing is ignored", 160, {'g', make_key(0x48, 0), 'o', ENTER}, "go", "go"},
        {"arrow after erasing acts", 160, {'g', BACKSPACE, make_key(0x48, 0)}, "N", "North"},
        {"keypad star erases typed text", 160, {'a', 'b', make_key(0x37, '*')}, "AA", "AutoAttack"},
        {"keypad minus erases typed text", 160, {'a', make_key(0x4A, '-')}, "Ch", "Challenge"},
        {"keypad slash erases typed text", 160, {'a', 'b', 'c', make_key(0xE0, '/')}, "L", "Look"},
        {"esc keeps typed text", 160, {'g', 'e', 't', ESC}, "x", "getExit"},
        {"main keyboard signs ignored",
         160,
         {make_key(0x09, '*'), make_key(0x0C, '-'), make_key(0x35, '/'), 'a', ENTER},
         "a",
         "a"},
        {"cursor block and controls ignored", 160, {CURSOR_UP, make_key(0x53, 0xE0), TAB, 'b', ENTER}, "b", "b"},
        {"function key ignored", 160, {make_key(0x3B, 0), 'c', ENTER}, "c", "c"},
        {"past max", 4, {'a', 'b', 'c', 'd', 'e', 'f', ENTER}, "abcd", "abcdef"},
        {"past max erased",
         4,
         {'a', 'b', 'c', 'd', 'e', 'f', BACKSPACE, BACKSPACE, BACKSPACE, 'x', ENTER},
         "abcx",
         "abcx"},
        {"hot key replaces text past max", 4, {'a', 'b', 'c', 'd', 'e', make_key(0x37, '*')}, "AA", "AutoAttack"},
        {"keypad enter", 160, {'n', KP_ENTER}, "n", "n"},
        {"empty line", 160, {ENTER}, "", ""},
        {"meta keys after typing are their characters",
         160,
         {'x', META_1, META_3, META_2, ENTER},
         "x\xF1\xFD",
         "x\xF1\xFD"},
        {"meta key after erasing acts", 160, {'x', BACKSPACE, META_5}, "ST", "Stats"},
    };
    for (const Case& c : cases) {
        set_up_game_screen(host_);
        keys(c.keys);
        char line[161];
        read_command_line(line, c.max);
        EXPECT_STREQ(line, c.result) << c.what;
        EXPECT_EQ(first_row(), c.shown) << c.what;
        EXPECT_TRUE(host_.keys.empty()) << c.what;
    }
}

// The command obeys max like typed text: "NW" is cut to "N", which with its ending zero just fills
// the two bytes.
TEST_F(LineEntry, HotKeyCommandFitsSmallBuffer) {
    keys({make_key(0x47, 0)});
    char line[2];
    read_command_line(line, 1);
    EXPECT_STREQ(line, "N");
}

TEST_F(LineEntry, TextPastRowEndThenErased) {
    // A line that runs onto the next row: erasing stops at the window's left column.
    std::vector<Key> ks(80, 'z');
    ks.push_back(make_key(0x37, '*'));
    keys(ks);
    char line[161];
    read_command_line(line, 160);
    EXPECT_STREQ(line, "AA");
    EXPECT_EQ(screen.cells[2][0].ch, ' ');
    // The echo lands on row 2, where the typed text had run to, because erasing doesn't step back
    // to the row above.
    EXPECT_EQ(row_text(2).substr(1, 10), "AutoAttack");
}

TEST_F(LineEntry, ClockTexts) {
    struct Case {
        int h, m, s;
        const char* text;
    } cases[] = {
        {0, 0, 0, "00:00:00A"},   {0, 15, 0, "00:15:00A"}, {9, 5, 7, "09:05:07A"},    {12, 0, 0, "12:00:00A"},
        {12, 30, 0, "12:30:00A"}, {13, 0, 1, "01:00:01P"}, {23, 59, 59, "11:59:59P"},
    };
    for (const Case& c : cases) {
        host_.now = TimeOfDay{c.h, c.m, c.s, 0};
        // The text is nine characters long, so the caller's buffer needs ten with the ending zero.
        char out[10];
        read_clock(out);
        EXPECT_STREQ(out, c.text);
    }
}

TEST_F(LineEntry, ClockDrawnWhileWaiting) {
    // The fake host reports no key at the first look, so the clock is drawn once.
    struct SlowHost : FakeHost {
        bool first = true;
        std::vector<int> timeouts;
        bool key_waiting() override {
            if (first) {
                // Only the first look finds no key; later looks see the queue, so the reader goes
                // through its waiting branch exactly once.
                first = false;
                return false;
            }
            return FakeHost::key_waiting();
        }
        bool wait_for_key(int timeout) override {
            // Keeps the timeout the reader asked for and returns at once, so the test doesn't
            // really wait.
            timeouts.push_back(timeout);
            return true;
        }
    } slow;
    set_up_game_screen(slow);
    slow.now = TimeOfDay{14, 5, 9, 250};
    slow.type("a\n");
    char buffer[9];
    read_text(buffer, 8);
    // The nine characters of the clock take columns 69 to 77 of the status row.
    EXPECT_EQ(row_text(24).substr(69, 9), "02:05:09P");
    EXPECT_EQ(screen.cells[24][69].attr, 0x30);
    // The wait lasts until the next full second, when the clock has to change: 250 thousandths
    // have passed, so 750 remain.
    EXPECT_EQ(slow.timeouts, std::vector<int>{750});
}

TEST_F(LineEntry, QuitWhileWaiting) {
    struct QuittingHost : FakeHost {
        bool key_waiting() override { return false; }
        bool wait_for_key(int) override {
            // The quit request arrives during the wait itself, with no key, so the reader must
            // notice it there or it would loop for good.
            quit = true;
            return false;
        }
    } quitting;
    set_up_game_screen(quitting);
    char buffer[9];
    // With no quit action set, the reader must still not return to its caller; the exception takes
    // the place of the program's end.
    EXPECT_THROW(read_text(buffer, 8), ProgramLeft);
    // Static, because a lambda without captures can't use an ordinary local variable. It is set to
    // 0 separately since a static keeps its value if the test is repeated in one run.
    static int called;
    called = 0;
    set_quit_action([] {
        ++called;
        throw ProgramLeft("saved");
    });
    try {
        wait_key();
        // Reached only if wait_key returns although the program should have been left.
        FAIL();
    } catch (const ProgramLeft& left) {
        EXPECT_STREQ(left.what(), "saved");
    }
    // The action throws, so control never comes back to the console after it, and it must have run
    // exactly once.
    EXPECT_EQ(called, 1);
    set_quit_action(nullptr);
}

TEST_F(LineEntry, Beep) {
    beep();
    // Comparing the whole vector checks the number and order of the tones as well as their values.
    EXPECT_EQ(host_.tones, (std::vector<std::pair<uint16_t, uint16_t>>{{200, 30}, {400, 20}, {300, 30}}));
}

}  // namespace
}  // namespace morvel
