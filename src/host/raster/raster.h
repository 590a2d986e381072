// The raster: the console's 80x25 cells turned into pixels as a VGA card showed text mode 3.
// Cells are 9x16 dots in the VGA's own font, the screen 720x400 words of 0x00RRGGBB, row by
// row; the ninth column is blank except for the line-drawing codes 0xC0..0xDF, which repeat the
// eighth so that frames join; the sixteen colours of the PC palette; attribute bit 7 blinks the
// character; the cursor is the blinking underline. Only the cells that changed are drawn again.
// The picture can also be scaled into a window of any size, a rectangle at a time, so that a
// host puts only the changed cells on the screen. Plain C++ with no toolkit: the window hosts
// and the browser build show its pixels.
//
// The font is generated at build time (morvel-font-generator, with FreeType, from Debian's
// fonts-pc); src/host/raster/font.cmake says how, also for a cross build.
#pragma once

#include <cstdint>
#include <vector>

#include "console/console.h"

namespace morvel {

constexpr int CELL_WIDTH = 9;
constexpr int CELL_HEIGHT = 16;
constexpr int RASTER_WIDTH = SCREEN_COLUMNS * CELL_WIDTH;  // 720
constexpr int RASTER_HEIGHT = SCREEN_ROWS * CELL_HEIGHT;   // 400

// The sixteen text colours as 0x00RRGGBB (brown is 0xAA5500).
extern const uint32_t PC_PALETTE[16];

// The cursor's scan lines within a cell (the mode's default shape) and the blink timing: the
// card counts frames at 70 Hz, toggles the cursor every 8 frames and blinking text every 16.
constexpr int CURSOR_FIRST_LINE = 13;
constexpr int CURSOR_LAST_LINE = 14;
constexpr int FRAMES_PER_SECOND = 70;
constexpr int CURSOR_BLINK_FRAMES = 8;
constexpr int TEXT_BLINK_FRAMES = 16;

// The columns of one row that an update drew, first to last; none when first > last.
struct ColumnSpan {
    int16_t first = 0;
    int16_t last = -1;
};

// The pixels and what they show now. `drawn_rows` says which rows the last raster_update drew,
// so that a host copies only those stripes on, and `drawn_columns` which cells of each row;
// the first update draws them all.
struct Raster {
    std::vector<uint32_t> pixels = std::vector<uint32_t>(RASTER_WIDTH * RASTER_HEIGHT, 0);
    bool drawn_rows[SCREEN_ROWS] = {};
    ColumnSpan drawn_columns[SCREEN_ROWS] = {};
    Cell cells[SCREEN_ROWS][SCREEN_COLUMNS] = {};  // what the pixels show
    bool started = false;
    bool cursor_shown = false;
    bool text_shown = true;  // the blinking characters' phase
    int16_t cursor_x = 0;
    int16_t cursor_y = 0;
};

// Whether the cursor and the blinking characters are shown at a time in milliseconds (any
// steady clock; the phase is what matters).
bool cursor_phase_shown(uint32_t ms);
bool text_phase_shown(uint32_t ms);
// Milliseconds from `ms` until the next time either phase changes: how long a host may sleep
// before the picture must change by itself.
uint32_t ms_until_blink_change(uint32_t ms);

// Draws the cells of `shown` that changed in the rows marked dirty, and the cells that the
// cursor's move or a change of blink phase at `ms` touches; sets `drawn_rows` and
// `drawn_columns`. Never clears the screen's marks.
void raster_update(Raster& raster, const Screen& shown, uint32_t ms);
// Draws every cell (after the host lost its picture, or for a still image).
void raster_redraw(Raster& raster, const Screen& shown, uint32_t ms);

// A rectangle of a window's pixels.
struct PixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// Where the picture lies in a window and how large it is there; the rest of the window is
// black bars.
using Placement = PixelRect;

// In a window of width x height: the largest whole multiple of 720x400 that fits, centred (a
// window smaller than 720x400 gets the largest picture of the same shape).
Placement place_whole(int width, int height);
// The largest picture of the same shape at any scale, centred: the full screen.
Placement place_filling(int width, int height);

// The window's rectangle of the cells of `row` from column `first` to `last`: exactly the
// window pixels whose nearest dot of the picture lies in those cells.
PixelRect cells_in_window(const Placement& placement, int row, int first, int last);
// The window's rectangles of the cells the last update drew: one for each row's span, joined
// with the row above when they cover the same columns.
std::vector<PixelRect> drawn_areas(const Raster& raster, const Placement& placement);

// The picture's dot for each pixel column and line of a placement, for scaling.
struct Scaler {
    Placement placement;
    std::vector<uint16_t> dot_of_x;   // for x = placement.x ..
    std::vector<uint16_t> line_of_y;  // for y = placement.y ..
};
Scaler make_scaler(const Placement& placement);
// Writes the rectangle `area` of the window (in the window's coordinates) of the scaled picture
// into pixels of 0x00RRGGBB words, `out_area` its top left pixel and `pitch` words a line: each
// pixel the colour of its nearest dot. Pixels outside the placement are left as they are.
void scale_into(const Raster& raster, const Scaler& scaler, const PixelRect& area, uint32_t* out_area, int pitch);

}  // namespace morvel
