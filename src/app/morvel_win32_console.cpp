// morvel.exe: the game in the Windows console (the PC's keyboard and colours, exactly).
// --help and --version answer and end; --bundled plays the installed world in the player's own
// directory; every other argument is ignored and the game plays the world of the current directory.
#include <cstdio>
#include <memory>
#include <string>

#include "console/host.h"
#include "host/console_win/console_win.h"
#include "install/install.h"
#include "morvel_version.h"
#include "shell/shell.h"

namespace {

// Start-up goes through stages that can each end the program: an answered option returns 0, while
// a world that cannot be prepared or a console host that cannot be made returns 1. Only when all
// have passed is the host installed and the game run on it. The host comes last, so the usage text
// and the world's preparation are done before it exists.
const char USAGE[] = "Morvel v" MORVEL_VERSION
                     ": a single-player text role-playing adventure in the world of Velthara.\n"
                     "\n"
                     "usage: morvel [--bundled] [--help] [--version]\n"
                     "\n"
                     "Morvel plays the world described by the *.MRV files of the current directory and keeps\n"
                     "each character there in a file of its own (NAME.CHR). It plays in the console window it\n"
                     "is started in, made 80 columns by 25 rows for the game and given back as it was.\n"
                     "\n"
                     "  --bundled   play the bundled world in your own directory (below)\n"
                     "  --help      print this and end\n"
                     "  --version   print the version and end\n"
                     "\n";

// Kept apart from USAGE and opened with a line feed of its own, so that other text can be printed
// between the two.
const char KEYS[] =
    "\n"
    "Keys (at the '>' prompt, before anything is typed):\n"
    "  keypad 8 2 4 6        walk north, south, west, east (Num Lock off)\n"
    "  keypad 7 9 1 3        walk northwest, northeast, southwest, southeast\n"
    "  keypad 0, keypad 5    walk up, down\n"
    "  keypad * - /          attack, challenge, look (at any time)\n"
    "  Alt+1 .. Alt+5        exits, health, experience, equipment, stats\n"
    "  Esc                   leave the game; the character is saved\n"
    "The arrow keys and the rest of the cursor block are ignored, as on the PC; with Num Lock\n"
    "on the keypad types digits. Ctrl-C, Ctrl-Break or closing the console window save the\n"
    "character and end.\n";

}  // namespace

int main(int argc, char** argv) {
    bool bundled = false;
    if (morvel::answer_game_options(argc, argv, {"morvel", USAGE, KEYS}, bundled)) return 0;
    // Called after the options are answered and before the first failure, so it covers both exits
    // with status 1 but not --help or --version.
    morvel::hold_own_console_on_error();
    if (!morvel::prepare_world("morvel", bundled)) return 1;
    std::string reason;
    std::unique_ptr<morvel::Host> host = morvel::make_console_host(reason);
    if (host == nullptr) {
        // A null host is the sign of failure, and reason then carries the text for the player.
        std::fprintf(stderr, "morvel: %s\n", reason.c_str());
        return 1;
    }
    // Only a plain pointer is handed over; the unique_ptr here keeps ownership and has to outlive
    // run_program.
    morvel::install_host(host.get());
    morvel::run_program();
}
