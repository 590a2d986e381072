// The window host: the game in a window of its own over SDL2, the screen drawn by the raster,
// the PC keyboard's exact keys and the speaker's tones.
#pragma once

#include <memory>
#include <string>

#include "console/host.h"

namespace morvel {

// The host with its window open, or nullptr with the reason when there is no display to open
// it on. Without an audio device it stays silent.
std::unique_ptr<Host> make_window_host(std::string& reason);

}  // namespace morvel
