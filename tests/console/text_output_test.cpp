// The text window: wrapping, scrolling inside the window only, the pause after put_text scrolls,
// backspace, and the hardware cursor.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "console/console.h"
#include "support/fake_host.h"

namespace morvel {
namespace {

using testing::FakeHost;
using testing::row_text;
using testing::set_up_game_screen;

class TextOutput : public ::testing::Test {
protected:
    FakeHost host_;
    void SetUp() override { set_up_game_screen(host_); }
};

TEST_F(TextOutput, GameLayout) {
    EXPECT_TRUE(host_.text_mode);
    EXPECT_EQ(screen.cells[24][0].attr, 0x30);
    EXPECT_EQ(screen.cells[24][78].attr, 0x30);
    EXPECT_EQ(screen.cells[24][79].attr, 0x07);
    EXPECT_EQ(screen.cells[0][0].attr, 0x07);
    EXPECT_EQ(text_window.column, 1);
    EXPECT_EQ(text_window.row, 1);
}

TEST_F(TextOutput, WrapsAfterColumn77) {
    struct Case {
        int length;
        int column, row;  // logical cursor after the text
    } cases[] = {{76, 77, 1}, {77, 1, 2}, {78, 2, 2}, {154, 1, 3}};
    for (const Case& c : cases) {
        set_up_game_screen(host_);
        put_text(std::string(static_cast<size_t>(c.length), 'a').c_str(), 14);
        EXPECT_EQ(text_window.column, c.column) << c.length;
        EXPECT_EQ(text_window.row, c.row) << c.length;
        EXPECT_EQ(screen.cursor_x, c.column) << c.length;
        EXPECT_EQ(screen.cursor_y, c.row) << c.length;
    }
    EXPECT_EQ(screen.cells[1][77].ch, 'a');
    EXPECT_EQ(screen.cells[1][77].attr, 14);
    EXPECT_EQ(screen.cells[1][78].ch, ' ');
    EXPECT_EQ(screen.cells[2][1].ch, 'a');
}

TEST_F(TextOutput, NewlineAfterFullRowLeavesOneEmptyRow) {
    put_text((std::string(77, 'b') + "\nc").c_str(), 7);
    EXPECT_EQ(screen.cells[2][1].ch, ' ');
    EXPECT_EQ(screen.cells[3][1].ch, 'c');
}

TEST_F(TextOutput, OnlyNewlineIsAControlCharacter) {
    put_text(
        "a\rb\x08"
        "c",
        7);
    EXPECT_EQ(row_text(1).substr(1, 5),
              "a\rb\x08"
              "c");
}

TEST_F(TextOutput, ScrollKeepsTopRowMarginsAndStatusRow) {
    screen.cells[0][5].ch = 'T';
    screen.cells[10][0].ch = 'L';
    screen.cells[10][78].ch = 'R';
    screen.cells[10][79].ch = 'S';
    put_chars_at(CLOCK_COLUMN, STATUS_ROW, "12:00:00A");
    for (int i = 1; i <= 23; ++i) put_text(("line " + std::to_string(i) + "\n").c_str(), 10);
    EXPECT_EQ(host_.ticks_waited, 1);
    EXPECT_EQ(row_text(1).substr(1, 6), "line 2");
    EXPECT_EQ(row_text(22).substr(1, 7), "line 23");
    EXPECT_EQ(row_text(23), std::string(80, ' '));
    EXPECT_EQ(screen.cells[23][1].attr, 0x07);
    EXPECT_EQ(screen.cells[0][5].ch, 'T');
    EXPECT_EQ(screen.cells[10][0].ch, 'L');
    EXPECT_EQ(screen.cells[10][78].ch, 'R');
    EXPECT_EQ(screen.cells[10][79].ch, 'S');
    EXPECT_EQ(row_text(24).substr(69, 9), "12:00:00A");
    EXPECT_EQ(screen.cells[24][70].attr, 0x30);
    EXPECT_EQ(text_window.row, 23);
}

TEST_F(TextOutput, TickWaitOnlyForPutTextScrolls) {
    go_to(1, 23);
    struct Case {
        const char* what;
        void (*output)();
        int ticks;
    } cases[] = {
        {"put_text newline", [] { put_text("x\n", 7); }, 1},
        {"put_text wrap", [] { put_text(std::string(77, 'w').c_str(), 7); }, 1},
        {"put_text two scrolls", [] { put_text("\n\n", 7); }, 2},
        {"put_char newline", [] { put_char('\n', 7); }, 0},
        {"put_char wrap",
         [] {
             for (int i = 0; i < 77; ++i) put_char('w', 7);
         },
         0},
        {"new_line", [] { new_line(); }, 0},
    };
    for (const Case& c : cases) {
        host_.ticks_waited = 0;
        go_to(1, 23);
        c.output();
        EXPECT_EQ(host_.ticks_waited, c.ticks) << c.what;
        EXPECT_EQ(text_window.row, 23) << c.what;
    }
}

TEST_F(TextOutput, EmptyTextOnlyMovesHardwareCursor) {
    go_to(10, 5);
    EXPECT_EQ(screen.cursor_x, 0);
    put_text("", 7);
    EXPECT_EQ(screen.cursor_x, 10);
    EXPECT_EQ(screen.cursor_y, 5);
    EXPECT_EQ(row_text(5), std::string(80, ' '));
}

TEST_F(TextOutput, BackspaceBlanksInLightGrey) {
    put_text("abc", 14);
    put_char(8, 12);
    EXPECT_EQ(text_window.column, 3);
    EXPECT_EQ(screen.cells[1][3].ch, ' ');
    EXPECT_EQ(screen.cells[1][3].attr, 0x07);
    EXPECT_EQ(screen.cursor_x, 3);
    EXPECT_EQ(screen.cells[1][2].ch, 'b');
}

TEST_F(TextOutput, BackspaceAtLeftColumnStaysInWindow) {
    screen.cells[3][0].ch = 'M';
    go_to(1, 3);
    put_char(8, 7);
    put_char(8, 7);
    EXPECT_EQ(text_window.column, 1);
    EXPECT_EQ(text_window.row, 3);
    EXPECT_EQ(screen.cells[3][0].ch, 'M');
    // A window at the grid's edge: nothing outside the grid can be reached either.
    set_window(0, 0, 80, 25);
    put_char(8, 7);
    EXPECT_EQ(text_window.column, 0);
}

TEST_F(TextOutput, OutputOutsideTheGridIsDropped) {
    go_to(200, -3);
    put_text("far away", 7);
    go_to(-5, 30);
    put_char('x', 7);
    fill_rect(70, 20, 40, 40, 0x1F41);
    EXPECT_EQ(screen.cells[24][79].ch, 'A');
    put_chars_at(75, 0, "0123456789");
    EXPECT_EQ(row_text(0).substr(75), "01234");
    EXPECT_GE(screen.cursor_x, 0);
    EXPECT_LT(screen.cursor_y, SCREEN_ROWS);
}

TEST_F(TextOutput, PutCharsAtKeepsAttributes) {
    put_chars_at(CLOCK_COLUMN, STATUS_ROW, "01:02:03P");
    EXPECT_EQ(row_text(24).substr(69, 9), "01:02:03P");
    for (int col = 69; col < 78; ++col) EXPECT_EQ(screen.cells[24][col].attr, 0x30);
    EXPECT_EQ(screen.cursor_x, 0);
    EXPECT_EQ(text_window.column, 1);
}

TEST_F(TextOutput, VideoModeClearsAndKeepsWindow) {
    put_text("hello", 7);
    set_video_mode(COLOUR_TEXT_MODE);
    EXPECT_EQ(row_text(1), std::string(80, ' '));
    EXPECT_EQ(screen.cells[24][0].attr, 0x07);
    EXPECT_EQ(screen.cursor_x, 0);
    EXPECT_EQ(screen.cursor_y, 0);
    EXPECT_EQ(text_window.left, 1);
    EXPECT_EQ(text_window.column, 6);
}

TEST_F(TextOutput, ExitPresentsThenLeaves) {
    try {
        exit_with_message("bye");
        FAIL();
    } catch (const testing::ProgramLeft& left) {
        EXPECT_STREQ(left.what(), "bye");
    }
}

TEST_F(TextOutput, NumbersInDecimal) {
    struct Case {
        int64_t value;
        const char* text;
    } cases[] = {
        {0, "0"},
        {7, "7"},
        {-12, "-12"},
        {32767, "32767"},
        {4294967295, "4294967295"},
        {INT64_MIN, "-9223372036854775808"},
    };
    for (const Case& c : cases) {
        set_up_game_screen(host_);
        put_number(c.value, WHITE);
        EXPECT_EQ(row_text(1).substr(1, std::string(c.text).size() + 1), std::string(c.text) + " ") << c.value;
        EXPECT_EQ(screen.cells[1][1].attr, WHITE) << c.value;
    }
}

// A host that records what each present showed: the dirty rows and scrolls it was given.
class RecordingHost : public FakeHost {
public:
    std::vector<std::string> shown;
    void present(const Screen& s) override {
        std::string marks;
        for (bool d : s.dirty) marks += d ? '#' : '.';
        shown.push_back(marks + " scrolls " + std::to_string(s.scrolls) + " rows " + std::to_string(s.scroll_top) +
                        ".." + std::to_string(s.scroll_bottom));
    }
};

TEST(Present, TheHostSeesTheMarksAndTheConsoleClearsThemAfterwards) {
    RecordingHost host;
    set_up_game_screen(host);
    present_screen();
    put_chars_at(0, 3, "x");
    go_to(1, 23);
    put_char('\n', 7);
    present_screen();
    present_screen();
    ASSERT_EQ(host.shown.size(), 3u);
    EXPECT_EQ(host.shown[0], std::string(25, '#') + " scrolls 0 rows 0..0");
    EXPECT_EQ(host.shown[1], std::string(".##") + std::string(21, '#') + "." + " scrolls 1 rows 1..23");
    EXPECT_EQ(host.shown[2], std::string(25, '.') + " scrolls 0 rows 1..23");
}

}  // namespace
}  // namespace morvel
