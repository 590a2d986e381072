// bench-world: writes the largest world the tables hold into a directory: every area of both
// maps, every person, item kind, monster kind, shop and help topic, with long texts and every
// form of the description language, about 5 MB over several files. The loading benchmarks and
// the start-up figure read it.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

namespace {

// A fixed stream of words, so that every run writes the same bytes.
class Prose {
public:
    // The words come from a multiplicative generator whose unsigned arithmetic wraps modulo 2^32.
    // Starting from 12345, the first call leaves 87628868 in state_; shifted right by 16 that is
    // 1337, and 1337 % 89 picks WORDS[2], "lamp". Some entries hold #, *, @ or braces, so that
    // quoted texts contain the characters the format itself uses as markers.
    std::string word() {
        static const char* const WORDS[] = {
            "the",   "old",    "lamp",     "burns",  "over",    "a",         "grey",    "mere",     "where",   "tallow",
            "smoke", "drifts", "between",  "stalls", "of",      "wool",      "and",     "fish;",    "candles", "gutter",
            "in",    "every",  "window,",  "gulls",  "quarrel", "above",     "tarred",  "piers.",   "Wardens", "walk",
            "the",   "wall",   "at",       "dusk,",  "and",     "somewhere", "below",   "a",        "bell",    "rings",
            "for",   "the",    "ferry.",   "Stone",  "steps",   "climb",     "toward",  "the",      "temple",  "(its",
            "lamp",  "never",  "sleeps)",  "while",  "barrows", "crouch",    "on",      "the",      "wold:",   "keep",
            "to",    "the",    "road!",    "Moss",   "hides",   "the",       "markers", "100",      "paces",   "apart",
            "#",     "*",      "{braces}", "@home",  "is",      "far.",      "Reeds",   "whisper,", "eels",    "coil",
            "under", "nets,",  "and",      "an",     "ember",   "glows",     "in",      "the",      "forge.",
        };
        constexpr uint32_t COUNT = sizeof WORDS / sizeof WORDS[0];
        // The index is taken from the upper half because the low bits of such a generator repeat
        // after short cycles.
        state_ = state_ * 1664525u + 1013904223u;
        return WORDS[(state_ >> 16) % COUNT];
    }

    // Lines of at most `width` characters joined by line breaks, about `bytes` in all.
    std::string text(size_t bytes, size_t width = 76) {
        // The size is tested only before a word is added, so the result may run past bytes, by at
        // most 9 characters with these words: text(40) gives 40 to 49. Line breaks count towards
        // the size, and zero bytes gives an empty string.
        std::string out;
        size_t line = 0;
        while (out.size() < bytes) {
            std::string w = word();
            // The 1 is the space that would come before the word. With 70 characters on the line,
            // a word of 5 still fits (76) and one of 6 starts a new line. A word longer than width
            // is still placed, alone on its line.
            if (line != 0 && line + 1 + w.size() > width) {
                out += '\n';
                line = 0;
            } else if (line != 0) {
                out += ' ';
                ++line;
            }
            out += w;
            line += w.size();
        }
        return out;
    }

    // A short phrase on one line, for names and passages.
    std::string phrase(int words) {
        std::string out;
        for (int i = 0; i < words; ++i) {
            if (i != 0) out += ' ';
            out += word();
        }
        return out;
    }

private:
    // One state feeds every text, so adding, removing or moving a single draw changes all the
    // words after it.
    uint32_t state_ = 12345;
};

// Nothing is escaped, so text must hold no double quote; no entry of WORDS has one.
std::string in_quotes(const std::string& text) { return "\"" + text + "\""; }

// Exit commands in slot order (up, southwest, south, southeast, west, down, east, northwest,
// north, northeast), some written in lower case: letters are read without regard to case.
const char* const EXIT_NAMES[10] = {"U", "SW", "S", "se", "W", "D", "E", "nw", "N", "Ne"};
// Where each slot leads from area a: a step on a 16 by 16 grid (up and down change the map).
const int EXIT_STEP[10] = {0, 15, -16, -15, -1, 0, 1, 17, 16, 17};

// The area types the game knows, and plain and combat ones besides.
const int AREA_TYPES[] = {1, 2, 3, 4, 5, 6, 9, 20, 21, 1, 7, 30};

std::string area_block(Prose& prose, int map, int a) {
    // The map number shifts the cycle by one entry, so an area never has the same type on both
    // maps: area 0 is type 1 on map 0 and type 2 on map 1.
    const int type = AREA_TYPES[(a + map) % (sizeof AREA_TYPES / sizeof AREA_TYPES[0])];
    std::string out = "@A " + std::to_string(a) + " {\n";
    // Areas 31, 63 and so on up to 255 take this branch. The area before each has texts of its
    // own, so a reference never points at another reference.
    if (a % 32 == 31) {
        // Name and description shared with the area before: the *M reference form.
        out += "  #1 { *M " + std::to_string(map) + " " + std::to_string(a - 1) + " }\n";
        out += "  #2 { *M " + std::to_string(map) + " " + std::to_string(a - 1) + " }\n";
    } else {
        out += "  #1 { *S " + in_quotes("in the " + prose.phrase(6)) + " }\n";
        // With 248 such areas on each map, these descriptions make up about 2.8 MB, more than half
        // of the output.
        out += "  #2 { *S " + in_quotes(prose.text(5600)) + " }\n";
    }
    out += "  #T { *F " + std::to_string(type) + " }\n";
    // Adding 1 after % 255 keeps the first three values within 1 to 255. Offsets of 85 and 170
    // keep them apart: area 0 gets 1, 86 and 171.
    out += "  #C { *V " + std::to_string(1 + a % 255) + " *V " + std::to_string(1 + (a + 85) % 255) + " *v " +
           std::to_string(1 + (a + 170) % 255) + " *V 9 }\n";
    if (type == 2) {
        out += "  #I { *I 20";
        // The 20 written before the loop is the count of values and must match its bound. The
        // tenth value is 0 and the others lie in 1 to 255; area 1 begins with 8 and 21.
        for (int i = 0; i < 20; ++i) out += " " + std::to_string(i == 9 ? 0 : 1 + (a * 7 + i * 13) % 255);
        out += " }\n";
    } else if (type == 20) {
        out += "  #3 { *S " + in_quotes(prose.text(40)) + " }\n";  // read later, #I wins
        out += "  #i { *I 8";
        for (int i = 0; i < 8; ++i) out += " " + std::to_string(1 + (a + i * 31) % 255);
        out += " }\n";
    } else if (type > 20) {
        out += "  #3 { *S " + in_quotes(prose.text(600)) + " }\n";
    }
    out += "  #{ ten ways out: open, closed with a refusal, listed but shut, hidden }\n";
    for (int slot = 0; slot < 10; ++slot) {
        const int to_map = slot == 0 ? 1 - map : map;
        // The remainder of a negative number is negative in C++, so 256 is added first. South from
        // area 5 gives 5 - 16 + 256 = 245, and east from 255 wraps to 0.
        const int to_area = (a + EXIT_STEP[slot] + 256) % 256;
        std::string body = "*M " + std::to_string(to_map) + " " + std::to_string(to_area);
        // Ten slots over five forms give each area every form twice, and the next area has them
        // shifted by one slot. In area 0, slots 4 and 9 reach the default and carry only their
        // destination.
        switch ((a + slot) % 5) {
            case 0: body += " *S " + in_quotes("You go " + prose.phrase(12) + ".\n" + prose.phrase(10)); break;
            case 1: body += " *F 0 *S " + in_quotes("The way is barred: " + prose.phrase(9) + "."); break;
            // The number stays within 2 to 191, clear of the 0 and 250 used by the neighbouring
            // cases.
            case 2: body += " *F " + std::to_string(2 + a % 190) + " *C 7"; break;
            case 3: body += " *F 250 *{ hidden }"; break;
            default: break;
        }
        out += "  #" + std::string(EXIT_NAMES[slot]) + " { " + body + " }\n";
    }
    out += "}\n\n";
    return out;
}

std::string map_file(Prose& prose, int map) {
    std::string out = "The largest world: every area of map " + std::to_string(map) + ".\n\n";
    out += "@M " + std::to_string(map) + "\n\n";
    for (int a = 0; a < 256; ++a) out += area_block(prose, map, a);
    out += "@{ a comment at the top level: @ signs and all }\n@!\n";
    return out;
}

std::string persons_file(Prose& prose) {
    std::string out = "Every person.\n\n";
    for (int p = 0; p < 256; ++p) {
        out += "@V " + std::to_string(p) + " {\n";
        out += "  #1 { *S " + in_quotes(prose.phrase(2)) + " }\n";
        out += "  #2 { *S " + in_quotes(prose.text(1500)) + " }\n";
        out += "  #3 { *s " + in_quotes(prose.text(500)) + " }\n";
        out += "  #T { *F " + std::to_string(p % 7) + " }\n";
        out += "}\n";
    }
    return out + "@!\n";
}

std::string items_file(Prose& prose) {
    static const int KINDS[] = {1, 2, 7, 8, 3};
    std::string out = "Every item kind, 256 to 511 among them, which nothing can hold.\n\n";
    for (int i = 0; i < 512; ++i) {
        out += "@I " + std::to_string(i) + " {\n";
        out += "  #1 { *S " + in_quotes(prose.phrase(2)) + " }\n";
        out += "  #2 { *S " + in_quotes(prose.text(800)) + " }\n";
        // The values grow with the item number: item 511 gets kind 2, *C 1538 and *D 31.
        out += "  #T { *F " + std::to_string(KINDS[i % 5]) + " *C " + std::to_string(5 + i * 3) + " *D " +
               std::to_string(i % 40) + " }\n";
        out += "}\n";
    }
    return out + "@!\n";
}

std::string monsters_file(Prose& prose) {
    std::string out = "Every monster kind, with its attacks.\n\n";
    for (int m = 0; m < 256; ++m) {
        out += "@C " + std::to_string(m) + " {\n";
        out += "  #1 { *S " + in_quotes(prose.phrase(2)) + " }\n";
        out += "  #2 { *S " + in_quotes(prose.text(1600)) + " }\n";
        // *H climbs from 10 to 775, beyond what one byte holds, while the other values cycle
        // through small ranges.
        out += "  #T { *O " + std::to_string(m % 9) + " *H " + std::to_string(10 + m * 3) + " *L " +
               std::to_string(1 + m % 12) + " *D " + std::to_string(m % 20) + " *C " + std::to_string(m % 4) +
               " *F 1 }\n";
        // The 3 announces the number of braced attacks and must match the loop below.
        out += "  #A { *A 3";
        for (int k = 0; k < 3; ++k)
            out += " { *D " + std::to_string(1 + (m + k) % 30) + " *S " + in_quotes(prose.phrase(3)) + " }";
        out += " }\n";
        out += "  #O { *S " + in_quotes(prose.phrase(2)) + " }\n";
        out += "}\n";
    }
    return out + "@!\n";
}

std::string help_and_shops_file(Prose& prose) {
    std::string out = "Every help topic, each 200 lines long, and every shop name.\n\n";
    for (int h = 0; h < 20; ++h) {
        out += "@H " + std::to_string(h) + " {\n";
        // The topic number after the word keeps the titles distinct even when the same word is
        // drawn twice. Topic 0 draws no word.
        out += "  #1 { *S " + in_quotes(h == 0 ? std::string("Help") : prose.word() + std::to_string(h)) + " }\n";
        std::string text;
        for (int line = 0; line < 200; ++line) {
            if (line != 0) text += '\n';
            text += prose.phrase(9);
        }
        out += "  #2 { *S " + in_quotes(text) + " }\n";
        if (h == 0) out += "  #T { *F 19 }\n";
        out += "}\n";
    }
    for (int s = 0; s < 20; ++s)
        out += "@S " + std::to_string(s) + " { #1 { *S " + in_quotes(prose.phrase(3)) + " } }\n";
    return out + "@!\n";
}

// CR LF line ends, as a DOS editor writes them: the loader drops the CR of every text.
std::string with_crlf(const std::string& text) {
    std::string out;
    // One extra byte per 40 is only an estimate of the line breaks; a text with more of them just
    // makes the string grow.
    out.reserve(text.size() + text.size() / 40);
    for (char c : text) {
        // The input must have bare LF line ends, since a CR already there would be doubled.
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

bool write_file(const std::filesystem::path& path, const std::string& bytes, size_t& total) {
    // Binary mode keeps the bytes as built; a text mode that translates line ends would change
    // them and make the total wrong.
    std::ofstream file(path, std::ios::binary);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    total += bytes.size();
    // A file that did not open is already in a failed state, so the write does nothing and the
    // result is false.
    return static_cast<bool>(file);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: bench-world DIR\nWrites the largest world (about 5 MB of *.MRV files) into DIR.\n", stderr);
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    std::error_code error;
    // The error_code form does not throw. The code is not examined, because a directory that could
    // not be made shows up when the first file fails to open.
    std::filesystem::create_directories(dir, error);
    Prose prose;
    size_t total = 0;
    bool ok = write_file(dir / "MAP0.MRV", map_file(prose, 0), total);
    // The call stands before && ok so that it runs even after an earlier failure; the other way
    // round, the first failure would skip the remaining files.
    ok = write_file(dir / "MAP1.MRV", with_crlf(map_file(prose, 1)), total) && ok;
    ok = write_file(dir / "PERSONS.MRV", persons_file(prose), total) && ok;
    ok = write_file(dir / "ITEMS.MRV", items_file(prose), total) && ok;
    ok = write_file(dir / "MONSTERS.MRV", monsters_file(prose), total) && ok;
    ok = write_file(dir / "HELP.MRV", help_and_shops_file(prose), total) && ok;
    if (!ok) {
        std::fprintf(stderr, "bench-world: cannot write into %s\n", argv[1]);
        return 1;
    }
    std::printf("bench-world: %zu bytes in 6 files in %s\n", total, argv[1]);
    return 0;
}
