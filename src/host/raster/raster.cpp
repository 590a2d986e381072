// The raster's drawing: cells to pixels a row at a time, the blink phases and the cursor.
#include "host/raster/raster.h"

namespace morvel {

// The font's 256 glyphs of 16 rows, bit 7 the leftmost dot (generated at build time).
extern const uint8_t VGA_FONT[256][16];

const uint32_t PC_PALETTE[16] = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

namespace {

constexpr uint8_t LINE_DRAWING_FIRST = 0xC0;
constexpr uint8_t LINE_DRAWING_LAST = 0xDF;

uint64_t frame_at(uint32_t ms) { return uint64_t{ms} * FRAMES_PER_SECOND / 1000; }

// The first millisecond at which the frame count has reached `frame`.
uint64_t ms_of_frame(uint64_t frame) { return (frame * 1000 + FRAMES_PER_SECOND - 1) / FRAMES_PER_SECOND; }

bool in_screen(int16_t x, int16_t y) { return x >= 0 && x < SCREEN_COLUMNS && y >= 0 && y < SCREEN_ROWS; }

void draw_cell(uint32_t* origin, Cell cell, bool text_shown, bool cursor_here) {
    uint32_t fg = PC_PALETTE[cell.attr & 0x0F];
    uint32_t bg = PC_PALETTE[(cell.attr >> 4) & 0x07];
    uint32_t glyph_colour = (cell.attr & 0x80) != 0 && !text_shown ? bg : fg;
    bool ninth_repeats = cell.ch >= LINE_DRAWING_FIRST && cell.ch <= LINE_DRAWING_LAST;
    for (int line = 0; line < CELL_HEIGHT; ++line) {
        uint32_t* out = origin + line * RASTER_WIDTH;
        if (cursor_here && line >= CURSOR_FIRST_LINE && line <= CURSOR_LAST_LINE) {
            for (int dot = 0; dot < CELL_WIDTH; ++dot) out[dot] = fg;
            continue;
        }
        uint8_t bits = VGA_FONT[cell.ch][line];
        for (int dot = 0; dot < 8; ++dot) out[dot] = (bits & (0x80 >> dot)) != 0 ? glyph_colour : bg;
        out[8] = ninth_repeats && (bits & 0x01) != 0 ? glyph_colour : bg;
    }
}

void draw_row(Raster& raster, const Screen& shown, int row) {
    uint32_t* origin = raster.pixels.data() + row * CELL_HEIGHT * RASTER_WIDTH;
    bool cursor_row = raster.cursor_shown && raster.cursor_y == row;
    for (int column = 0; column < SCREEN_COLUMNS; ++column)
        draw_cell(origin + column * CELL_WIDTH, shown.cells[row][column], raster.text_shown,
                  cursor_row && raster.cursor_x == column);
    raster.drawn_rows[row] = true;
}

bool row_blinks(const Screen& shown, int row) {
    for (const Cell& cell : shown.cells[row])
        if ((cell.attr & 0x80) != 0) return true;
    return false;
}

// Draws the rows marked in `rows`, and those the cursor or the blink phases change, at `ms`.
void draw(Raster& raster, const Screen& shown, uint32_t ms, bool rows[SCREEN_ROWS]) {
    bool cursor_shown = cursor_phase_shown(ms) && in_screen(shown.cursor_x, shown.cursor_y);
    bool text_shown = text_phase_shown(ms);
    if (text_shown != raster.text_shown)
        for (int row = 0; row < SCREEN_ROWS; ++row) rows[row] = rows[row] || row_blinks(shown, row);
    bool cursor_changed =
        cursor_shown != raster.cursor_shown || shown.cursor_x != raster.cursor_x || shown.cursor_y != raster.cursor_y;
    if (cursor_changed) {
        if (raster.cursor_shown) rows[raster.cursor_y] = true;
        if (cursor_shown) rows[shown.cursor_y] = true;
    }
    raster.cursor_shown = cursor_shown;
    raster.text_shown = text_shown;
    raster.cursor_x = shown.cursor_x;
    raster.cursor_y = shown.cursor_y;
    raster.started = true;
    for (int row = 0; row < SCREEN_ROWS; ++row) {
        raster.drawn_rows[row] = false;
        if (rows[row]) draw_row(raster, shown, row);
    }
}

}  // namespace

bool cursor_phase_shown(uint32_t ms) { return (frame_at(ms) / CURSOR_BLINK_FRAMES) % 2 == 0; }

bool text_phase_shown(uint32_t ms) { return (frame_at(ms) / TEXT_BLINK_FRAMES) % 2 == 0; }

uint32_t ms_until_blink_change(uint32_t ms) {
    uint64_t next = (frame_at(ms) / CURSOR_BLINK_FRAMES + 1) * CURSOR_BLINK_FRAMES;
    uint64_t left = ms_of_frame(next) - ms;
    return left == 0 ? 1 : static_cast<uint32_t>(left);
}

void raster_update(Raster& raster, const Screen& shown, uint32_t ms) {
    bool rows[SCREEN_ROWS];
    for (int row = 0; row < SCREEN_ROWS; ++row) rows[row] = !raster.started || shown.dirty[row];
    draw(raster, shown, ms, rows);
}

void raster_redraw(Raster& raster, const Screen& shown, uint32_t ms) {
    bool rows[SCREEN_ROWS];
    for (bool& row : rows) row = true;
    draw(raster, shown, ms, rows);
}

}  // namespace morvel
