// The player's copy of the installed world: made whole in a temporary directory and renamed
// into place, or not at all. Links are never followed and only regular world files are copied.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "files/files.h"
#include "install/install.h"

namespace morvel {

namespace {

namespace fs = std::filesystem;

// A first copy still being made is younger than this; an older one was cut short.
constexpr int64_t LEFTOVER_COPY_SECONDS = 3600;
constexpr size_t COPY_BUFFER_BYTES = 65536;
constexpr size_t UNIQUE_LETTERS = 6;  // what make_unique_directory adds to its prefix

std::string reason(const std::string& what, const fs::path& path, FileResult result) {
    return what + " " + path_utf8(path) + ": " + file_result_text(result);
}

bool is_world_file(const std::string& name) {
    if (name.size() < 5) return false;
    std::string end = name.substr(name.size() - 4);
    std::transform(end.begin(), end.end(), end.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return end == ".mrv";
}

// The temporary directory a first copy of play is made in, before its six letters.
fs::path copy_prefix(const fs::path& play) { return play.parent_path() / ("." + path_utf8(play.filename()) + "."); }

// Removes the temporary directories of first copies that were killed before they were whole.
void remove_stale_copies(const fs::path& play) {
    const std::string prefix = path_utf8(copy_prefix(play).filename());
    std::vector<DirectoryEntry> entries;
    if (!list_directory(path_utf8(play.parent_path()), entries)) return;
    const int64_t now = static_cast<int64_t>(std::time(nullptr));
    for (const DirectoryEntry& entry : entries) {
        const bool named = entry.name.size() == prefix.size() + UNIQUE_LETTERS && entry.name.rfind(prefix, 0) == 0 &&
                           std::all_of(entry.name.begin() + static_cast<long>(prefix.size()), entry.name.end(),
                                       [](unsigned char c) { return std::isalnum(c) != 0; });
        if (named && entry.kind == KIND_DIRECTORY && now - entry.modified > LEFTOVER_COPY_SECONDS)
            remove_tree(path_utf8(play.parent_path() / utf8_path(entry.name)));
    }
}

// Makes the directory and its missing parents, each private to the user as the XDG base
// directories ask.
bool make_directories(const fs::path& dir, std::string& message) {
    fs::path so_far;
    for (const fs::path& part : dir) {
        so_far /= part;
        const FileResult made = make_directory(path_utf8(so_far));
        if (made == FILE_DONE) continue;
        message = reason("cannot make the directory", so_far, made);
        return false;
    }
    return true;
}

// Copies one regular file into a new file that did not exist, flushed to the disk.
bool copy_file(const fs::path& from, const fs::path& to, std::string& message) {
    FileResult result = FILE_DONE;
    std::FILE* in = open_plain_file(path_utf8(from), REFUSE_LINKS, result);
    if (in == nullptr) {
        message = reason("cannot read", from, result);
        return false;
    }
    std::FILE* out = create_new_file(path_utf8(to), result);
    if (out == nullptr) {
        message = reason("cannot write", to, result);
        std::fclose(in);
        return false;
    }
    std::vector<char> buffer(COPY_BUFFER_BYTES);
    FileResult written = FILE_DONE;
    bool read = true;
    for (;;) {
        const size_t got = std::fread(buffer.data(), 1, buffer.size(), in);
        if (got > 0) written = write_bytes(out, buffer.data(), got);
        if (written != FILE_DONE || got < buffer.size()) {
            read = std::ferror(in) == 0;
            break;
        }
    }
    const FileResult closed = close_flushed(out);
    std::fclose(in);
    if (!read) {
        message = reason("cannot read", from, FILE_FAILED);
        return false;
    }
    if (written != FILE_DONE || closed != FILE_DONE) {
        message = reason("cannot write", to, written != FILE_DONE ? written : closed);
        return false;
    }
    return true;
}

// The world files of the installed world, in name order; false when there are none.
bool world_files_of(const fs::path& world_dir, std::vector<fs::path>& files, std::string& message) {
    std::vector<DirectoryEntry> entries;
    if (!list_directory(path_utf8(world_dir), entries)) {
        message = reason("cannot read the installed world", world_dir,
                         file_kind(path_utf8(world_dir), FOLLOW_LINKS) == KIND_NONE ? FILE_MISSING : FILE_DENIED);
        return false;
    }
    for (const DirectoryEntry& entry : entries) {
        if (is_world_file(entry.name)) files.push_back(world_dir / utf8_path(entry.name));
    }
    if (files.empty()) {
        message = "no world files (*.MRV) in the installed world " + path_utf8(world_dir);
        return false;
    }
    std::sort(files.begin(), files.end());
    return true;
}

// Fills the temporary directory and renames it to play_dir, never over an existing one.
bool fill_and_place(const std::vector<fs::path>& files, const fs::path& temporary, const fs::path& play_dir,
                    std::string& message) {
    for (const fs::path& file : files) {
        if (!copy_file(file, temporary / file.filename(), message)) return false;
    }
    const FileResult flushed = flush_directory(path_utf8(temporary));
    if (flushed != FILE_DONE) {
        message = reason("cannot write", temporary, flushed);
        return false;
    }
    const FileResult placed = rename_directory(path_utf8(temporary), path_utf8(play_dir));
    if (placed != FILE_DONE) {
        message = reason("cannot make", play_dir, placed);
        return false;
    }
    flush_directory(path_utf8(play_dir.parent_path()));
    return true;
}

}  // namespace

bool make_play_directory(const std::string& world_dir, const std::string& play_dir, std::string& message) {
    const fs::path play = utf8_path(play_dir).lexically_normal();
    remove_stale_copies(play);
    const FileKind kind = file_kind(path_utf8(play), FOLLOW_LINKS);
    if (kind == KIND_DIRECTORY) return true;
    if (kind != KIND_NONE) {
        message = "cannot use " + path_utf8(play) + ": not a directory";
        return false;
    }
    std::vector<fs::path> files;
    if (!world_files_of(utf8_path(world_dir), files, message)) return false;
    if (!make_directories(play.parent_path(), message)) return false;

    // The requests to end wait while the copy is made, so that an interrupted first start leaves
    // no temporary directory behind; they act as soon as the copy is whole or removed.
    hold_interrupts();
    std::string made;
    const FileResult started = make_unique_directory(path_utf8(copy_prefix(play)), made);
    bool placed = false;
    if (started != FILE_DONE) {
        message = reason("cannot make a directory in", play.parent_path(), started);
    } else {
        placed = fill_and_place(files, utf8_path(made), play, message);
        if (!placed) remove_tree(made);
    }
    release_interrupts();
    // Another start that made the copy at the same moment has won; its copy is as good.
    return placed || (started == FILE_DONE && file_kind(path_utf8(play), FOLLOW_LINKS) == KIND_DIRECTORY);
}

}  // namespace morvel
