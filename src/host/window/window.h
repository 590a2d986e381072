// The window host: the game in a window of its own over SDL2, the screen drawn by the raster,
// the PC keyboard's exact keys and the speaker's tones.
#pragma once

#include <memory>
#include <string>

#include "console/host.h"

namespace morvel {

struct WindowOptions {
    // For keyboards without a keypad: the arrows, Home, End, PgUp, PgDn and Ins walk as their
    // keypad twins. Off, the cursor block is the PC's, which the game ignores.
    bool arrows_walk = false;
};

// The window's own options on a command line (--arrows-walk); every other argument is left
// to the game.
WindowOptions read_window_options(int argc, char** argv);

// The host with its window open, or nullptr with the reason when there is no display to open
// it on. Without an audio device it stays silent.
std::unique_ptr<Host> make_window_host(std::string& reason, const WindowOptions& options = {});

}  // namespace morvel
