// morvel-window: the game in a window of its own (the PC's keyboard, screen and speaker).
// --help and --version answer and end; --bundled plays the installed world in the player's own
// directory; --arrows-walk lets the cursor block walk; every other argument is ignored and the
// game plays the world of the current directory.
#include <cstdio>
#include <memory>
#include <string>

#include "console/host.h"
#include "host/window/window.h"
#include "install/install.h"
#include "morvel_version.h"
#include "shell/shell.h"

namespace {

const char USAGE[] = "Morvel v" MORVEL_VERSION
                     ": a single-player text role-playing adventure in the world of Velthara, in a\n"
                     "window of its own.\n"
                     "\n"
                     "usage: morvel-window [--bundled] [--arrows-walk] [--help] [--version]\n"
                     "\n"
                     "Morvel plays the world described by the *.MRV files of the current directory and keeps\n"
                     "each character there in a file of its own (NAME.CHR).\n"
                     "\n"
                     "  --bundled       play the bundled world in your own directory (below)\n"
                     "  --arrows-walk   the arrows, Home, End, PgUp, PgDn and Ins walk as the keypad's\n"
                     "                  8 2 4 6 7 1 9 3 and 0 (for keyboards without a keypad)\n"
                     "  --help          print this and end\n"
                     "  --version       print the version and end\n"
                     "\n";

const char KEYS[] =
    "\n"
    "Keys (at the '>' prompt, before anything is typed):\n"
    "  keypad 8 2 4 6        walk north, south, west, east (Num Lock off)\n"
    "  keypad 7 9 1 3        walk northwest, northeast, southwest, southeast\n"
    "  keypad 0, keypad 5    walk up, down\n"
    "  keypad * - /          attack, challenge, look (at any time)\n"
    "  Alt+1 .. Alt+5        exits, health, experience, equipment, stats\n"
    "  Esc                   leave the game; the character is saved\n"
    "The arrow keys and the rest of the cursor block are ignored, as on the PC (with\n"
    "--arrows-walk they walk); with Num Lock on the keypad types digits. Alt+Enter or F11: full\n"
    "screen. Closing the window saves the character and ends.\n";

}  // namespace

int main(int argc, char** argv) {
    bool bundled = false;
    if (morvel::answer_game_options(argc, argv, {"morvel-window", USAGE, KEYS}, bundled)) return 0;
    if (!morvel::prepare_world("morvel-window", bundled)) return 1;
    std::string reason;
    std::unique_ptr<morvel::Host> host = morvel::make_window_host(reason, morvel::read_window_options(argc, argv));
    if (host == nullptr) {
        std::fprintf(stderr, "morvel-window: %s\n", reason.c_str());
        return 1;
    }
    morvel::install_host(host.get());
    morvel::run_program();
}
