// Where the installed world and the player's copy of it are: found from the running program's
// own path and from the XDG base directory variables.
#include <pwd.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "install/install.h"

#ifndef MORVEL_WORLD_FROM_BIN
#define MORVEL_WORLD_FROM_BIN "../share/morvel/world"
#endif

namespace morvel {

namespace {

bool absolute(const char* path) { return path != nullptr && path[0] == '/'; }

}  // namespace

std::string installed_world_path() {
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error || !program.is_absolute()) return "";
    return (program.parent_path() / MORVEL_WORLD_FROM_BIN).lexically_normal().string();
}

std::string bundled_play_path(const char* xdg_data_home, const char* home) {
    std::string data_home;
    if (absolute(xdg_data_home)) {
        data_home = xdg_data_home;
    } else {
        std::string home_dir;
        if (absolute(home)) {
            home_dir = home;
        } else {
            const passwd* entry = ::getpwuid(::getuid());
            if (entry == nullptr || !absolute(entry->pw_dir)) return "";
            home_dir = entry->pw_dir;
        }
        data_home = home_dir + "/.local/share";
    }
    return (std::filesystem::path(data_home) / "morvel" / "velthara").lexically_normal().string();
}

}  // namespace morvel
