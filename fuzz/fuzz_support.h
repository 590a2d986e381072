// What the fuzz targets share: a quiet test host, a scratch current directory of their own, file
// helpers, and the check that stops a run the moment an invariant of the game is broken.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "support/fake_host.h"
#include "support/scratch_directory.h"

namespace morvel::fuzzing {

// A broken invariant is a finding: say which and abort, so that libFuzzer keeps the input.
[[noreturn]] inline void fail(const char* what) {
    std::fprintf(stderr, "invariant broken: %s\n", what);
    std::abort();
}

inline void require(bool holds, const char* what) {
    if (!holds) fail(what);
}

// The test host with its plain output emptied, so that a long run does not grow it.
inline testing::FakeHost& quiet_host() {
    static testing::FakeHost host;
    host.plain.clear();
    host.keys.clear();
    host.tones.clear();
    return host;
}

// Where each run's scratch directory lies: in memory where /dev/shm exists, so that fsync costs
// nothing. libFuzzer names its files relative to the directory it started in, which comes back
// after each run.
inline std::filesystem::path scratch_base() {
    std::error_code ignored;
    return std::filesystem::is_directory("/dev/shm", ignored) ? std::filesystem::path("/dev/shm")
                                                              : std::filesystem::temp_directory_path();
}

inline void write_file(const char* name, std::string_view bytes) {
    std::FILE* file = std::fopen(name, "wb");
    if (file == nullptr) fail("cannot write a scratch file");
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size()) fail("short scratch write");
    std::fclose(file);
}

inline std::vector<uint8_t> read_file(const char* name) {
    std::vector<uint8_t> bytes;
    std::FILE* file = std::fopen(name, "rb");
    if (file == nullptr) return bytes;
    for (int c = std::fgetc(file); c != EOF; c = std::fgetc(file)) bytes.push_back(static_cast<uint8_t>(c));
    std::fclose(file);
    return bytes;
}

}  // namespace morvel::fuzzing
