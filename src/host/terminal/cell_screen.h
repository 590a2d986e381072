// The 80x25 cell grid drawn on the terminal with ncursesw: only the cells that changed, the
// window's scrolls done by the terminal, the whole grid again after a resize or suspend, and the
// request for a larger terminal while it is too small. A larger terminal shows the grid in its
// middle; one of 24 rows shows rows 1 to 24, while row 0 stays blank (as the game leaves it).
#pragma once

#include <vector>

#include "console/console.h"

namespace morvel {

class CellScreen {
public:
    // After ncurses has started: colours and the terminal's size.
    void start(bool utf8);
    // Takes the grid, the cursor, the dirty rows and the scrolls of a present; draws what
    // changed (everything, when a full redraw is due).
    void show(const Screen& shown_screen);
    // The terminal's size changed: the request while it is too small, else everything again.
    void resized();
    // Everything is drawn anew at the next show (after the terminal was given back a while).
    void redraw_later() { full_redraw_ = true; }
    bool too_small() const { return too_small_; }

private:
    void update_terminal();
    // Where the grid stands on the terminal and whether it fits, for the terminal's size now.
    void lay_out();
    bool top_row_blank() const;
    void move_cursor();
    void redraw_all();
    void show_size_request();
    void scroll_shown(int top, int bottom, int count);
    bool row_unchanged(int row) const;
    void draw_row(int row);
    void draw_cell(int row, int col, const Cell& cell);
    short pair_for(int foreground, int background);

    bool utf8_ = true;
    bool too_small_ = false;
    bool full_redraw_ = true;
    int colours_ = 0;
    short pairs_[16][8] = {};
    int next_pair_ = 1;
    Cell grid_[SCREEN_ROWS][SCREEN_COLUMNS];
    Cell shown_[SCREEN_ROWS][SCREEN_COLUMNS];
    bool known_[SCREEN_ROWS][SCREEN_COLUMNS] = {};
    int cursor_x_ = 0;
    int cursor_y_ = 0;
    // ncurses writes one refresh in several pieces; they are gathered in a memory file and
    // reach the terminal as one write (-1: written as ncurses writes them).
    int gather_fd_ = -1;
    int terminal_fd_ = -1;
    std::vector<char> gathered_;
    int origin_x_ = 0;  // the terminal's column and row of the grid's cell (0, 0)
    int origin_y_ = 0;
};

}  // namespace morvel
