// The screen read back as text in unit tests: a row's bytes, a line of the text window, the
// window as the player reads it, and the window with its colours.
#pragma once

#include <string>
#include <vector>

#include "console/console.h"

namespace morvel::testing {

// The characters of one screen row, as bytes.
inline std::string row_text(int row) {
    std::string s;
    for (const Cell& c : screen.cells[row]) s += static_cast<char>(c.ch);
    return s;
}

// The window's columns 1..77 of a screen row, trailing blanks cut.
inline std::string window_line(int row) {
    std::string s = row_text(row).substr(1, 77);
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

// Rows joined with '\n', empty rows at the end dropped.
inline std::string joined(std::vector<std::string> lines) {
    while (!lines.empty() && lines.back().empty()) lines.pop_back();
    std::string out;
    for (size_t i = 0; i < lines.size(); ++i) out += (i ? "\n" : "") + lines[i];
    return out;
}

// The text window as the player reads it: rows 1..23 as window_line gives them.
inline std::string window_text() {
    std::vector<std::string> lines;
    for (int row = 1; row <= 23; ++row) lines.push_back(window_line(row));
    return joined(lines);
}

// The text window with a "{colour}" mark wherever the colour changes along a row; blank
// cells in light grey at a row's end are cut, empty rows at the end dropped.
inline std::string coloured_window() {
    std::vector<std::string> lines;
    for (int row = 1; row <= 23; ++row) {
        int end = 77;
        while (end >= 1 && screen.cells[row][end].ch == ' ' && screen.cells[row][end].attr == LIGHT_GREY) --end;
        std::string line;
        int colour = -1;
        for (int col = 1; col <= end; ++col) {
            const Cell& cell = screen.cells[row][col];
            if (cell.attr != colour) {
                colour = cell.attr;
                line += "{" + std::to_string(colour) + "}";
            }
            line += static_cast<char>(cell.ch);
        }
        lines.push_back(line);
    }
    return joined(lines);
}

}  // namespace morvel::testing
