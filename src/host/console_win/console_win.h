// The Windows console host: the game in the console window it was started in (or the one Windows
// opened for it), on a screen buffer of 80x25 cells of its own, with the PC keyboard's exact keys
// from the console's input records.
#pragma once

#include <memory>
#include <string>

#include "console/host.h"

namespace morvel {

// The host, or nullptr with the reason when the program has no console.
std::unique_ptr<Host> make_console_host(std::string& reason);

// Called in main before the world is prepared: when the console window is the program's own (Windows opened it for a
// double-click) and the program ends with an error to read (the loader's message, a failed
// start), the window waits for a key before it closes with the program.
void hold_own_console_on_error();

}  // namespace morvel
