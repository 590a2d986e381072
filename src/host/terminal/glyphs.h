// Code page 437 on a terminal: ASCII stand-ins for terminals without UTF-8, typed Unicode back
// to code page 437, and the game's texts as the terminal's bytes. The Unicode glyphs
// themselves are the console's (cp437_to_unicode).
#pragma once

#include <cstdint>
#include <string>

namespace morvel::glyphs {

// A printable ASCII character standing in for a cell character.
char ascii(uint8_t ch);
// A text of the game (code page 437) for the terminal: UTF-8, or ASCII stand-ins. Newlines and
// tabs stay as they are; other control characters become their glyphs.
std::string for_terminal(const char* text, bool utf8);

}  // namespace morvel::glyphs
