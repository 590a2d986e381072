// The cell memory: video mode, clearing, rectangles, the window bounds, direct character writes,
// showing the screen through the host, and the program's end.
#include <cstdlib>

#include "console/console.h"
#include "console/console_internal.h"
#include "console/host.h"

namespace morvel {

// Drawing changes the cells of one shared screen and marks their rows dirty; nothing shows until
// present_screen() passes the screen to the host. The marks and scroll count are cleared after
// that call, since the host reads them during it. The text window keeps its own column and row,
// separate from the screen's cursor: go_to() changes only the former, move_cursor() only the
// latter.
Screen screen;
TextWindow text_window;

namespace console_detail {

void set_cell(int x, int y, uint8_t ch, uint8_t attr) {
    if (x < 0 || x >= SCREEN_COLUMNS || y < 0 || y >= SCREEN_ROWS) return;
    screen.cells[y][x].ch = ch;
    screen.cells[y][x].attr = attr;
    screen.dirty[y] = true;
}

void move_cursor(int x, int y) {
    if (x < 0) x = 0;
    if (x >= SCREEN_COLUMNS) x = SCREEN_COLUMNS - 1;
    if (y < 0) y = 0;
    if (y >= SCREEN_ROWS) y = SCREEN_ROWS - 1;
    screen.cursor_x = static_cast<int16_t>(x);
    screen.cursor_y = static_cast<int16_t>(y);
}

}  // namespace console_detail

using console_detail::set_cell;

void set_video_mode(uint8_t mode) {
    if (mode != COLOUR_TEXT_MODE) return;
    host().set_text_mode();
    clear_screen();
    console_detail::move_cursor(0, 0);
}

void clear_screen() { fill_rect(0, 0, SCREEN_COLUMNS, SCREEN_ROWS, CELL_CLEARED); }

// The low byte of cell is the character and the high byte its attribute: 0x1F41 gives 'A' in 0x1F.
// Parts off the screen are dropped by set_cell().
void fill_rect(int16_t x, int16_t y, int16_t width, int16_t height, uint16_t cell) {
    auto ch = static_cast<uint8_t>(cell & 0xFF);
    auto attr = static_cast<uint8_t>(cell >> 8);
    for (int row = y; row < y + height; ++row)
        for (int col = x; col < x + width; ++col) set_cell(col, row, ch, attr);
}

void set_window(int16_t left, int16_t top, int16_t right, int16_t bottom) {
    text_window.left = left;
    text_window.top = top;
    text_window.right = right;
    text_window.bottom = bottom;
    text_window.column = left;
    text_window.row = top;
}

void go_to(int16_t x, int16_t y) {
    text_window.column = x;
    text_window.row = y;
}

void set_column(int16_t x) { text_window.column = x; }

// Only characters change, so the text takes the colours already there. It never wraps, and columns
// left of 0 are skipped: "ABC" at x = -2 shows just C, in column 0.
void put_chars_at(int16_t x, int16_t y, const char* text) {
    if (text == nullptr || y < 0 || y >= SCREEN_ROWS) return;
    for (int col = x; *text != '\0' && col < SCREEN_COLUMNS; ++col, ++text) {
        if (col < 0) continue;
        screen.cells[y][col].ch = static_cast<uint8_t>(*text);
        screen.dirty[y] = true;
    }
}

void set_up_game_screen() {
    set_video_mode(COLOUR_TEXT_MODE);
    clear_screen();
    fill_rect(0, STATUS_ROW, 79, 1, CELL_STATUS);
    set_window(1, 1, 78, 23);
    go_to(1, 1);
}

void write_plain(const char* text) { host().write_plain(text != nullptr ? text : ""); }

void present_screen() {
    host().present(screen);
    for (bool& d : screen.dirty) d = false;
    screen.scrolls = 0;
}

void exit_with_message(const char* text) {
    present_screen();
    host().leave(text != nullptr ? text : "");
    std::abort();  // a host's leave() never returns
}

}  // namespace morvel
