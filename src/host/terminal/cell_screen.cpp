// Drawing the cell grid with terminfo capabilities: glyphs, colours, the cursor and scrolls.
#include "host/terminal/cell_screen.h"

#include <cstdio>
#include <cstring>

#include "host/terminal/glyphs.h"

namespace morvel {

namespace {

// Unchanged cells between two changed ones are written through when there are at most this
// many and they need no change of attributes: fewer bytes than a cursor motion.
constexpr int WRITE_THROUGH_GAP = 4;
// A row's blank end is blanked with one erase when at least this many of its cells changed.
constexpr int ERASE_AT_LEAST = 4;

bool same_look(const palette::Look& a, const palette::Look& b) {
    return a.foreground == b.foreground && a.background == b.background && a.bold == b.bold && a.blink == b.blink &&
           a.reverse == b.reverse;
}

}  // namespace

void CellScreen::start(const terminfo::Capabilities& capabilities, bool utf8, int rows, int columns) {
    caps_ = capabilities;
    utf8_ = utf8;
    rows_ = rows;
    columns_ = columns;
    for (int attribute = 0; attribute < 256; ++attribute)
        looks_[attribute] = palette::look_for(static_cast<uint8_t>(attribute), caps_.colours);
    for (int ch = 0; ch < 256; ++ch) {
        if (utf8_) {
            char bytes[4];
            const int n = cp437_to_utf8(static_cast<uint8_t>(ch), bytes);
            glyphs_[ch].assign(bytes, static_cast<size_t>(n));
        } else {
            glyphs_[ch].assign(1, glyphs::ascii(static_cast<uint8_t>(ch)));
        }
        blank_[ch] = glyphs_[ch] == " ";
    }
    for (int colour = 0; colour < 16; ++colour)
        foregrounds_[colour] = colour < caps_.colours ? terminfo::with_parameters(caps_.setaf, colour) : "";
    for (int colour = 0; colour < 8; ++colour)
        backgrounds_[colour] = colour < caps_.colours ? terminfo::with_parameters(caps_.setab, colour) : "";
    forget_motions();
    lay_out();
    full_redraw_ = true;
}

void CellScreen::enter(std::string& out) {
    out += caps_.smcup;
    reset_pen(out);
    out += caps_.clear;
    at_y_ = at_x_ = -1;
    full_redraw_ = true;
}

void CellScreen::leave(std::string& out) {
    leave_now(out);
    at_y_ = at_x_ = -1;
    pen_known_ = false;
    pen_attribute_ = -1;
    full_redraw_ = true;
}

void CellScreen::leave_now(std::string& out) const {
    out += caps_.sgr0;
    out += caps_.cnorm;
    out += terminfo::with_parameters(caps_.cup, rows_ - 1, 0);
    out += caps_.rmcup;
}

bool CellScreen::top_row_blank() const {
    for (const Cell& cell : grid_[0]) {
        bool blank_glyph = cell.ch == ' ' || cell.ch == 0x00 || cell.ch == 0xFF;
        if (!blank_glyph || (cell.attr & 0x70) != 0) return false;
    }
    return true;
}

void CellScreen::lay_out() {
    const bool hide_top = rows_ == SCREEN_ROWS - 1 && top_row_blank();
    const int was_x = origin_x_, was_y = origin_y_;
    too_small_ = columns_ < SCREEN_COLUMNS || (rows_ < SCREEN_ROWS && !hide_top);
    origin_x_ = too_small_ ? 0 : (columns_ - SCREEN_COLUMNS) / 2;
    origin_y_ = too_small_ ? 0 : hide_top ? -1 : (rows_ - SCREEN_ROWS) / 2;
    if (origin_x_ != was_x || origin_y_ != was_y) forget_motions();
}

void CellScreen::forget_motions() {
    for (auto& row : motions_)
        for (std::string& motion : row) motion.clear();
    for (Region& r : regions_) r = Region{};
}

void CellScreen::show(const Screen& shown_screen, std::string& out) {
    std::memcpy(grid_, shown_screen.cells, sizeof grid_);
    cursor_x_ = shown_screen.cursor_x;
    cursor_y_ = shown_screen.cursor_y;

    if (rows_ == SCREEN_ROWS - 1) {
        // Row 0 is left out of a terminal of 24 rows only while it holds nothing to see.
        const bool was_small = too_small_;
        const int was_y = origin_y_;
        lay_out();
        if (too_small_ && !was_small) show_size_request(out);
        if (!too_small_ && (was_small || origin_y_ != was_y)) full_redraw_ = true;
    }
    if (too_small_) {
        full_redraw_ = true;
        return;
    }
    if (full_redraw_) {
        redraw_all(out);
        return;
    }
    if (shown_screen.scrolls > 0)
        scroll_shown(shown_screen.scroll_top, shown_screen.scroll_bottom, shown_screen.scrolls, out);
    for (int row = 0; row < SCREEN_ROWS; ++row)
        if (shown_screen.dirty[row]) draw_row(row, out);
    const int y = cursor_y_ + origin_y_;
    move_to(y < 0 ? 0 : y, cursor_x_ + origin_x_, out);
}

void CellScreen::resize(int rows, int columns, std::string& out) {
    rows_ = rows;
    columns_ = columns;
    redraw(out);
}

void CellScreen::redraw(std::string& out) {
    lay_out();
    if (too_small_) {
        show_size_request(out);
    } else {
        redraw_all(out);
    }
}

// One centred line in place of the game while the terminal is too small for it.
void CellScreen::show_size_request(std::string& out) {
    char text[96];
    std::snprintf(text, sizeof text, "Please make the terminal at least 80x%d (it is %dx%d now)",
                  top_row_blank() ? SCREEN_ROWS - 1 : SCREEN_ROWS, columns_, rows_);
    int length = static_cast<int>(std::strlen(text));
    if (length > columns_) length = columns_;
    reset_pen(out);
    out += caps_.clear;
    at_y_ = at_x_ = -1;
    move_to(rows_ / 2, (columns_ - length) / 2, out);
    out.append(text, static_cast<size_t>(length));
    at_y_ = at_x_ = -1;
    out += caps_.civis;
    full_redraw_ = true;
}

// Every cell drawn from the grid on a cleared terminal. Where the grid covers the terminal it
// is cleared in the colours of the grid's commonest blank, which then need not be written.
void CellScreen::redraw_all(std::string& out) {
    int blanks[256] = {};
    for (const auto& row : grid_)
        for (const Cell& cell : row)
            if (blank_[cell.ch]) ++blanks[cell.attr];
    int commonest = 0;
    for (int attribute = 1; attribute < 256; ++attribute)
        if (blanks[attribute] > blanks[commonest]) commonest = attribute;
    std::memset(known_, 0, sizeof known_);
    std::memset(row_known_, 0, sizeof row_known_);
    if (fills_terminal() && blanks_as(commonest)) {
        pen_for_blanks(commonest, out);
        out += caps_.clear;
        for (int row = 0; row < SCREEN_ROWS; ++row)
            if (row + origin_y_ >= 0) blank_row(row, 0, commonest);
    } else {
        reset_pen(out);
        out += caps_.clear;
    }
    at_y_ = at_x_ = -1;
    for (int row = 0; row < SCREEN_ROWS; ++row) draw_row(row, out);
    out += caps_.cnorm;
    const int y = cursor_y_ + origin_y_;
    move_to(y < 0 ? 0 : y, cursor_x_ + origin_x_, out);
    full_redraw_ = false;
}

// The window scrolled: the same rows scrolled on the terminal inside a scroll region, so that
// only the new bottom rows have to be written. Without a scroll region the rows are written
// again, as any changed row is.
void CellScreen::scroll_shown(int top, int bottom, int count, std::string& out) {
    const int height = bottom - top + 1;
    if (top < 0 || bottom >= SCREEN_ROWS || height < 2 || count >= height) return;
    if (caps_.csr.empty() || (caps_.ind.empty() && caps_.indn.empty())) return;
    const int first = top + origin_y_;
    const int last = bottom + origin_y_;
    if (first < 0 || last >= rows_) return;  // rows left out of the terminal are drawn, not scrolled
    // The blank rows that come in take the background in force: the window's blank where the
    // grid is as wide as the terminal (then they need not be written), else the terminal's own,
    // as beside a centred grid.
    const int blank = grid_[bottom][SCREEN_COLUMNS - 1].attr;
    const bool blanked = fills_width() && blank_[grid_[bottom][SCREEN_COLUMNS - 1].ch] && blanks_as(blank);
    if (blanked) {
        pen_for_blanks(blank, out);
    } else if (columns_ > SCREEN_COLUMNS) {
        reset_pen(out);
    }
    out += region(first, last);
    at_y_ = at_x_ = -1;  // setting the region moves the cursor
    move_to(last, origin_x_, out);
    if (caps_.indn.empty() || (count == 1 && !caps_.ind.empty())) {
        for (int i = 0; i < count; ++i) out += caps_.ind;
    } else {
        std::string& lines = scrolls_[count];
        if (lines.empty()) lines = terminfo::with_parameters(caps_.indn, count);
        out += lines;
    }
    out += region(0, rows_ - 1);
    at_y_ = at_x_ = -1;  // setting the region moves the cursor
    const size_t moved_rows = static_cast<size_t>(height - count);
    std::memmove(&shown_[top], &shown_[top + count], moved_rows * sizeof shown_[0]);
    std::memmove(&known_[top], &known_[top + count], moved_rows * sizeof known_[0]);
    std::memset(&known_[bottom - count + 1], 0, static_cast<size_t>(count) * sizeof known_[0]);
    std::memmove(&row_known_[top], &row_known_[top + count], moved_rows * sizeof row_known_[0]);
    std::memset(&row_known_[bottom - count + 1], 0, static_cast<size_t>(count) * sizeof row_known_[0]);
    if (blanked)
        for (int row = bottom - count + 1; row <= bottom; ++row) blank_row(row, 0, blank);
}

// The terminal's cells of the row from `from` on are known to be blanks in the colours of the
// attribute (the pen was set to it when they were blanked).
void CellScreen::blank_row(int row, int from, int attribute) {
    for (int col = from; col < SCREEN_COLUMNS; ++col) {
        shown_[row][col] = Cell{' ', static_cast<uint8_t>(attribute)};
        known_[row][col] = true;
    }
    if (from == 0) row_known_[row] = true;
}

// A blank shows only its background: blanks with the same background and reverse look alike.
bool CellScreen::looks_same(const Cell& a, const Cell& b) const {
    if (a.ch == b.ch && a.attr == b.attr) return true;
    if (!blank_[a.ch] || !blank_[b.ch]) return false;
    const palette::Look& x = looks_[a.attr];
    const palette::Look& y = looks_[b.attr];
    return x.background == y.background && x.reverse == y.reverse;
}

// Whether blanking with the pen set to the attribute leaves blanks that look like the
// attribute's: the terminal blanks in the background in force (or has no colours) and the
// attribute is not reverse video.
bool CellScreen::blanks_as(int attribute) const {
    return (caps_.back_colour_erase || caps_.colours == 0) && !looks_[attribute].reverse;
}

// The grid covers every cell of the terminal (80x25, or 80x24 without row 0).
bool CellScreen::fills_terminal() const {
    return fills_width() && ((rows_ == SCREEN_ROWS && origin_y_ == 0) || (rows_ == SCREEN_ROWS - 1 && origin_y_ == -1));
}

const std::string& CellScreen::region(int first, int last) {
    Region& r = regions_[first == 0 && last == rows_ - 1 ? 1 : 0];
    if (r.first != first || r.last != last) {
        r.first = first;
        r.last = last;
        r.bytes = terminfo::with_parameters(caps_.csr, first, last);
    }
    return r.bytes;
}

bool CellScreen::changed(int row, int col) const {
    return !known_[row][col] || !looks_same(shown_[row][col], grid_[row][col]);
}

// The changed cells of a row in runs; a run takes in short stretches of unchanged cells.
void CellScreen::draw_row(int row, std::string& out) {
    const int y = row + origin_y_;
    if (y < 0 || y >= rows_) return;
    // After a scroll every row of the window is marked: most are as the terminal shows them.
    if (row_known_[row] && std::memcmp(shown_[row], grid_[row], sizeof grid_[row]) == 0) return;
    // The terminal's last cell scrolls it when written, on a terminal that wraps at once.
    const bool last_cell_wraps =
        y == rows_ - 1 && origin_x_ + SCREEN_COLUMNS == columns_ && caps_.auto_margins && !caps_.late_wrap;
    // A row that ends in blanks of one look has them blanked at once, where that leaves them
    // looking right (the grid as wide as the terminal, for the blanking reaches its edge).
    int tail = SCREEN_COLUMNS;
    const Cell& last = grid_[row][SCREEN_COLUMNS - 1];
    if (!caps_.el.empty() && fills_width() && blank_[last.ch] && blanks_as(last.attr)) {
        while (tail > 0 && looks_same(grid_[row][tail - 1], last)) --tail;
        int changes = 0;
        for (int col = tail; col < SCREEN_COLUMNS; ++col) changes += changed(row, col) ? 1 : 0;
        if (changes < ERASE_AT_LEAST) tail = SCREEN_COLUMNS;
    }
    const int end = tail < SCREEN_COLUMNS ? tail : last_cell_wraps ? SCREEN_COLUMNS - 1 : SCREEN_COLUMNS;
    int col = 0;
    while (col < end) {
        if (!changed(row, col)) {
            shown_[row][col] = grid_[row][col];  // the same to see: kept as the grid has it
            ++col;
            continue;
        }
        int run_end = col + 1;
        for (int next = run_end; next < end && next - run_end < WRITE_THROUGH_GAP; ++next) {
            if (changed(row, next)) {
                run_end = next + 1;
            } else if (grid_[row][next].attr != grid_[row][run_end - 1].attr) {
                break;
            }
        }
        move_to(y, col + origin_x_, out);
        for (; col < run_end; ++col) put_cell(row, col, out);
    }
    if (tail < SCREEN_COLUMNS) {
        move_to(y, tail + origin_x_, out);
        pen_for_blanks(last.attr, out);
        out += caps_.el;
        blank_row(row, tail, last.attr);
    } else if (last_cell_wraps && changed(row, SCREEN_COLUMNS - 1)) {
        draw_last_cell(row, out);
    }
    for (int c = end; c < SCREEN_COLUMNS; ++c)
        if (!changed(row, c)) shown_[row][c] = grid_[row][c];
    row_known_[row] = !last_cell_wraps || known_[row][SCREEN_COLUMNS - 1];
}

// The last cell of a terminal that scrolls when it is written: the cell written one to the
// left and pushed into place by inserting a blank before it, then its left neighbour written
// again. Without insertion it is left as it is.
void CellScreen::draw_last_cell(int row, std::string& out) {
    const std::string insert = !caps_.ich1.empty() ? caps_.ich1 : terminfo::with_parameters(caps_.ich, 1);
    if (insert.empty()) return;
    const int y = row + origin_y_;
    const int x = origin_x_ + SCREEN_COLUMNS - 2;
    move_to(y, x, out);
    put_cell(row, SCREEN_COLUMNS - 1, out);
    move_to(y, x, out);
    out += insert;
    put_cell(row, SCREEN_COLUMNS - 2, out);
}

void CellScreen::move_to(int y, int x, std::string& out) {
    if (y == at_y_ && x == at_x_) return;
    const int row = y - origin_y_, col = x - origin_x_;
    if (row >= 0 && row < SCREEN_ROWS && col >= 0 && col < SCREEN_COLUMNS) {
        std::string& motion = motions_[row][col];
        if (motion.empty()) motion = terminfo::with_parameters(caps_.cup, y, x);
        out += motion;
    } else {
        out += terminfo::with_parameters(caps_.cup, y, x);
    }
    at_y_ = y;
    at_x_ = x;
}

// The grid's cell written where the cursor is; the cursor steps right (its place is not known
// after the last column).
void CellScreen::put_cell(int row, int col, std::string& out) {
    const Cell& cell = grid_[row][col];
    put_pen(cell.attr, out);
    out += glyphs_[cell.ch];
    shown_[row][col] = cell;
    known_[row][col] = true;
    if (at_x_ >= 0) ++at_x_;
    if (at_x_ >= columns_) at_y_ = at_x_ = -1;
}

void CellScreen::put_pen(int attribute, std::string& out) {
    if (attribute == pen_attribute_) return;
    set_pen(looks_[attribute], out);
    pen_attribute_ = attribute;
}

// Before blanking: what is blanked takes only the background in force, so the attributes are
// left as they are when that is already the attribute's.
void CellScreen::pen_for_blanks(int attribute, std::string& out) {
    if (pen_known_ && !pen_.reverse && pen_.background == looks_[attribute].background) return;
    put_pen(attribute, out);
}

// Attributes are sent only when they change; one that goes off needs them all reset.
void CellScreen::set_pen(const palette::Look& look, std::string& out) {
    if (pen_known_ && same_look(look, pen_)) return;
    if (!pen_known_ || (pen_.bold && !look.bold) || (pen_.blink && !look.blink) || (pen_.reverse && !look.reverse))
        reset_pen(out);
    if (look.bold && !pen_.bold) out += caps_.bold;
    if (look.blink && !pen_.blink) out += caps_.blink;
    if (look.reverse && !pen_.reverse) out += caps_.rev;
    if (look.foreground >= 0 && look.foreground != pen_.foreground) out += foregrounds_[look.foreground];
    if (look.background >= 0 && look.background != pen_.background) out += backgrounds_[look.background];
    pen_ = look;
}

void CellScreen::reset_pen(std::string& out) {
    out += caps_.sgr0;
    pen_ = palette::Look{};  // no attributes, the terminal's own colours
    pen_known_ = true;
    pen_attribute_ = -1;
}

}  // namespace morvel
