// Helpers for the world tests: a scratch directory to load from, fixture files copied into it,
// and a fresh world with a fake host.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "support/fake_host.h"
#include "world/world.h"

namespace morvel::testing {

inline std::filesystem::path fixture(const std::string& name) { return std::filesystem::path(MORVEL_FIXTURES) / name; }

// A fresh empty directory that is the current directory while the object lives.
class ScratchDirectory {
public:
    ScratchDirectory() {
        std::string pattern = (std::filesystem::temp_directory_path() / "morvel-world-XXXXXX").string();
        path_ = ::mkdtemp(pattern.data());
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(path_);
    }
    ~ScratchDirectory() {
        std::filesystem::current_path(previous_);
        std::filesystem::remove_all(path_);
    }
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;

    void write(const std::string& name, std::string_view bytes) const {
        std::ofstream(path_ / name, std::ios::binary) << bytes;
    }
    void copy(const std::filesystem::path& from, const std::string& name) const {
        std::filesystem::copy_file(from, path_ / name);
    }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
    std::filesystem::path previous_;
};

// Resets the world and installs the host for the next load.
inline void fresh_world(FakeHost& host) {
    reset_world();
    set_world_storage_limit(0);
    install_host(&host);
}

// Reads a whole stream given as bytes (after allocating the maps) and returns the code.
inline int parse_bytes(std::string_view bytes, WorldFile* out = nullptr) {
    WorldFile file;
    open_world_bytes(file, bytes);
    const int code = parse_world_stream(file);
    if (out != nullptr) *out = file;
    return code;
}

}  // namespace morvel::testing
