// The terminal host's pieces that need no terminal: the key reader on a pipe (timing of a lone
// ESC, sequences split across reads, the end of input), colours and glyph stand-ins.
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "console/console.h"
#include "host/terminal/glyphs.h"
#include "host/terminal/key_reader.h"
#include "host/terminal/palette.h"

namespace morvel {
namespace {

class KeyReaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(pipe(input), 0);
        ASSERT_EQ(pipe(wake), 0);
    }
    void TearDown() override {
        for (int fd : {input[0], input[1], wake[0], wake[1]})
            if (fd >= 0) close(fd);
    }
    void send(const std::string& bytes) {
        ASSERT_EQ(write(input[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }

    int input[2] = {-1, -1};
    int wake[2] = {-1, -1};
};

using Clock = std::chrono::steady_clock;

long elapsed_ms(Clock::time_point since) {
    return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - since).count());
}

TEST_F(KeyReaderTest, LoneEscIsEscAfterTheShortWait) {
    KeyReader reader(input[0]);
    send("\x1b");
    reader.pump(0, -1);
    EXPECT_FALSE(reader.has_key()) << "an ESC may start a sequence";
    Clock::time_point start = Clock::now();
    while (!reader.has_key() && elapsed_ms(start) < 1000) reader.pump(1000, -1);
    EXPECT_GE(elapsed_ms(start), keys::ESCAPE_WAIT_MS - 10);
    EXPECT_LT(elapsed_ms(start), 300) << "Esc must not wait for the whole timeout";
    EXPECT_EQ(reader.take_key(), KEY_ESC);
}

// An ESC is Alt only with what came close behind it, however late both are decoded: the
// reader's own moment of each read counts, not the moment the bytes are looked at.
TEST_F(KeyReaderTest, EscAndADigitThatCameLaterAreTwoKeys) {
    struct Case {
        int gap_ms;
        std::vector<uint16_t> keys;
    } cases[] = {
        {0, {0x7900}},             // Alt+2
        {120, {KEY_ESC, 0x0332}},  // Esc, then the digit 2
    };
    for (const Case& c : cases) {
        KeyReader reader(input[0]);
        send("\x1b");
        reader.pump(0, -1);
        EXPECT_FALSE(reader.has_key()) << c.gap_ms;
        std::this_thread::sleep_for(std::chrono::milliseconds(c.gap_ms));
        send("2");
        reader.pump(0, -1);
        std::vector<uint16_t> got;
        while (reader.has_key()) got.push_back(reader.take_key());
        EXPECT_EQ(got, c.keys) << c.gap_ms << " ms apart";
    }
}

TEST_F(KeyReaderTest, SequenceSplitAcrossReadsIsOneKey) {
    KeyReader reader(input[0]);
    send("\x1b");
    reader.pump(0, -1);
    send("O");
    reader.pump(0, -1);
    send(
        "x"
        "\x1b"
        "1");
    reader.pump(0, -1);
    ASSERT_TRUE(reader.has_key());
    EXPECT_EQ(reader.take_key(), 0x4800);
    EXPECT_EQ(reader.take_key(), 0x7800) << "Alt+1 needs no wait";
    EXPECT_FALSE(reader.has_key());
}

TEST_F(KeyReaderTest, RepliesAndControlKeysAreNotedNotQueued) {
    KeyReader reader(input[0]);
    reader.mode.kitty = true;
    send("\x1b[?9u\x1bP>|XTerm(388)\x1b\\\x1b[?62c\x1b[99;5u\x1b[122;5u");
    reader.pump(100, -1);
    EXPECT_EQ(reader.kitty_flags, 9);
    EXPECT_EQ(reader.terminal_name, "XTerm(388)");
    EXPECT_TRUE(reader.device_reply);
    EXPECT_TRUE(reader.take_interrupt());
    EXPECT_FALSE(reader.take_interrupt()) << "taken once";
    EXPECT_TRUE(reader.take_suspend());
    EXPECT_FALSE(reader.has_key());
}

TEST_F(KeyReaderTest, EndOfInputClosesAndSettlesWhatIsLeft) {
    KeyReader reader(input[0]);
    send("a\x1b");
    close(input[1]);
    input[1] = -1;
    for (int i = 0; i < 3 && !reader.closed(); ++i) reader.pump(100, -1);
    EXPECT_TRUE(reader.closed());
    EXPECT_EQ(reader.take_key(), 0x1E61);
    EXPECT_EQ(reader.take_key(), KEY_ESC);
    Clock::time_point start = Clock::now();
    reader.pump(50, -1);
    EXPECT_GE(elapsed_ms(start), 40) << "a closed input still sleeps: no spinning";
}

TEST_F(KeyReaderTest, WakePipeEndsTheWaitEarly) {
    KeyReader reader(input[0]);
    ASSERT_EQ(write(wake[1], "x", 1), 1);
    Clock::time_point start = Clock::now();
    reader.pump(5000, wake[0]);
    EXPECT_LT(elapsed_ms(start), 1000);
    EXPECT_FALSE(reader.has_key());
}

// The clock's wait ends on its deadline to the microsecond: never before it (a wait that ends
// early is called again at once, a spin until the deadline), and a fraction of a millisecond is
// not rounded away. Each wait here takes one pump.
TEST_F(KeyReaderTest, WaitUntilADeadlineEndsNoEarlier) {
    KeyReader reader(input[0]);
    for (int micros : {300, 1500, 2700}) {
        const Clock::time_point deadline = Clock::now() + std::chrono::microseconds(micros);
        reader.pump_until(deadline, wake[0]);
        EXPECT_GE(Clock::now(), deadline) << micros << " us";
        EXPECT_FALSE(reader.has_key());
    }
}

TEST(Palette, SixteenColoursOnBlackAndTheStatusRow) {
    struct Case {
        uint8_t attribute;
        int colours;
        int foreground, background;
        bool bold, reverse;
    };
    const Case cases[] = {
        {0x07, 256, 7, 0, false, false},                                  // light grey on black
        {0x0C, 256, 9, 0, false, false},                                  // light red: bright red
        {0x09, 16, 12, 0, false, false},                                  // light blue: bright blue
        {0x0E, 16, 11, 0, false, false},                                  // yellow: bright brown
        {0x06, 16, 3, 0, false, false},                                   // brown
        {0x01, 16, 4, 0, false, false},                                   // blue
        {0x30, 256, 0, 6, false, false},                                  // the status row: black on cyan
        {0x0C, 8, 1, 0, true, false},                                     // eight colours: bold red
        {0x0F, 8, 7, 0, true, false},                                     // white: bold grey
        {0x30, 8, 0, 6, false, false},   {0x0F, 0, -1, -1, true, false},  // no colours: bright is bold
        {0x30, 0, -1, -1, false, true},                                   // a coloured background is reverse video
        {0x07, 0, -1, -1, false, false},
    };
    for (const Case& c : cases) {
        palette::Look look = palette::look_for(c.attribute, c.colours);
        EXPECT_EQ(look.foreground, c.foreground) << int(c.attribute) << " on " << c.colours;
        EXPECT_EQ(look.background, c.background) << int(c.attribute) << " on " << c.colours;
        EXPECT_EQ(look.bold, c.bold) << int(c.attribute) << " on " << c.colours;
        EXPECT_EQ(look.reverse, c.reverse) << int(c.attribute) << " on " << c.colours;
    }
    EXPECT_TRUE(palette::look_for(0x87, 16).blink);
}

TEST(Glyphs, AsciiStandInsArePrintable) {
    for (int ch = 0; ch < 256; ++ch) {
        char a = glyphs::ascii(static_cast<uint8_t>(ch));
        EXPECT_TRUE(a >= 0x20 && a <= 0x7E) << ch;
        if (ch >= 0x20 && ch <= 0x7E) {
            EXPECT_EQ(a, static_cast<char>(ch));
        }
    }
    EXPECT_EQ(glyphs::ascii(0xB2), '#');  // the logo's shade block
    EXPECT_EQ(glyphs::ascii(0xCD), '=');  // the shop table's double frame
    EXPECT_EQ(glyphs::ascii(0xBA), '|');
    EXPECT_EQ(glyphs::ascii(0xC9), '+');
    EXPECT_EQ(glyphs::ascii(0xBC), '+');
    EXPECT_EQ(glyphs::ascii(0xE1), 'B');  // the banner's beta
}

TEST(Glyphs, TextsForTheTerminal) {
    EXPECT_EQ(glyphs::for_terminal("Morvel v0.5\xE1 x\n", true), "Morvel v0.5\u00DF x\n");
    EXPECT_EQ(glyphs::for_terminal("Morvel v0.5\xE1 x\n", false), "Morvel v0.5B x\n");
    EXPECT_EQ(glyphs::for_terminal("\xC9\xCD\xBB", true), "\u2554\u2550\u2557");
    EXPECT_EQ(glyphs::for_terminal(nullptr, true), "");
}

}  // namespace
}  // namespace morvel
