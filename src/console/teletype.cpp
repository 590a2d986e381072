// The PC's teletype output into the cells, for the hosts that keep a screen of their own.
#include "console/console.h"
#include "console/host.h"

namespace morvel {

// Text goes straight into the target's cells, while x and y track the position and reach its
// cursor only at the end. A '\n' and a full row share next_row, which scrolls once past the
// bottom.
void teletype_write(Screen& target, const char* text, uint8_t attr) {
    if (text == nullptr) return;
    int x = target.cursor_x < 0 || target.cursor_x >= SCREEN_COLUMNS ? 0 : target.cursor_x;
    int y = target.cursor_y < 0 || target.cursor_y >= SCREEN_ROWS ? 0 : target.cursor_y;
    auto next_row = [&] {
        x = 0;
        if (++y < SCREEN_ROWS) return;
        y = SCREEN_ROWS - 1;
        for (int row = 1; row < SCREEN_ROWS; ++row)
            for (int column = 0; column < SCREEN_COLUMNS; ++column)
                target.cells[row - 1][column] = target.cells[row][column];
        for (Cell& cell : target.cells[y]) cell = Cell{0x20, 0x07};
        // Each row now holds other cells, so all must be redrawn.
        for (bool& dirty : target.dirty) dirty = true;
    };
    for (const char* p = text; *p != '\0'; ++p) {
        auto c = static_cast<uint8_t>(*p);
        if (c == '\n') {
            next_row();
        } else if (c == '\r') {
            x = 0;
        } else {
            target.cells[y][x] = Cell{c, attr};
            target.dirty[y] = true;
            // The wrap happens at once, so 80 characters from column 0 followed by '\n' leave an
            // empty row below them.
            if (++x >= SCREEN_COLUMNS) next_row();
        }
    }
    target.cursor_x = static_cast<int16_t>(x);
    target.cursor_y = static_cast<int16_t>(y);
}

}  // namespace morvel
