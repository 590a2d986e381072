// Pieces shared by the console's own files: cell writes that stay inside the grid, the line
// advance, the hardware cursor and the wait for a key with the clock running.
#pragma once

#include <cstdint>

#include "console/console.h"

namespace morvel::console_detail {

// Writes one cell; positions outside the 80x25 grid are left alone.
void set_cell(int x, int y, uint8_t ch, uint8_t attr);
// Moves the hardware cursor (kept inside the grid).
void move_cursor(int x, int y);
// Column to the window's left, next row; scrolls the window at its bottom. True when it scrolled.
bool line_advance();
// Waits until a key is waiting, drawing the clock on the status row once a second.
void wait_with_clock();
// The host asked the program to end: run the quit action, or leave without a message.
[[noreturn]] void quit_now();

}  // namespace morvel::console_detail
