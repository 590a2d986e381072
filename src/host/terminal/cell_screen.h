// The 80x25 cell grid drawn on a terminal with its terminfo capabilities, as bytes to write:
// the host keeps its own picture of what the terminal shows (the cells, the cursor, the
// attributes in force), so that an update costs what it changes. Changed cells go in runs,
// each placed with one cursor motion; the window's scrolls are done by the terminal's scroll
// region where it has one; after a resize or a suspend everything is drawn anew, or the request
// for a larger terminal while it is too small. A larger terminal shows the grid in its middle;
// one of 24 rows shows rows 1 to 24, while row 0 stays blank (as the game leaves it).
#pragma once

#include <string>

#include "console/console.h"
#include "host/terminal/palette.h"
#include "host/terminal/terminfo.h"

namespace morvel {

class CellScreen {
public:
    // The terminal's capabilities, whether it takes UTF-8, and its size (rows, columns).
    void start(const terminfo::Capabilities& capabilities, bool utf8, int rows, int columns);
    // Each of these appends what the terminal needs to `out`.
    // Taking the screen: the full-screen mode entered and the terminal cleared; everything is
    // drawn at the next show.
    void enter(std::string& out);
    // Takes the grid, the cursor, the dirty rows and the scrolls of a present; draws what
    // changed (everything, when a full redraw is due).
    void show(const Screen& shown_screen, std::string& out);
    // The terminal's size changed: the request while it is too small, else everything again.
    void resize(int rows, int columns, std::string& out);
    // Everything drawn anew from the last grid shown (the terminal was given back a while).
    void redraw(std::string& out);
    // Giving the terminal back: attributes normal, the cursor shown at the bottom left, the
    // full-screen mode left. The picture is forgotten: everything is drawn after enter().
    void leave(std::string& out);
    // The bytes of leave() without touching the picture, for a way out that cannot keep it.
    void leave_now(std::string& out) const;
    bool too_small() const { return too_small_; }

private:
    // Where the grid stands on the terminal and whether it fits, for the terminal's size now.
    void lay_out();
    bool top_row_blank() const;
    void redraw_all(std::string& out);
    void show_size_request(std::string& out);
    void scroll_shown(int top, int bottom, int count, std::string& out);
    void draw_row(int row, std::string& out);
    void draw_last_cell(int row, std::string& out);
    bool changed(int row, int col) const;
    bool looks_same(const Cell& a, const Cell& b) const;
    bool blanks_as(int attribute) const;
    bool fills_width() const { return origin_x_ == 0 && columns_ == SCREEN_COLUMNS; }
    bool fills_terminal() const;
    void blank_row(int row, int from, int attribute);
    void move_to(int y, int x, std::string& out);
    const std::string& region(int first, int last);
    void forget_motions();
    void put_cell(int row, int col, std::string& out);
    void put_pen(int attribute, std::string& out);
    void pen_for_blanks(int attribute, std::string& out);
    void set_pen(const palette::Look& look, std::string& out);
    void reset_pen(std::string& out);

    terminfo::Capabilities caps_;
    bool utf8_ = true;
    int rows_ = SCREEN_ROWS;
    int columns_ = SCREEN_COLUMNS;
    bool too_small_ = false;
    bool full_redraw_ = true;
    // What each attribute byte and each character is on this terminal, worked out once.
    palette::Look looks_[256];
    std::string glyphs_[256];
    bool blank_[256] = {};  // the character shows as a blank
    std::string foregrounds_[16];
    std::string backgrounds_[8];
    // The cursor motions to the grid's cells, filled in as first needed for the layout now, and
    // the last two scroll regions set (the window's and the whole terminal's).
    std::string motions_[SCREEN_ROWS][SCREEN_COLUMNS];
    struct Region {
        int first = -1, last = -1;
        std::string bytes;
    };
    Region regions_[2];
    std::string scrolls_[SCREEN_ROWS];  // indn for each count of lines

    Cell grid_[SCREEN_ROWS][SCREEN_COLUMNS];
    int cursor_x_ = 0;
    int cursor_y_ = 0;
    // The terminal's picture: the cells (known_ false where it is not known), the cursor
    // (-1: not known) and the attributes in force.
    Cell shown_[SCREEN_ROWS][SCREEN_COLUMNS];
    bool known_[SCREEN_ROWS][SCREEN_COLUMNS] = {};
    bool row_known_[SCREEN_ROWS] = {};  // every cell of the row known
    int at_y_ = -1;
    int at_x_ = -1;
    palette::Look pen_;
    bool pen_known_ = false;
    int pen_attribute_ = -1;  // the attribute byte whose look is in force, -1: another

    int origin_x_ = 0;  // the terminal's column and row of the grid's cell (0, 0)
    int origin_y_ = 0;
};

}  // namespace morvel
