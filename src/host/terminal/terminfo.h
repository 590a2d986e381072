// The terminal's terminfo description, for what is written outside ncurses' screen: the
// message at the end and the check at start that the terminal can be used.
#pragma once

#include <string>

namespace morvel::terminfo {

// Loads the description for TERM, writing nothing; false with a reason when it cannot.
bool load(std::string& reason);
// False for a terminal that cannot move its cursor to a cell (TERM=dumb and its like).
bool can_address_cursor();
// Frees the description load() made, once ncurses has loaded its own.
void release_loaded();

// Sequences for the current description ("" where the terminal has none).
std::string light_blue();
std::string normal();
std::string clear();

}  // namespace morvel::terminfo
