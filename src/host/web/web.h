// The web host: the game in a browser page. The cells are drawn by the raster onto the page's
// canvas and kept as text for screen readers; keys come from the page's key events and its
// on-screen keypad; files live in a directory kept in IndexedDB (the page sets it up before main).
#pragma once

#include <memory>

#include "console/host.h"

namespace morvel {

std::unique_ptr<Host> make_web_host();

}  // namespace morvel
