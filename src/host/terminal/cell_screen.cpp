// Drawing the cell grid with ncursesw: glyphs, colours, the cursor and scrolls.
#include "host/terminal/cell_screen.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "host/terminal/glyphs.h"
#include "host/terminal/palette.h"
#include "host/terminal/signals.h"

// Last: its macros would clash with names above.
#include <curses.h>

namespace morvel {

void CellScreen::start(bool utf8) {
    utf8_ = utf8;
    if (has_colors()) {
        start_color();
        colours_ = COLORS;
    }
    idlok(stdscr, TRUE);
    scrollok(stdscr, FALSE);
    leaveok(stdscr, FALSE);
    lay_out();
    full_redraw_ = true;
    if (gather_fd_ < 0) {
        gather_fd_ = memfd_create("morvel-refresh", MFD_CLOEXEC);
        terminal_fd_ = gather_fd_ >= 0 ? fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 3) : -1;
        if (terminal_fd_ < 0 && gather_fd_ >= 0) {
            close(gather_fd_);
            gather_fd_ = -1;
        }
    }
    if (too_small_) show_size_request();
}

// wrefresh, its pieces written to the terminal at once: each write to a terminal wakes the
// program that shows it, and the update is seen when its last piece arrives.
void CellScreen::update_terminal() {
    if (gather_fd_ < 0 || dup2(gather_fd_, STDOUT_FILENO) < 0) {
        wrefresh(stdscr);
        return;
    }
    wrefresh(stdscr);
    // A way out that gave up on a terminal that does not read has sent the output nowhere.
    if (terminal_signals::output_dropped()) return;
    dup2(terminal_fd_, STDOUT_FILENO);
    const off_t length = lseek(gather_fd_, 0, SEEK_CUR);
    if (length <= 0) return;
    gathered_.resize(static_cast<size_t>(length));
    const ssize_t got = pread(gather_fd_, gathered_.data(), gathered_.size(), 0);
    lseek(gather_fd_, 0, SEEK_SET);
    for (size_t done = 0; got > 0 && done < static_cast<size_t>(got);) {
        const ssize_t n = write(STDOUT_FILENO, gathered_.data() + done, static_cast<size_t>(got) - done);
        if (n > 0) {
            done += static_cast<size_t>(n);
        } else if (n < 0 && errno != EINTR) {
            return;
        }
    }
}

bool CellScreen::top_row_blank() const {
    for (const Cell& cell : grid_[0]) {
        bool blank_glyph = cell.ch == ' ' || cell.ch == 0x00 || cell.ch == 0xFF;
        if (!blank_glyph || (cell.attr & 0x70) != 0) return false;
    }
    return true;
}

void CellScreen::lay_out() {
    const bool hide_top = LINES == SCREEN_ROWS - 1 && top_row_blank();
    too_small_ = COLS < SCREEN_COLUMNS || (LINES < SCREEN_ROWS && !hide_top);
    origin_x_ = too_small_ ? 0 : (COLS - SCREEN_COLUMNS) / 2;
    origin_y_ = too_small_ ? 0 : hide_top ? -1 : (LINES - SCREEN_ROWS) / 2;
}

void CellScreen::show(const Screen& shown_screen) {
    std::memcpy(grid_, shown_screen.cells, sizeof grid_);
    cursor_x_ = shown_screen.cursor_x;
    cursor_y_ = shown_screen.cursor_y;
    const bool* dirty = shown_screen.dirty;
    int scrolls = shown_screen.scrolls;

    if (LINES == SCREEN_ROWS - 1) {
        // Row 0 is left out of a terminal of 24 rows only while it holds nothing to see.
        const bool was_small = too_small_;
        const int was_y = origin_y_;
        lay_out();
        if (too_small_ && !was_small) show_size_request();
        if (!too_small_ && (was_small || origin_y_ != was_y)) full_redraw_ = true;
    }
    if (too_small_) {
        full_redraw_ = true;
        return;
    }
    if (full_redraw_) {
        redraw_all();
        return;
    }
    if (scrolls > 0) scroll_shown(shown_screen.scroll_top, shown_screen.scroll_bottom, scrolls);
    for (int row = 0; row < SCREEN_ROWS; ++row)
        if (dirty[row]) draw_row(row);
    move_cursor();
    update_terminal();
}

void CellScreen::move_cursor() {
    int y = cursor_y_ + origin_y_;
    wmove(stdscr, y < 0 ? 0 : y, cursor_x_ + origin_x_);
}

void CellScreen::resized() {
    lay_out();
    if (too_small_) {
        show_size_request();
    } else {
        redraw_all();
    }
}

// One centred line in place of the game while the terminal is too small for it.
void CellScreen::show_size_request() {
    char text[96];
    std::snprintf(text, sizeof text, "Please make the terminal at least 80x%d (it is %dx%d now)",
                  top_row_blank() ? SCREEN_ROWS - 1 : SCREEN_ROWS, COLS, LINES);
    int length = static_cast<int>(std::strlen(text));
    if (length > COLS) length = COLS;
    werase(stdscr);
    wattrset(stdscr, A_NORMAL);
    mvwaddnstr(stdscr, LINES / 2, (COLS - length) / 2, text, length);
    curs_set(0);
    wrefresh(stdscr);
    full_redraw_ = true;
}

// Every cell drawn from the grid, the terminal repainted in full.
void CellScreen::redraw_all() {
    wclear(stdscr);
    for (int row = 0; row < SCREEN_ROWS; ++row) {
        for (int col = 0; col < SCREEN_COLUMNS; ++col) known_[row][col] = false;
        draw_row(row);
    }
    curs_set(1);
    move_cursor();
    update_terminal();
    full_redraw_ = false;
}

// The window scrolled: the same rows scrolled on the terminal, so that only the new bottom row
// has to be written.
void CellScreen::scroll_shown(int top, int bottom, int count) {
    int height = bottom - top + 1;
    if (top < 0 || bottom >= SCREEN_ROWS || height < 2 || count >= height) return;
    if (top + origin_y_ < 0) return;  // rows left out of the terminal are drawn, not scrolled
    wsetscrreg(stdscr, top + origin_y_, bottom + origin_y_);
    scrollok(stdscr, TRUE);
    wscrl(stdscr, count);
    scrollok(stdscr, FALSE);
    wsetscrreg(stdscr, 0, LINES - 1);
    const size_t moved_rows = static_cast<size_t>(height - count);
    std::memmove(&shown_[top], &shown_[top + count], moved_rows * sizeof shown_[0]);
    std::memmove(&known_[top], &known_[top + count], moved_rows * sizeof known_[0]);
    for (int row = bottom - count + 1; row <= bottom; ++row) {
        for (Cell& cell : shown_[row]) cell = Cell{};
        for (bool& known : known_[row]) known = false;
    }
}

// A row counts as the same when every cell was drawn and none changed.
bool CellScreen::row_unchanged(int row) const {
    for (bool known : known_[row])
        if (!known) return false;
    return std::memcmp(shown_[row], grid_[row], sizeof grid_[row]) == 0;
}

void CellScreen::draw_row(int row) {
    if (row_unchanged(row)) return;  // after a scroll, all but the new row
    for (int col = 0; col < SCREEN_COLUMNS; ++col) {
        const Cell& cell = grid_[row][col];
        if (known_[row][col] && shown_[row][col].ch == cell.ch && shown_[row][col].attr == cell.attr) continue;
        draw_cell(row, col, cell);
        shown_[row][col] = cell;
        known_[row][col] = true;
    }
}

void CellScreen::draw_cell(int row, int col, const Cell& cell) {
    const int y = row + origin_y_;
    const int x = col + origin_x_;
    if (y < 0 || y >= LINES || x >= COLS) return;
    palette::Look look = palette::look_for(cell.attr, colours_);
    attr_t attributes = A_NORMAL;
    if (look.bold) attributes |= A_BOLD;
    if (look.blink) attributes |= A_BLINK;
    if (look.reverse) attributes |= A_REVERSE;
    short pair = look.foreground >= 0 ? pair_for(look.foreground, look.background) : 0;
    if (utf8_) {
        wchar_t text[2] = {static_cast<wchar_t>(cp437_to_unicode(cell.ch)), L'\0'};
        cchar_t c;
        setcchar(&c, text, attributes, pair, nullptr);
        mvwadd_wch(stdscr, y, x, &c);
    } else {
        auto ch = static_cast<chtype>(static_cast<unsigned char>(glyphs::ascii(cell.ch)));
        mvwaddch(stdscr, y, x, ch | attributes | static_cast<chtype>(COLOR_PAIR(pair)));
    }
}

// Colour pairs are made as the screen first needs them.
short CellScreen::pair_for(int foreground, int background) {
    if (foreground < 0 || foreground > 15 || background < 0 || background > 7) return 0;
    short& pair = pairs_[foreground][background];
    if (pair == 0 && next_pair_ < COLOR_PAIRS && next_pair_ < 256) {
        pair = static_cast<short>(next_pair_++);
        init_pair(pair, static_cast<short>(foreground), static_cast<short>(background));
    }
    return pair;
}

}  // namespace morvel
