// Reading a world for the tools: the game's files in the game's order, every file's trace and
// result kept.
#include <filesystem>

#include "authoring/authoring.h"
#include "console/console.h"

namespace morvel {

// Lists a directory's world files and parses files into the world's shared state, which is reset
// first. A source with a text is parsed from memory, one without is read from disk. One fatal file
// marks the whole load stopped, yet the files after it are still parsed, each keeping its result
// and trace in the order given.
std::vector<std::string> world_files_in(const std::string& directory) {
    std::vector<std::string> paths;
    for (int found = find_first_file_in(directory.c_str(), "*.MRV", ANY_ENTRY); found == 0; found = find_next_file()) {
        const std::string name = found_name;
        // For "." the bare name is kept, so findings show no "./" before it.
        paths.push_back(directory == "." ? name : (std::filesystem::path(directory) / name).string());
    }
    return paths;
}

LoadedWorld load_for_authoring(const std::vector<WorldSource>& sources) {
    reset_world();
    LoadedWorld world;
    // Without maps nothing is parsed: the caller gets a stopped world with no files.
    if (allocate_maps() != 0) {
        world.stopped = true;
        return world;
    }
    for (const WorldSource& source : sources) {
        CheckedFile file;
        file.path = source.path;
        if (source.text != nullptr) {
            parse_world_text(source.path.c_str(), *source.text, &file.result, &file.trace);
        } else {
            parse_world_file(source.path.c_str(), &file.result, &file.trace);
        }
        if (world_error_message(file.result.code) != nullptr) world.stopped = true;
        world.files.push_back(std::move(file));
    }
    return world;
}

LoadedWorld load_for_authoring(const std::vector<std::string>& paths) {
    std::vector<WorldSource> sources;
    for (const std::string& path : paths) sources.push_back({path, nullptr});
    return load_for_authoring(sources);
}

}  // namespace morvel
