// Before the game starts: --bundled's directory made and entered, the hint after a missing
// world, and the lines of --help that name the installed world.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "character/character.h"
#include "console/console.h"
#include "files/files.h"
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
    return !path.empty() && file_kind(path, FOLLOW_LINKS) == KIND_DIRECTORY;
}

// The installed world's path as shown; where the program's own path cannot be read, the
// place it has under any prefix.
std::string shown_world(const std::string& world) { return world.empty() ? "share/games/morvel/world" : world; }

// With bundled: the player's copy made on first use and entered; the reason when that fails.
std::string enter_bundled_world() {
    const std::string play = bundled_play_path();
    if (play.empty())
        return ON_WINDOWS ? "cannot tell where your own directory is: no LOCALAPPDATA or USERPROFILE"
                          : "cannot tell where your own directory is: no XDG_DATA_HOME, HOME or home directory";
    std::string message;
    if (!make_play_directory(installed_world_path(), play, message)) return message;
    const FileResult entered = enter_directory(play);
    if (entered != FILE_DONE) return "cannot enter " + play + ": " + file_result_text(entered);
    return "";
}

}  // namespace

bool prepare_world(const char* program, bool bundled) {
    if (bundled) {
        const std::string message = enter_bundled_world();
        if (!message.empty()) {
            std::fprintf(stderr, "%s: %s\n", program, message.c_str());
            return false;
        }
    }
    remove_save_leftovers();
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
        const std::string here = current_directory();
        const std::string copy = "Your copy of the bundled world, " + here;
        if (!present) return copy + ", has no world files.";
        return copy + ", has no world files: copy those of " + world + " into it.";
    }
    if (present) return "The bundled world is in " + world + ": play it with " + program + " --bundled";
    return "No bundled world is installed beside this program (in " + shown_world(world) + "): start " + program +
           " in a directory of world files.";
}

std::string help_world_text(const char* program) {
    const std::string world = installed_world_path();
    const std::string play = bundled_play_path();
    std::string text = "The bundled world of Velthara is installed in\n  " + shown_world(world);
    text += installed_world_present(world) ? "\n" : "  (not there: this program is not installed)\n";
    text += std::string(program) + " --bundled plays it in a directory of your own, made on first use";
    text += " with a copy of it:\n  ";
    const char* unknown = ON_WINDOWS ? "%LOCALAPPDATA%\\Morvel\\velthara" : "$XDG_DATA_HOME/morvel/velthara";
    text += (play.empty() ? unknown : play) + "\n";
    text += "Your characters are kept there, and the world files you edit there are never replaced.\n";
    return text;
}

}  // namespace morvel
