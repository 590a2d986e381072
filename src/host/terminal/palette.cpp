// PC colours to terminal colours: PC order (blue, green, cyan, red ...) to ANSI order.
#include "host/terminal/palette.h"

namespace morvel::palette {

namespace {

// PC colour 0..7 as an ANSI colour: black blue green cyan red magenta brown grey.
constexpr int ANSI_OF_PC[8] = {0, 4, 2, 6, 1, 5, 3, 7};

}  // namespace

Look look_for(uint8_t attribute, int colours) {
    Look look;
    int fg = attribute & 0x0F;
    int bg = (attribute >> 4) & 0x07;
    look.blink = (attribute & 0x80) != 0;
    bool bright = (fg & 8) != 0;
    if (colours < 8) {
        look.bold = bright;
        look.reverse = bg != 0;
        return look;
    }
    look.foreground = ANSI_OF_PC[fg & 7];
    look.background = ANSI_OF_PC[bg];
    if (bright) {
        if (colours >= 16) {
            look.foreground += 8;
        } else {
            look.bold = true;
        }
    }
    return look;
}

}  // namespace morvel::palette
