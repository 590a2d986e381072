// The raster's drawing: cells to pixels a row at a time, the blink phases and the cursor.
#include "host/raster/raster.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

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

// The count is widened to 64 bits because ms times 70 passes 32 bits after about 17 hours. It
// rounds down: 114 ms is frame 7, 115 ms is frame 8.
uint64_t frame_at(uint32_t ms) { return uint64_t{ms} * FRAMES_PER_SECOND / 1000; }

// The first millisecond at which the frame count has reached `frame`.
uint64_t ms_of_frame(uint64_t frame) { return (frame * 1000 + FRAMES_PER_SECOND - 1) / FRAMES_PER_SECOND; }

bool in_screen(int16_t x, int16_t y) { return x >= 0 && x < SCREEN_COLUMNS && y >= 0 && y < SCREEN_ROWS; }

// Paints all 9x16 dots, foreground and background, so whatever the cell showed before needs no
// erasing.
void draw_cell(uint32_t* origin, Cell cell, bool text_shown, bool cursor_here) {
    uint32_t fg = PC_PALETTE[cell.attr & 0x0F];
    // Only three bits choose the background, since bit 7 of the attribute is the blink;
    // backgrounds come from the first eight colours.
    uint32_t bg = PC_PALETTE[(cell.attr >> 4) & 0x07];
    // In the hidden phase the glyph is painted in the background colour, which leaves the cell
    // blank but still drawn.
    uint32_t glyph_colour = (cell.attr & 0x80) != 0 && !text_shown ? bg : fg;
    bool ninth_repeats = cell.ch >= LINE_DRAWING_FIRST && cell.ch <= LINE_DRAWING_LAST;
    for (int line = 0; line < CELL_HEIGHT; ++line) {
        uint32_t* out = origin + line * RASTER_WIDTH;
        // The cursor replaces the glyph on its lines across all nine dots, and in the foreground
        // even while blinking text is hidden.
        if (cursor_here && line >= CURSOR_FIRST_LINE && line <= CURSOR_LAST_LINE) {
            for (int dot = 0; dot < CELL_WIDTH; ++dot) out[dot] = fg;
            continue;
        }
        uint8_t bits = VGA_FONT[cell.ch][line];
        for (int dot = 0; dot < 8; ++dot) out[dot] = (bits & (0x80 >> dot)) != 0 ? glyph_colour : bg;
        out[8] = ninth_repeats && (bits & 0x01) != 0 ? glyph_colour : bg;
    }
}

bool same_cell(Cell a, Cell b) { return a.ch == b.ch && a.attr == b.attr; }

bool blinks(Cell cell) { return (cell.attr & 0x80) != 0; }

// Draws the cells that must change at `ms`: in the rows marked in `rows` those that differ from
// what the pixels show (every cell where `all`), blinking cells when their phase changed, and
// the cells the cursor leaves and enters.
void draw(Raster& raster, const Screen& shown, uint32_t ms, const bool rows[SCREEN_ROWS], bool all) {
    // A cursor outside the grid counts as hidden, so no cell is looked up for it.
    bool cursor_shown = cursor_phase_shown(ms) && in_screen(shown.cursor_x, shown.cursor_y);
    bool text_shown = text_phase_shown(ms);
    bool phase_changed = text_shown != raster.text_shown;
    bool cursor_changed =
        cursor_shown != raster.cursor_shown || shown.cursor_x != raster.cursor_x || shown.cursor_y != raster.cursor_y;
    // The old cell needs repainting only if the cursor was painted there; a move during the hidden
    // phase redraws nothing.
    bool old_cursor = cursor_changed && raster.cursor_shown;
    bool new_cursor = cursor_changed && cursor_shown;
    // The old place is taken before the raster's fields are overwritten below, or the cell the
    // cursor left would keep its underline.
    int16_t old_x = raster.cursor_x, old_y = raster.cursor_y;
    raster.cursor_shown = cursor_shown;
    raster.text_shown = text_shown;
    raster.cursor_x = shown.cursor_x;
    raster.cursor_y = shown.cursor_y;
    raster.started = true;
    for (int row = 0; row < SCREEN_ROWS; ++row) {
        ColumnSpan& span = raster.drawn_columns[row];
        // Each call starts with empty spans, so they describe this draw alone and a host must use
        // them before the next one.
        span = ColumnSpan{};
        uint32_t* origin = raster.pixels.data() + row * CELL_HEIGHT * RASTER_WIDTH;
        for (int column = 0; column < SCREEN_COLUMNS; ++column) {
            Cell cell = shown.cells[row][column];
            Cell& drawn = raster.cells[row][column];
            // A changed character counts only in a marked row, but the blink and cursor tests
            // apply to every row, as the phase can change with no row marked.
            bool redraw = all || (rows[row] && !same_cell(cell, drawn)) || (phase_changed && blinks(cell)) ||
                          (old_cursor && old_x == column && old_y == row) ||
                          (new_cursor && shown.cursor_x == column && shown.cursor_y == row);
            if (!redraw) continue;
            bool cursor_here = cursor_shown && shown.cursor_x == column && shown.cursor_y == row;
            draw_cell(origin + column * CELL_WIDTH, cell, text_shown, cursor_here);
            drawn = cell;
            // The span runs from the first to the last drawn cell and takes in untouched ones
            // between: drawing columns 3 and 40 gives 3..40.
            if (span.first > span.last) span.first = static_cast<int16_t>(column);
            span.last = static_cast<int16_t>(column);
        }
        raster.drawn_rows[row] = span.first <= span.last;
    }
}

// The first pixel of the window, counted from the placement's edge, whose nearest dot is `dot`
// or beyond, for a picture of `dots` dots shown over `pixels` pixels.
int first_pixel_of(int dot, int dots, int pixels) {
    // Division rounded up, the inverse of the rounding down in make_scaler; the two must stay
    // matched. With 720 dots over 1000 pixels, dot 9 starts at pixel 13: pixel 12 maps to dot 8,
    // pixel 13 to dot 9.
    return static_cast<int>((int64_t{dot} * pixels + dots - 1) / dots);
}

}  // namespace

// Shown in frames 0 to 7 and hidden in 8 to 15, so hidden from 115 ms until 229 ms.
bool cursor_phase_shown(uint32_t ms) { return (frame_at(ms) / CURSOR_BLINK_FRAMES) % 2 == 0; }

bool text_phase_shown(uint32_t ms) { return (frame_at(ms) / TEXT_BLINK_FRAMES) % 2 == 0; }

uint32_t ms_until_blink_change(uint32_t ms) {
    // Looking for the next cursor change is enough for both phases, because 16 text frames are a
    // multiple of 8 cursor frames. At 0 ms the next change is frame 8, 115 ms away.
    uint64_t next = (frame_at(ms) / CURSOR_BLINK_FRAMES + 1) * CURSOR_BLINK_FRAMES;
    uint64_t left = ms_of_frame(next) - ms;
    return left == 0 ? 1 : static_cast<uint32_t>(left);
}

void raster_update(Raster& raster, const Screen& shown, uint32_t ms) {
    draw(raster, shown, ms, shown.dirty, !raster.started);
}

void raster_redraw(Raster& raster, const Screen& shown, uint32_t ms) { draw(raster, shown, ms, shown.dirty, true); }

Placement place_filling(int width, int height) {
    // An empty window gets an empty placement, for which make_scaler builds empty tables without
    // dividing by zero.
    if (width <= 0 || height <= 0) return Placement{0, 0, 0, 0};
    Placement p;
    // Compares the two shapes by cross-multiplying, without fractions. For 1920x1080, 768000 <=
    // 777600, so the width limits: the picture is 1920x1066 with y = 7.
    if (int64_t{width} * RASTER_HEIGHT <= int64_t{height} * RASTER_WIDTH) {
        p.width = width;
        p.height = std::max(1, static_cast<int>(int64_t{width} * RASTER_HEIGHT / RASTER_WIDTH));
    } else {
        p.height = height;
        p.width = std::max(1, static_cast<int>(int64_t{height} * RASTER_WIDTH / RASTER_HEIGHT));
    }
    p.x = (width - p.width) / 2;
    p.y = (height - p.height) / 2;
    return p;
}

Placement place_whole(int width, int height) {
    // 1920x1080 gives factor 2, a 1440x800 picture at 240, 140.
    int factor = std::min(width / RASTER_WIDTH, height / RASTER_HEIGHT);
    if (factor < 1) return place_filling(width, height);
    Placement p{0, 0, RASTER_WIDTH * factor, RASTER_HEIGHT * factor};
    p.x = (width - p.width) / 2;
    p.y = (height - p.height) / 2;
    return p;
}

PixelRect cells_in_window(const Placement& placement, int row, int first, int last) {
    int left = first_pixel_of(first * CELL_WIDTH, RASTER_WIDTH, placement.width);
    // The right and bottom edges are where the next cell starts, so neighbouring cells meet with
    // no gap or overlap at any scale. In a very small picture a cell can come out empty.
    int right = first_pixel_of((last + 1) * CELL_WIDTH, RASTER_WIDTH, placement.width);
    int top = first_pixel_of(row * CELL_HEIGHT, RASTER_HEIGHT, placement.height);
    int bottom = first_pixel_of((row + 1) * CELL_HEIGHT, RASTER_HEIGHT, placement.height);
    return PixelRect{placement.x + left, placement.y + top, right - left, bottom - top};
}

std::vector<PixelRect> drawn_areas(const Raster& raster, const Placement& placement) {
    std::vector<PixelRect> areas;
    const ColumnSpan* above = nullptr;
    for (int row = 0; row < SCREEN_ROWS; ++row) {
        const ColumnSpan& span = raster.drawn_columns[row];
        if (span.first > span.last) {
            above = nullptr;
            continue;
        }
        PixelRect area = cells_in_window(placement, row, span.first, span.last);
        if (above != nullptr && above->first == span.first && above->last == span.last)
            areas.back().height += area.height;
        else if (area.width > 0 && area.height > 0)
            areas.push_back(area);
        // Set only when this row has a visible rectangle, so that a join always finds the row
        // above at the back of the list.
        above = area.width > 0 && area.height > 0 ? &span : nullptr;
    }
    return areas;
}

// The tables are counted from the placement's corner and hold for that placement only; a new
// placement needs a new scaler.
Scaler make_scaler(const Placement& placement) {
    Scaler scaler{placement, {}, {}};
    for (int x = 0; x < placement.width; ++x)
        scaler.dot_of_x.push_back(static_cast<uint16_t>(int64_t{x} * RASTER_WIDTH / placement.width));
    for (int y = 0; y < placement.height; ++y)
        scaler.line_of_y.push_back(static_cast<uint16_t>(int64_t{y} * RASTER_HEIGHT / placement.height));
    return scaler;
}

void scale_into(const Raster& raster, const Scaler& scaler, const PixelRect& area, uint32_t* out_area, int pitch) {
    const Placement& p = scaler.placement;
    int left = std::max(area.x, p.x), right = std::min(area.x + area.width, p.x + p.width);
    int top = std::max(area.y, p.y), bottom = std::min(area.y + area.height, p.y + p.height);
    if (left >= right || top >= bottom) return;
    size_t width = static_cast<size_t>(right - left);
    // Skips the table entries left of the clipped area.
    const uint16_t* dots = scaler.dot_of_x.data() + (left - p.x);
    int previous_line = -1;
    const uint32_t* previous = nullptr;
    for (int y = top; y < bottom; ++y) {
        // The offset is from the corner of the unclipped area, because that is what out_area
        // points to.
        uint32_t* out = out_area + static_cast<ptrdiff_t>(y - area.y) * pitch + (left - area.x);
        int line = scaler.line_of_y[static_cast<size_t>(y - p.y)];
        // When enlarging, neighbouring window lines often share a picture line; at factor 2 about
        // half are plain copies. Starting from -1 makes the first line always be scaled.
        if (line == previous_line) {
            // A line of the picture shown again below itself: a copy of the one just written.
            std::memcpy(out, previous, width * sizeof(uint32_t));
            continue;
        }
        const uint32_t* in = raster.pixels.data() + static_cast<size_t>(line) * RASTER_WIDTH;
        for (size_t x = 0; x < width; ++x) out[x] = in[dots[x]];
        previous_line = line;
        previous = out;
    }
}

}  // namespace morvel
