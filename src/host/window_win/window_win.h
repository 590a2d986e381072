// The Win32 window host: the game in a window of its own on Windows, with no toolkit: the
// raster's picture drawn with GDI, the PC keyboard's exact keys from the window's key messages,
// the speaker's square waves through waveOut.
#pragma once

#include <memory>
#include <string>

#include "console/host.h"

namespace morvel {

// The host with its window open, or nullptr with the reason. Without a sound device it stays
// silent. With arrows_walk (for keyboards without a keypad) the arrows, Home, End, PgUp, PgDn
// and Ins walk as their keypad twins; without it the cursor block is the PC's, which the game
// ignores.
std::unique_ptr<Host> make_win32_window_host(std::string& reason, bool arrows_walk = false);

// A window program has no console of its own: --help and --version typed in one are answered
// there (unless the output is redirected). Let go of it before the game starts, so that the
// console's Ctrl-C is not the window's.
void answer_in_starting_console();
void leave_starting_console();

}  // namespace morvel
