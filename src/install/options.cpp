// The command line the game programs share: --help and --version answer at once, --bundled picks
// the player's copy of the installed world; every other argument is ignored.
#include <cstdio>
#include <cstring>

#include "install/install.h"
#include "morvel_version.h"

namespace morvel {

bool answer_game_options(int argc, char** argv, const GameHelp& help, bool& bundled) {
    bundled = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0) {
            std::fputs(help.usage, stdout);
            std::fputs(help_world_text(help.program).c_str(), stdout);
            std::fputs(help.keys, stdout);
            return true;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::fputs("Morvel v" MORVEL_VERSION "\n", stdout);
            return true;
        }
        if (std::strcmp(argv[i], "--bundled") == 0) bundled = true;
    }
    return false;
}

}  // namespace morvel
