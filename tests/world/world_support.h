// Helpers for the world tests: a scratch directory to load from, fixture files copied into it,
// and a fresh world with a fake host.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "support/fake_host.h"
#include "support/scratch_directory.h"
#include "world/world.h"

namespace morvel::testing {

inline std::filesystem::path fixture(const std::string& name) { return std::filesystem::path(MORVEL_FIXTURES) / name; }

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
