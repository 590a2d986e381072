// The raster: the console's 80x25 cells turned into pixels as a VGA card showed text mode 3.
// Cells are 9x16 dots in the VGA's own font, the screen 720x400 words of 0x00RRGGBB, row by
// row; the ninth column is blank except for the line-drawing codes 0xC0..0xDF, which repeat the
// eighth so that frames join; the sixteen colours of the PC palette; attribute bit 7 blinks the
// character; the cursor is the blinking underline. Only rows that changed are drawn again.
// Plain C++ with no toolkit: the window host and the browser build both show its pixels.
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

// The pixels and what they show now. `drawn_rows` says which rows the last raster_update drew,
// so that a host copies only those stripes on; the first update draws them all.
struct Raster {
    std::vector<uint32_t> pixels = std::vector<uint32_t>(RASTER_WIDTH * RASTER_HEIGHT, 0);
    bool drawn_rows[SCREEN_ROWS] = {};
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

// Draws the rows of `shown` that are marked dirty, and the rows that the cursor's move or a
// change of blink phase at `ms` touches; sets `drawn_rows`. Never clears the screen's marks.
void raster_update(Raster& raster, const Screen& shown, uint32_t ms);
// Draws every row (after the host lost its picture, or for a still image).
void raster_redraw(Raster& raster, const Screen& shown, uint32_t ms);

}  // namespace morvel
