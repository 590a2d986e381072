// mrv-check --to-cp437: a world file typed in UTF-8 rewritten in the game's code page 437.
#include <cstdio>

#include "authoring/authoring.h"
#include "console/console.h"

namespace morvel {

Cp437Conversion convert_to_cp437(const std::string& utf8) {
    Cp437Conversion result;
    size_t at = utf8.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    int line = 1;
    int column = 1 + static_cast<int>(at);  // a byte order mark takes the first three columns
    while (at < utf8.size()) {
        const auto c = static_cast<unsigned char>(utf8[at]);
        const size_t start = at;
        if (c < 0x80) {
            result.bytes += static_cast<char>(c);
            ++at;
        } else {
            uint32_t code_point = 0;
            char what[64];
            if (!decode_utf8(utf8, at, code_point)) {
                std::snprintf(what, sizeof what, "byte 0x%02X is not UTF-8 (is the file code page 437 already?)",
                              static_cast<unsigned>(c));
                result.problem = what;
            } else if (const int cp437 = unicode_to_cp437(code_point); cp437 < 0) {
                std::snprintf(what, sizeof what, "U+%04X (", static_cast<unsigned>(code_point));
                result.problem = what + utf8.substr(start, at - start) + ") has no code page 437 form";
            } else {
                result.bytes += static_cast<char>(cp437);
                ++result.converted;
            }
            if (!result.problem.empty()) {
                result.line = line;
                result.column = column;
                result.bytes.clear();
                return result;
            }
        }
        if (c == '\n') {
            ++line;
            column = 1;
        } else {
            column += static_cast<int>(at - start);  // columns count bytes, as every place of the tools does
        }
    }
    result.ok = true;
    return result;
}

}  // namespace morvel
