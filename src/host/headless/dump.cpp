// A screen dump as text: the 80x25 cells in UTF-8, optionally their attributes, and the cursor.
#include <string>

#include "host/headless/headless.h"

namespace morvel {

namespace {

// Renders a screen as text for the headless host. Both public functions build the same frame, a
// header line, rows and a cursor line, from the small helpers, which append to one string and keep
// no state. The whole dump writes all cell rows before any attribute row, while the changed-rows
// dump puts each row's attributes right under its cells.
std::string header(int number, const char* reason) {
    return "--- screen " + std::to_string(number) + " (" + reason + ") ---\n";
}

std::string cursor_line(const Screen& shown) {
    return "--- cursor at column " + std::to_string(shown.cursor_x) + ", row " + std::to_string(shown.cursor_y) +
           " ---\n";
}

void append_cells(std::string& out, const Cell (&row)[SCREEN_COLUMNS]) {
    for (const Cell& cell : row) {
        // The bytes carry no terminator that is relied on; the returned length decides how many
        // are appended.
        char bytes[4];
        out.append(bytes, static_cast<size_t>(cp437_to_utf8(cell.ch, bytes)));
    }
    out += '\n';
}

void append_attributes(std::string& out, const Cell (&row)[SCREEN_COLUMNS]) {
    static const char HEX[] = "0123456789ABCDEF";
    for (const Cell& cell : row) {
        // High half first: attribute 0x1F becomes "1F".
        out += HEX[cell.attr >> 4];
        out += HEX[cell.attr & 0xF];
    }
    out += '\n';
}

// Attributes count only when they are also printed, so without attrs a row that merely changed
// colour is left out.
bool row_differs(const Cell (&a)[SCREEN_COLUMNS], const Cell (&b)[SCREEN_COLUMNS], bool attrs) {
    for (int col = 0; col < SCREEN_COLUMNS; ++col)
        if (a[col].ch != b[col].ch || (attrs && a[col].attr != b[col].attr)) return true;
    return false;
}

// Two digits hold for rows 0 to 99: row 7 gives "07", row 24 gives "24".
std::string row_number(int row) {
    return std::string(1, static_cast<char>('0' + row / 10)) + static_cast<char>('0' + row % 10);
}

}  // namespace

// HeadlessHost also calls this with number 0, an empty reason and attrs on, and compares the
// strings to see whether the screen changed, so the text must depend on the arguments alone.
std::string dump_screen(const Screen& shown, int number, const char* reason, bool attrs) {
    std::string out = header(number, reason);
    for (const auto& row : shown.cells) append_cells(out, row);
    if (attrs)
        for (const auto& row : shown.cells) append_attributes(out, row);
    return out + cursor_line(shown);
}

std::string dump_changed_rows(const Screen& shown, const Screen& last, int number, const char* reason, bool attrs) {
    std::string out = header(number, reason);
    for (int row = 0; row < SCREEN_ROWS; ++row) {
        if (!row_differs(shown.cells[row], last.cells[row], attrs)) continue;
        out += row_number(row) + "|";
        append_cells(out, shown.cells[row]);
        if (attrs) {
            out += row_number(row) + ":";
            append_attributes(out, shown.cells[row]);
        }
    }
    return out + cursor_line(shown);
}

}  // namespace morvel
