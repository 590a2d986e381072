// A screen dump as text: the 80x25 cells in UTF-8, optionally their attributes, and the cursor.
#include <string>

#include "host/headless/headless.h"

namespace morvel {

std::string dump_screen(const Screen& shown, int number, const char* reason, bool attrs) {
    std::string out = "--- screen " + std::to_string(number) + " (" + reason + ") ---\n";
    for (const auto& row : shown.cells) {
        for (const Cell& cell : row) {
            char bytes[4];
            out.append(bytes, static_cast<size_t>(cp437_to_utf8(cell.ch, bytes)));
        }
        out += '\n';
    }
    if (attrs) {
        static const char HEX[] = "0123456789ABCDEF";
        for (const auto& row : shown.cells) {
            for (const Cell& cell : row) {
                out += HEX[cell.attr >> 4];
                out += HEX[cell.attr & 0xF];
            }
            out += '\n';
        }
    }
    out += "--- cursor at column " + std::to_string(shown.cursor_x) + ", row " + std::to_string(shown.cursor_y) + " ---\n";
    return out;
}

}  // namespace morvel
