// morvel-window.exe: the game in a window of its own on Windows (the PC's keyboard, screen and
// speaker). --help and --version answer and end (in the console it was started from, if any);
// --bundled plays the installed world in the player's own directory; --arrows-walk lets the
// cursor block walk; every other argument is ignored and the game plays the world of the current
// directory.
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "console/host.h"
#include "host/window_win/window_win.h"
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
                     "Morvel plays the world described by the *.MRV files of the current directory (the\n"
                     "program's own folder when it is started with a double-click) and keeps each character\n"
                     "there in a file of its own (NAME.CHR).\n"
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
    morvel::answer_in_starting_console();
    bool bundled = false;
    if (morvel::answer_game_options(argc, argv, {"morvel-window", USAGE, KEYS}, bundled)) return 0;
    if (!morvel::prepare_world("morvel-window", bundled)) return 1;
    morvel::leave_starting_console();
    bool arrows_walk = false;
    for (int i = 1; i < argc; ++i) arrows_walk = arrows_walk || std::strcmp(argv[i], "--arrows-walk") == 0;
    std::string reason;
    std::unique_ptr<morvel::Host> host = morvel::make_win32_window_host(reason, arrows_walk);
    if (host == nullptr) {
        std::fprintf(stderr, "morvel-window: %s\n", reason.c_str());
        return 1;
    }
    morvel::install_host(host.get());
    morvel::run_program();
}
