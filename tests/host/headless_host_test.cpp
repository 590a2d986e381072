// A run on the headless host: batches fed at each wait with a dump, virtual time and the clock,
// tones, plain output, the end of the script and the way out through leave().
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "console/console.h"
#include "host/headless/headless.h"

namespace morvel {
namespace {

struct RunEnded {};

// The host with its exit turned into an exception, so a test sees how the run ended.
class TestHost : public HeadlessHost {
public:
    using HeadlessHost::HeadlessHost;
    int ends = 0;

protected:
    // The override may not return, and the exception keeps that promise while it unwinds out of
    // whichever wait or leave ended the run. The test then goes on and can read the output and the
    // final screen.
    [[noreturn]] void end_program() override {
        ++ends;
        throw RunEnded{};
    }
};

// A script that does not parse fails the test with the parser's message, but the steps are still
// returned and the test runs on.
std::vector<ScriptStep> script_of(const std::string& text) {
    std::istringstream in(text);
    std::vector<ScriptStep> steps;
    std::string error;
    EXPECT_TRUE(parse_script(in, steps, error)) << error;
    return steps;
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Lines that start with "--- " or "[": the outline of a run.
std::vector<std::string> outline(const std::string& text) {
    std::vector<std::string> marks;
    // rfind from position 0 can only match at the start of the line, so this is a prefix test:
    // dashes or a bracket inside a screen row do not count.
    for (const std::string& line : lines_of(text))
        if (line.rfind("--- ", 0) == 0 || line.rfind("[", 0) == 0) marks.push_back(line);
    return marks;
}

void game_screen() { set_up_game_screen(); }

class HeadlessRun : public ::testing::Test {
protected:
    std::ostringstream out_;
    // A quit action set during one run must not stay in force for the next test.
    void TearDown() override { set_quit_action(nullptr); }
};

TEST_F(HeadlessRun, OneBatchPerWaitThenEndOfScript) {
    TestHost host(script_of("ab\ncd\n"), out_, false);
    install_host(&host);
    host.start();
    game_screen();
    std::string got;
    EXPECT_THROW(
        for (;;) {
            Key k = wait_key();
            got += static_cast<char>(key_char(k));
            put_char(static_cast<char>(key_char(k)), 7);
        },
        RunEnded);
    EXPECT_EQ(got, "abcd");
    EXPECT_EQ(host.ends, 1);
    // A dump comes only when the host has no key left to give. The first wait shows the untouched
    // screen and is fed "ab"; the wait for 'b' finds it ready and writes nothing; the third wait
    // shows both letters, the cursor gone from column 1 to 3.
    EXPECT_EQ(outline(out_.str()), (std::vector<std::string>{
                                       "--- screen 1 (waiting for a key) ---",
                                       "--- cursor at column 0, row 0 ---",
                                       "--- screen 2 (waiting for a key) ---",
                                       "--- cursor at column 3, row 1 ---",
                                       "--- screen 3 (waiting for a key) ---",
                                       "--- cursor at column 5, row 1 ---",
                                       "--- end of script ---",
                                   }));
    std::vector<std::string> lines = lines_of(out_.str());
    EXPECT_EQ(lines[29].substr(0, 6), " ab   ");
    EXPECT_EQ(lines[56].substr(0, 6), " abcd ");
}

TEST(ChangedRows, OnlyTheRowsThatDifferWithTheirNumbers) {
    Screen before;
    Screen after;
    after.cells[3][0].ch = 'x';
    after.cells[17][79].attr = 0x1E;  // an attribute alone
    after.cursor_x = 4;
    after.cursor_y = 3;
    // Row 17 differs only in an attribute, so without attributes it is not listed; the heading and
    // the cursor line are written all the same.
    const std::string text = dump_changed_rows(after, before, 7, "waiting for a key", false);
    EXPECT_EQ(text, "--- screen 7 (waiting for a key) ---\n03|x" + std::string(79, ' ') +
                        "\n--- cursor at column 4, row 3 ---\n");
    const std::vector<std::string> with_attrs = lines_of(dump_changed_rows(after, before, 7, "r", true));
    // Heading, two lines for each of the two changed rows ("03|" for the text, "03:" for the
    // attributes) and the cursor: 1 + 2 * 2 + 1 = 6.
    ASSERT_EQ(with_attrs.size(), 6u);
    EXPECT_EQ(with_attrs[1].substr(0, 4), "03|x");
    std::string grey;
    for (int col = 0; col < SCREEN_COLUMNS; ++col) grey += "07";
    EXPECT_EQ(with_attrs[2], "03:" + grey);
    EXPECT_EQ(with_attrs[3].substr(0, 3), "17|");
    EXPECT_EQ(with_attrs[4].substr(0, 3), "17:");
    // The prefix "17:" takes 3 characters and cells 0 to 78 take 79 * 2 = 158, so this is the
    // attribute of cell 79.
    EXPECT_EQ(with_attrs[4].substr(3 + 158), "1E");
    EXPECT_EQ(lines_of(dump_changed_rows(before, before, 8, "r", true)).size(), 2u) << "nothing changed";
}

TEST_F(HeadlessRun, ChangedRowsAfterAWholeFirstDumpAndWholeOnScreen) {
    TestHost host(script_of("a\n!screen\nb\n"), out_, false, DumpMode::changed_rows);
    install_host(&host);
    host.start();
    game_screen();
    EXPECT_THROW(
        for (;;) {
            Key k = wait_key();
            put_char(static_cast<char>(key_char(k)), 7);
        },
        RunEnded);
    const std::vector<std::string> lines = lines_of(out_.str());
    // The first dump whole (25 rows); after "a" the row that changed; !screen whole again; after
    // "b" its row; the end of the script.
    ASSERT_EQ(lines.size(), 27u + 3u + 27u + 3u + 1u);
    EXPECT_EQ(lines[0], "--- screen 1 (waiting for a key) ---");
    EXPECT_EQ(lines[27], "--- screen 2 (waiting for a key) ---");
    EXPECT_EQ(lines[28].substr(0, 6), "01| a ");
    EXPECT_EQ(lines[30], "--- screen 3 (script) ---");
    EXPECT_EQ(lines[32].substr(0, 3), " a ");
    EXPECT_EQ(lines[57], "--- screen 4 (waiting for a key) ---");
    EXPECT_EQ(lines[58].substr(0, 7), "01| ab ");
    EXPECT_EQ(lines[60], "--- end of script ---");
}

TEST_F(HeadlessRun, VirtualTimeDrivesClockAndSeed) {
    TestHost host(script_of("!time 23:59:58\nx\n!wait 3\n!screen\n<Enter>\n"), out_, false);
    install_host(&host);
    host.start();
    // The leading !time is already in force after start(), before any wait. 23:59:58 is 86398
    // seconds; at 18.2 ticks a second, in whole numbers, 86398 * 182 / 10 = 1572443, which is also
    // the seed expected below.
    EXPECT_EQ(host.ticks_since_midnight(), 86398u * 182u / 10u);
    seed_random();
    EXPECT_EQ(random_state, 1572443u);
    game_screen();
    char text[9];
    // The first read takes "x" and the Enter; the second finds the script used up and ends the run
    // from inside the call.
    EXPECT_THROW(
        {
            read_text(text, 8);
            read_text(text, 8);
        },
        RunEnded);
    EXPECT_STREQ(text, "x");
    std::vector<std::string> lines = lines_of(out_.str());
    // Dump 1 waits with the clock at the set time; after !wait the clock has moved on.
    ASSERT_EQ(lines[0], "--- screen 1 (waiting for a key) ---");
    EXPECT_EQ(lines[25].substr(69, 9), "11:59:58P");
    EXPECT_EQ(lines[27], "--- screen 2 (waiting for a key) ---");
    EXPECT_EQ(lines[54], "--- screen 3 (script) ---");
    EXPECT_EQ(lines[79].substr(69, 9), "00:00:01A");
    EXPECT_EQ(host.time_of_day().hours, 0);
    EXPECT_EQ(host.time_of_day().seconds, 1);
}

TEST_F(HeadlessRun, ChangeAfterLastDumpIsShownAtTheEnd) {
    TestHost host(script_of("!time 10:00:00\n"), out_, false);
    install_host(&host);
    host.start();
    game_screen();
    host.present(screen);
    // Without keys a timed wait reads on; the clock is set once more before the end.
    EXPECT_THROW(
        for (;;) {
            host.wait_for_key(1000);
            put_chars_at(CLOCK_COLUMN, STATUS_ROW, "changed!!");
        },
        RunEnded);
    // One dump and the end mark: no further dump is written when the script runs out.
    EXPECT_EQ(outline(out_.str()), (std::vector<std::string>{
                                       "--- screen 1 (waiting for a key) ---",
                                       "--- cursor at column 0, row 0 ---",
                                       "--- end of script ---",
                                   }));
    std::ostringstream again;
    TestHost second(script_of("!wait 1\n"), again, false);
    install_host(&second);
    second.set_text_mode();
    // False means that the wait ended without a key. The test then changes the screen itself, so
    // the next wait meets the end of the script with something the last dump did not show, and
    // that is written as screen 2 before the end mark.
    EXPECT_FALSE(second.wait_for_key(1000));  // dump 1, then the time moves: the clock may redraw
    put_chars_at(CLOCK_COLUMN, STATUS_ROW, "redrawn!!");
    EXPECT_THROW(second.wait_for_key(1000), RunEnded);
    EXPECT_EQ(outline(again.str()), (std::vector<std::string>{
                                        "--- screen 1 (waiting for a key) ---",
                                        "--- cursor at column 0, row 0 ---",
                                        "--- screen 2 (end of script) ---",
                                        "--- cursor at column 0, row 0 ---",
                                        "--- end of script ---",
                                    }));
}

TEST_F(HeadlessRun, PlainOutputTonesAndWaitsBeforeTextMode) {
    TestHost host(script_of("<Enter>\n"), out_, false);
    install_host(&host);
    host.start();
    host.write_plain("LoaDiNG: TOWN.MRV\n");
    host.write_plain("Press a key...");
    // The key holds the scan code in its high byte and the character in its low byte: 0x1C and
    // 0x0D for Enter.
    EXPECT_EQ(wait_key(), 0x1C0D);
    beep();
    host.write_plain("half");
    host.tone(440, 5);
    // Before text mode a wait leaves a single mark instead of a screen. Marks and tones start on a
    // line of their own, so "Press a key..." and "half", written without a newline, are each
    // closed with one first.
    EXPECT_EQ(out_.str(),
              "LoaDiNG: TOWN.MRV\nPress a key...\n--- waiting for a key ---\n"
              "[tone 200 30]\n[tone 400 20]\n[tone 300 30]\nhalf\n[tone 440 5]\n");
}

TEST_F(HeadlessRun, LeaveWritesTheMessageAtTheCursorInLightBlue) {
    TestHost host(script_of("x\n"), out_, false);
    install_host(&host);
    game_screen();
    go_to(75, 3);
    put_text("", 7);
    EXPECT_THROW(exit_with_message("Morvel v0.5\xE1 bye"), RunEnded);
    std::vector<std::string> lines = lines_of(out_.str());
    ASSERT_EQ(lines[0], "--- screen 1 (program ended) ---");
    // From column 75 five characters fit, columns 75 to 79, and the rest of the message goes on at
    // column 0 of row 4.
    EXPECT_EQ(lines[4].substr(75), "Morve");
    // Twelve bytes but eleven cells, because the glyph of 0xE1 takes two bytes in UTF-8. That is
    // why the cursor below stands at column 11.
    EXPECT_EQ(lines[5].substr(0, 12), "l v0.5\u00DF bye");
    EXPECT_EQ(lines[26], "--- cursor at column 11, row 4 ---");
    EXPECT_EQ(host.final_screen().cells[3][75].attr, 9);
    EXPECT_EQ(host.final_screen().cells[4][0].attr, 9);
}

TEST_F(HeadlessRun, LeaveAtTheBottomScrollsTheWholeScreen) {
    TestHost host({}, out_, false);
    install_host(&host);
    game_screen();
    put_chars_at(0, 0, "top");
    put_chars_at(0, 1, "next");
    go_to(0, 24);
    put_text("", 7);
    EXPECT_THROW(exit_with_message("one\ntwo"), RunEnded);
    const Screen& last = host.final_screen();
    // "one" is written on row 24, then its newline moves all 25 rows up by one, row 0 included:
    // "top" is lost, "next" comes to row 0, "one" to row 23, and "two" fills the bottom row.
    EXPECT_EQ(last.cells[0][0].ch, 'n');
    EXPECT_EQ(last.cells[23][0].ch, 'o');
    EXPECT_EQ(last.cells[24][0].ch, 't');
    EXPECT_EQ(last.cursor_y, 24);
}

TEST_F(HeadlessRun, LeaveBeforeTextModeIsPlainOutput) {
    TestHost host({}, out_, false);
    install_host(&host);
    host.write_plain("LoaDiNG: BAD.MRV\n");
    EXPECT_THROW(host.leave("CaNNoT oPeN"), RunEnded);
    // No text mode was set, so there is no screen to dump: the message follows the earlier output
    // as a plain line, closed with a newline.
    EXPECT_EQ(out_.str(), "LoaDiNG: BAD.MRV\nCaNNoT oPeN\n");
}

// A world file's name may hold escape sequences: the loader's lines show every control
// character as its code page 437 glyph, as the game's screen does, and the message at the end too.
TEST_F(HeadlessRun, PlainOutputShowsControlCharactersAsGlyphs) {
    TestHost host({}, out_, false);
    install_host(&host);
    host.write_plain("LoaDiNG: A\x1b]0;x\x07\x1b[2J\r\tB.MRV\n");
    EXPECT_THROW(host.leave("Morvel v0.5\xE1"), RunEnded);
    // Escape, bell and carriage return become glyphs, while the tab and the newline pass through
    // as they are, which keeps the output in lines.
    EXPECT_EQ(out_.str(), "LoaDiNG: A\u2190]0;x\u2022\u2190[2J\u266A\tB.MRV\nMorvel v0.5\u00DF\n");
}

TEST_F(HeadlessRun, AttributesWhenAsked) {
    TestHost host(script_of("k\n"), out_, true);
    install_host(&host);
    game_screen();
    EXPECT_EQ(wait_key(), 0x256B);
    std::vector<std::string> lines = lines_of(out_.str());
    // A single wait writes a single dump: the key comes from the batch read at that wait.
    ASSERT_EQ(lines.size(), 52u);
    EXPECT_EQ(lines[50].substr(0, 4), "3030");
    EXPECT_EQ(lines[50].substr(156), "3007");
}

}  // namespace
}  // namespace morvel
