// bench-play: writes a key script for morvel-script that plays a given number of commands on the
// bundled world: a Dwarf Fighter walks a round of Tallowmere, looks, buys and sells, drinks,
// trains, and fights in the Cinder Pit, over and over. All commands go in one batch line, so
// the screen is dumped only at the end; --lines puts each command on its own line instead.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace {

// One round from the Wick Yard and back to it, as typed (hot keys in angle brackets).
const char* const ROUND[] = {
    "look<Enter>",
    "exits<Enter>",
    "w<Enter>",
    "list<Enter>",
    "buy dagger<Enter>",
    "sell dagger<Enter>",
    "e<Enter>",
    "e<Enter>",
    "buy training<Enter>",
    "talk<Enter>",
    "w<Enter>",
    "n<Enter>",
    "w<Enter>",
    "s<Enter>",
    "buy drink<Enter>",
    "n<Enter>",
    "n<Enter>",
    "challenge<Enter>",
    "<KP*>",
    "<KP->",
    "<KP*>",
    "<KP->",
    "aa<Enter>",
    "<Alt-2>",
    "<Alt-5>",
    "s<Enter>",
    "e<Enter>",
    "s<Enter>",
    "help moving<Enter>",
    "i<Enter>",
    "ep<Enter>",
};
constexpr int ROUND_COMMANDS = sizeof ROUND / sizeof ROUND[0];

const char USAGE[] =
    "usage: bench-play [--lines] COMMANDS FILE\n"
    "Writes a key script of COMMANDS commands (the last is Esc) on the bundled world into FILE.\n";

}  // namespace

int main(int argc, char** argv) {
    bool lines = false;
    int arg = 1;
    if (arg < argc && std::strcmp(argv[arg], "--lines") == 0) {
        lines = true;
        ++arg;
    }
    if (argc - arg != 2) {
        std::fputs(USAGE, stderr);
        return 2;
    }
    const long commands = std::strtol(argv[arg], nullptr, 10);
    if (commands < 1) {
        std::fputs(USAGE, stderr);
        return 2;
    }
    std::string out = "# " + std::to_string(commands) + " commands on the bundled world, written by bench-play.\n";
    out += "!time 12:00:00\n";
    out += "<Enter>\n";                       // the loader's "Press a key..."
    out += "1Tarn<Enter>4<Enter>1<Enter>\n";  // a new Dwarf Fighter
    const char* separator = lines ? "\n" : "";
    for (long i = 0; i + 1 < commands; ++i) {
        out += ROUND[i % ROUND_COMMANDS];
        out += separator;
    }
    out += "<Esc>\n";
    out += "x\n";  // the title menu's Exit
    std::ofstream file(argv[arg + 1], std::ios::binary);
    file << out;
    if (!file) {
        std::fprintf(stderr, "bench-play: cannot write %s\n", argv[arg + 1]);
        return 1;
    }
    return 0;
}
