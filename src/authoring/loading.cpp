// Reading a world for the tools: the game's files in the game's order, every file's trace and
// result kept, and a host that keeps the loader's progress lines to itself.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "authoring/authoring.h"
#include "console/console.h"
#include "host/quiet_host.h"

namespace morvel {

namespace {

QuietHost quiet_host(2);

}  // namespace

std::vector<std::string> world_files_in(const std::string& directory) {
    std::vector<std::string> paths;
    std::error_code error;
    const std::filesystem::path previous = std::filesystem::current_path(error);
    if (error) return paths;
    std::filesystem::current_path(directory, error);
    if (error) return paths;
    std::vector<std::string> names;
    for (int found = find_first_file("*.MRV", 0x3F); found == 0; found = find_next_file()) names.push_back(found_name);
    std::filesystem::current_path(previous, error);
    for (const std::string& name : names) {
        paths.push_back(directory == "." ? name : (std::filesystem::path(directory) / name).string());
    }
    return paths;
}

LoadedWorld load_for_authoring(const std::vector<std::string>& paths) {
    install_host(&quiet_host);
    reset_world();
    LoadedWorld world;
    if (allocate_maps() != 0) {
        world.stopped = true;
        return world;
    }
    for (const std::string& path : paths) {
        CheckedFile file;
        file.path = path;
        parse_world_file(path.c_str(), &file.result, &file.trace);
        if (world_error_message(file.result.code) != nullptr) world.stopped = true;
        world.files.push_back(std::move(file));
    }
    return world;
}

}  // namespace morvel
