// The terminal host: the game on the terminal of standard input and output, drawn with
// terminfo capabilities, keys through the key decoder.
#pragma once

#include <memory>
#include <string>

#include "console/host.h"

namespace morvel {

// The host for the terminal on standard input and output, or nullptr with the reason when
// they are not a terminal that can be used.
std::unique_ptr<Host> make_terminal_host(std::string& reason);

}  // namespace morvel
