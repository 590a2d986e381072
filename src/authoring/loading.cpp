// Reading a world for the tools: the game's files in the game's order, every file's trace and
// result kept, and a host that keeps the loader's progress lines to itself.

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
    for (int found = find_first_file_in(directory.c_str(), "*.MRV", ANY_ENTRY); found == 0; found = find_next_file()) {
        const std::string name = found_name;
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
