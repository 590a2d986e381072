// The screen dump: 25 rows of 80 cells in UTF-8, code page 437 glyphs, attributes, the cursor.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "host/headless/headless.h"

namespace morvel {
namespace {

// getline drops each newline, so a dump that ends in one gives no empty last line and the line
// counts below are exact.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TEST(HeadlessDump, TextRowsAndCursor) {
    Screen s;
    s.cells[0][0] = Cell{'M', 0x0C};
    s.cells[1][0] = Cell{0xB2, 0x0C};
    s.cells[1][1] = Cell{0xC9, 0x07};
    s.cells[1][2] = Cell{0xCD, 0x07};
    s.cells[1][3] = Cell{0xBB, 0x07};
    s.cells[1][4] = Cell{0xE1, 0x09};
    s.cells[24][79] = Cell{'z', 0x30};
    s.cursor_x = 12;
    s.cursor_y = 5;
    std::vector<std::string> lines = lines_of(dump_screen(s, 3, "waiting for a key", false));
    // One heading, 25 rows and the cursor line make 27, so screen row r stands at lines[r + 1]:
    // row 24 is lines[25].
    ASSERT_EQ(lines.size(), 27u);
    EXPECT_EQ(lines[0], "--- screen 3 (waiting for a key) ---");
    EXPECT_EQ(lines[1], "M" + std::string(79, ' '));
    EXPECT_EQ(lines[2], "\u2593\u2554\u2550\u2557\u00DF" + std::string(75, ' '));
    EXPECT_EQ(lines[25], std::string(79, ' ') + "z");
    EXPECT_EQ(lines[26], "--- cursor at column 12, row 5 ---");
}

TEST(HeadlessDump, AttributeBlock) {
    Screen s;
    s.cells[0][0].attr = 0x0C;
    s.cells[0][79].attr = 0x30;
    s.cells[24][0].attr = 0x8F;
    std::vector<std::string> lines = lines_of(dump_screen(s, 1, "script", true));
    // With attributes a second block of 25 rows comes between the text and the cursor line: 1 + 25
    // + 25 + 1 = 52. The attributes of row r stand at lines[26 + r].
    ASSERT_EQ(lines.size(), 52u);
    EXPECT_EQ(lines[26].size(), 160u);
    EXPECT_EQ(lines[26].substr(0, 4), "0C07");
    // Two hex digits a cell: offset 156 is cell 78, still at its default 07, and then cell 79 with
    // its 30.
    EXPECT_EQ(lines[26].substr(156), "0730");
    EXPECT_EQ(lines[50].substr(0, 2), "8F");
    EXPECT_EQ(lines[51], "--- cursor at column 0, row 0 ---");
}

TEST(HeadlessDump, EveryCodeHasOneGlyph) {
    // Each code shows as one printable character; codes outside ASCII keep distinct glyphs.
    std::vector<uint16_t> seen;
    for (int code = 0; code < 256; ++code) {
        uint16_t u = cp437_to_unicode(static_cast<uint8_t>(code));
        EXPECT_GE(u, 0x20u) << code;
        if (code >= 32 && code < 127) {
            EXPECT_EQ(u, code);
        }
        // Code 0 is left out of the comparison, so it may share its glyph with another code.
        if (code > 0) {
            for (uint16_t other : seen) EXPECT_NE(u, other) << code;
            seen.push_back(u);
        }
        char bytes[4];
        int n = cp437_to_utf8(static_cast<uint8_t>(code), bytes);
        // The UTF-8 length follows from the code point: 0xE1 gives U+00DF in two bytes, 0xB2 gives
        // U+2593 in three.
        EXPECT_EQ(n, u < 0x80 ? 1 : u < 0x800 ? 2 : 3) << code;
    }
    EXPECT_EQ(cp437_to_unicode(0xB2), 0x2593);
    EXPECT_EQ(cp437_to_unicode(0xE1), 0x00DF);
    EXPECT_EQ(cp437_to_unicode(0xBA), 0x2551);
    EXPECT_EQ(cp437_to_unicode(0xC8), 0x255A);
    EXPECT_EQ(cp437_to_unicode(0xBC), 0x255D);
}

}  // namespace
}  // namespace morvel
