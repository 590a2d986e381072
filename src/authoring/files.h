// What the authoring tools do with files and their names: the operands checked before a world
// is read, results written whole or not at all, and names shown with control bytes escaped.
// Inside the authoring tools only.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace morvel {

// A file name fit to print: control characters and bytes that are not UTF-8 as \xHH.
std::string shown_name(const std::string& name);

// The world files the operands name: none (the current directory), one directory, or files
// only. False, with `problem` naming the operand, for a missing or unreadable operand or a
// directory among several operands. `world_name` names the world: the directory.
bool world_operands(const std::vector<std::string>& operands, std::vector<std::string>& files, std::string& world_name,
                    std::string& problem);

// A temporary file beside `path` that becomes `path` when committed, or is removed.
struct PendingFile {
    std::string target;     // the file replaced (a link's target, so the link stays)
    std::string temporary;  // empty when none could be made
    std::FILE* file = nullptr;
};
bool begin_replacing(const std::string& path, PendingFile& pending, std::string& problem);
// Writes every byte to the open temporary file.
bool write_pending(PendingFile& pending, const std::string& bytes, std::string& problem);
// Flushes and closes the temporary file and renames it over the target, keeping the target's
// permission bits; on any failure the temporary file is removed and the target is untouched.
bool commit_pending(PendingFile& pending, std::string& problem);
void abandon_pending(PendingFile& pending);

// mrv-map's output: the graph, or for a name ending in .svg or .png the picture Graphviz's dot
// draws of it, written over `output` only once it is whole (into it when it is a device).
bool write_map(const std::string& graph, const std::string& output, std::string& problem);

// The file whole, false with `problem` when it cannot be read.
bool read_whole_file(const std::string& path, std::string& bytes, std::string& problem);

}  // namespace morvel
