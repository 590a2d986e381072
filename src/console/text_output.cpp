// Text into the window: put_text, put_char, new_line, the line advance and the window scroll.
#include <cstdint>
#include <cstring>

#include "console/console.h"
#include "console/console_internal.h"
#include "console/host.h"

namespace morvel {

namespace {

// Moves the window's text rectangle up one row; the cells around it keep their contents.
void scroll_window() {
    const TextWindow& w = text_window;
    // The rectangle clipped to the screen once; then each row moves up as one run of cells.
    const int first_col = w.left < 0 ? 0 : w.left;
    const int end_col = w.right > SCREEN_COLUMNS ? SCREEN_COLUMNS : w.right;
    const int first_row = w.top + 1 < 1 ? 1 : w.top + 1;
    const int last_row = w.bottom > SCREEN_ROWS - 1 ? SCREEN_ROWS - 1 : w.bottom;
    for (int row = first_row; row <= last_row; ++row) {
        if (first_col < end_col)
            std::memcpy(&screen.cells[row - 1][first_col], &screen.cells[row][first_col],
                        static_cast<size_t>(end_col - first_col) * sizeof(Cell));
        screen.dirty[row - 1] = true;
    }
    for (int col = w.left; col < w.right; ++col)
        console_detail::set_cell(col, w.bottom, CELL_CLEARED & 0xFF, CELL_CLEARED >> 8);
    if (w.bottom >= 0 && w.bottom < SCREEN_ROWS) screen.dirty[w.bottom] = true;
    ++screen.scrolls;
    screen.scroll_top = w.top;
    screen.scroll_bottom = w.bottom;
}

// Writes a glyph at the logical cursor and steps right, wrapping before the window's right edge.
bool write_glyph(uint8_t ch, uint8_t colour) {
    console_detail::set_cell(text_window.column, text_window.row, ch, colour);
    ++text_window.column;
    if (text_window.column >= text_window.right) return console_detail::line_advance();
    return false;
}

void cursor_to_logical() { console_detail::move_cursor(text_window.column, text_window.row); }

}  // namespace

bool console_detail::line_advance() {
    text_window.column = text_window.left;
    ++text_window.row;
    if (text_window.row <= text_window.bottom) return false;
    text_window.row = text_window.bottom;
    scroll_window();
    return true;
}

void put_text(const char* text, uint8_t colour) {
    if (text != nullptr) {
        for (const char* p = text; *p != '\0'; ++p) {
            auto c = static_cast<uint8_t>(*p);
            bool scrolled = c == '\n' ? console_detail::line_advance() : write_glyph(c, colour);
            if (scrolled) {
                // The one pause of the output: a long text scrolls at one row per timer tick.
                present_screen();
                host().wait_tick();
                if (host().quit_requested()) console_detail::quit_now();
            }
        }
    }
    cursor_to_logical();
}

void put_number(int64_t value, uint8_t colour) {
    char digits[24];
    char* p = digits + sizeof digits;
    *--p = '\0';
    // Digits from the magnitude in unsigned arithmetic, so the smallest value needs no special case.
    uint64_t magnitude = value < 0 ? 0u - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    do {
        *--p = static_cast<char>('0' + magnitude % 10u);
        magnitude /= 10u;
    } while (magnitude != 0);
    if (value < 0) *--p = '-';
    put_text(p, colour);
}

void put_char(char ch, uint8_t colour) {
    auto c = static_cast<uint8_t>(ch);
    if (c == '\n') {
        console_detail::line_advance();
    } else if (c == BACKSPACE_CHAR) {
        // Backspace stays on its row and inside the window: at the left column it does nothing.
        if (text_window.column > text_window.left) {
            --text_window.column;
            console_detail::set_cell(text_window.column, text_window.row, CELL_CLEARED & 0xFF, CELL_CLEARED >> 8);
        }
    } else {
        write_glyph(c, colour);
    }
    cursor_to_logical();
}

void new_line() {
    console_detail::line_advance();
    cursor_to_logical();
}

}  // namespace morvel
