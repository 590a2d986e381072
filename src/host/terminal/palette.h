// The PC text attribute on a terminal: the sixteen colours on eight backgrounds, with bold
// standing in for the bright half where a terminal has only eight colours.
#pragma once

#include <cstdint>

namespace morvel::palette {

struct Look {
    int foreground = -1;  // terminal colour number (setaf), -1 without colours
    int background = -1;
    bool bold = false;
    bool blink = false;
    bool reverse = false;  // a coloured background on a terminal without colours
};

// colours: what the terminal has (0 without colour support, 8, 16, 256 ...).
Look look_for(uint8_t attribute, int colours);

}  // namespace morvel::palette
