// Before the game starts: --bundled's directory made and entered, the hint after a missing
// world, and the lines of --help that name the installed world.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "console/console.h"
#include "install/install.h"

namespace morvel {

namespace {

// What the hint at the program's end says; set once before the game starts.
std::string pending_hint;

void print_pending_hint() {
    std::fputs(pending_hint.c_str(), stdout);
    std::fflush(stdout);
}

bool installed_world_present(const std::string& path) {
    std::error_code error;
    return !path.empty() && std::filesystem::is_directory(path, error);
}

std::string play_path_of_environment() {
    return bundled_play_path(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
}

}  // namespace

bool prepare_world(const char* program, bool bundled) {
    if (bundled) {
        const std::string play = play_path_of_environment();
        std::string message;
        if (play.empty()) {
            message = "cannot tell where your own directory is: neither XDG_DATA_HOME nor HOME is set";
        } else if (make_play_directory(installed_world_path(), play, message) && ::chdir(play.c_str()) != 0) {
            message = "cannot enter " + play + ": " + std::strerror(errno);
        }
        if (!message.empty()) {
            std::fprintf(stderr, "%s: %s\n", program, message.c_str());
            return false;
        }
    }
    // The same search the loader makes: where it finds nothing, it ends with "Data files not
    // found", and the hint follows that message once the program has ended.
    if (find_first_file("*.MRV", 0x3F) != 0) {
        pending_hint = world_hint(program, bundled) + "\n";
        std::atexit(print_pending_hint);
    }
    return true;
}

std::string world_hint(const char* program, bool bundled) {
    const std::string world = installed_world_path();
    const bool present = installed_world_present(world);
    if (bundled) {
        std::error_code error;
        const std::string here = std::filesystem::current_path(error).string();
        if (present) return "Your copy of the bundled world, " + here + ", has no world files: copy those of " + world + " into it.";
        return "Your copy of the bundled world, " + here + ", has no world files.";
    }
    if (present) return "The bundled world is in " + world + ": play it with " + program + " --bundled";
    return "No bundled world is installed beside this program (in " + (world.empty() ? std::string("share/morvel/world") : world) +
           "): start " + program + " in a directory of world files.";
}

std::string help_world_text(const char* program) {
    const std::string world = installed_world_path();
    const std::string play = play_path_of_environment();
    const std::string p = program;
    std::string text = "The bundled world of Velthara is installed in\n  " + (world.empty() ? "share/morvel/world" : world);
    text += installed_world_present(world) ? "\n" : "  (not there: this program is not installed)\n";
    text += p + " --bundled plays it in a directory of your own, made on first use with a copy of it:\n  " +
            (play.empty() ? "$XDG_DATA_HOME/morvel/velthara" : play) + "\n";
    text += "Your characters are kept there, and the world files you edit there are never replaced.\n";
    return text;
}

}  // namespace morvel
