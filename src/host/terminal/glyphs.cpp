// The ASCII stand-ins for all 256 codes, and code page 437 from typed Unicode.
#include "host/terminal/glyphs.h"

#include "console/console.h"

namespace morvel::glyphs {

namespace {

// One printable ASCII character per code: letters without accents, '+' '-' '=' '|' for the
// frames, '#' for the blocks and shades.
const char ASCII[257] =
    " @@v+%^*#o#mfdd*"
    "><|!PS_|^v><L-^v"
    " !\"#$%&'()*+,-./"
    "0123456789:;<=>?"
    "@ABCDEFGHIJKLMNO"
    "PQRSTUVWXYZ[\\]^_"
    "`abcdefghijklmno"
    "pqrstuvwxyz{|}~^"
    "CueaaaaceeeiiiAA"
    "EaAooouuyOUcLYPf"
    "aiounNao?--%%!<>"
    "###|++++++|+++++"
    "++++-++++++++=++"
    "+++++++++++#####"
    "aBGpSsutFTOd8fen"
    "=+><()/~o..vn2# ";

}  // namespace

char ascii(uint8_t ch) { return ASCII[ch]; }

std::string for_terminal(const char* text, bool utf8) {
    std::string out;
    if (text == nullptr) return out;
    for (const char* p = text; *p != '\0'; ++p) {
        auto ch = static_cast<uint8_t>(*p);
        if (ch == '\n' || ch == '\t') {
            out += static_cast<char>(ch);
        } else if (utf8) {
            char bytes[4];
            int n = cp437_to_utf8(ch, bytes);
            out.append(bytes, static_cast<size_t>(n));
        } else {
            out += ASCII[ch];
        }
    }
    return out;
}

}  // namespace morvel::glyphs
