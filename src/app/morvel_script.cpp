// morvel-script: plays a key script through the game on the headless host, in the current
// directory, and prints the screens the player would see.
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "host/headless/headless.h"
#include "morvel_version.h"
#include "shell/shell.h"

namespace {

// Arguments are settled first, then the whole script is parsed, and only then is a host built, so
// a wrong option, an unreadable file or a script error ends with status 2 before the game runs.
// The parsed steps move into the headless host, which must be installed and started before
// run_program plays on it. Messages about mistakes go to standard error, apart from the dumps on
// standard output.
const char USAGE[] =
    "usage: morvel-script [--attrs] [--changes] SCRIPT\n"
    "       morvel-script --help | --version\n"
    "Plays the key script SCRIPT through Morvel in the current directory and prints a screen dump\n"
    "each time the game waits for a key. --attrs adds the attribute of every cell; --changes dumps\n"
    "only the rows changed since the last dump (the first one and !screen whole). The script format\n"
    "is described in docs/script-format.md.\n";

}  // namespace

int main(int argc, char** argv) {
#ifdef _WIN32
    // The dumps are the same bytes on every system: no CR is put before each line feed.
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    bool attrs = false;
    morvel::DumpMode mode = morvel::DumpMode::whole_screen;
    const char* path = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0) {
            std::fputs(USAGE, stdout);
            return 0;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::puts("morvel-script " MORVEL_VERSION);
            return 0;
        }
        if (std::strcmp(argv[i], "--attrs") == 0) {
            attrs = true;
        } else if (std::strcmp(argv[i], "--changes") == 0) {
            mode = morvel::DumpMode::changed_rows;
        } else if (path == nullptr && argv[i][0] != '-') {
            path = argv[i];
        } else {
            // An unknown option and a second script path both end here; a script whose name begins
            // with a dash can be given as ./-name.
            std::fputs(USAGE, stderr);
            return 2;
        }
    }
    if (path == nullptr) {
        std::fputs(USAGE, stderr);
        return 2;
    }
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        std::fprintf(stderr, "morvel-script: cannot read %s\n", path);
        return 2;
    }
    std::vector<morvel::ScriptStep> steps;
    std::string error;
    if (!morvel::parse_script(file, steps, error)) {
        std::fprintf(stderr, "morvel-script: %s: %s\n", path, error.c_str());
        return 2;
    }
    // Static, so that the installed pointer stays valid even if the program ends through exit
    // rather than by returning here. The steps are moved out and must not be used afterwards.
    static morvel::HeadlessHost host(std::move(steps), std::cout, attrs, mode);
    morvel::install_host(&host);
    host.start();
    morvel::run_program();
}
