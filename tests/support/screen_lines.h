// Reading the text window back in tests: a written line as pieces of text, each in its colour.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "console/console.h"

namespace morvel::testing {

// One piece of a written line: its text and its colour.
struct Piece {
    const char* text;
    uint8_t colour;
};

inline char colour_digit(uint8_t attr) { return attr < 16 ? "0123456789ABCDEF"[attr] : '?'; }

// Checks line `line` (0 = the window's first row) against its pieces, letters and colours, and
// that nothing follows them on the row.
inline void expect_line(int line, std::initializer_list<Piece> pieces) {
    std::string text, colours, got_text, got_colours;
    for (const Piece& piece : pieces) {
        for (const char* c = piece.text; *c != '\0'; ++c) {
            text += *c;
            colours += colour_digit(piece.colour);
        }
    }
    const int row = 1 + line;
    for (size_t i = 0; i < text.size(); ++i) {
        const Cell& cell = screen.cells[row][1 + i];
        got_text += static_cast<char>(cell.ch);
        got_colours += colour_digit(cell.attr);
    }
    EXPECT_EQ(got_text, text) << "line " << line;
    EXPECT_EQ(got_colours, colours) << "line " << line << ": " << text;
    EXPECT_EQ(screen.cells[row][1 + text.size()].ch, ' ') << "line " << line << " goes on";
}

}  // namespace morvel::testing
