// Where the installed world and the player's copy of it are: found from the running program's
// own path and from the user's data directory of the system.
#include <string>

#include "files/files.h"
#include "install/install.h"

#ifndef MORVEL_WORLD_FROM_BIN
#define MORVEL_WORLD_FROM_BIN "../share/games/morvel/world"
#endif

namespace morvel {

std::string installed_world_path() {
    const std::string program = program_path();
    if (program.empty()) return "";
    std::filesystem::path world = (utf8_path(program).parent_path() / MORVEL_WORLD_FROM_BIN).lexically_normal();
    // The world in the program's own directory ("."): that directory, without a separator at its end.
    if (!world.has_filename()) world = world.parent_path();
    return path_utf8(world);
}

std::string bundled_play_path(EnvironmentLookup lookup) {
    const std::string data = game_data_directory(lookup);
    return data.empty() ? "" : path_utf8(utf8_path(data) / "velthara");
}

}  // namespace morvel
