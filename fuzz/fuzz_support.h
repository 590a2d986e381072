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

// A fresh, empty current directory for the length of one run (in memory where /dev/shm exists,
// so that fsync costs nothing), removed afterwards. libFuzzer names its files relative to the
// directory it started in, which comes back after each run.
class InScratchDirectory {
public:
    InScratchDirectory() : back_(std::filesystem::current_path()) {
        std::error_code ignored;
        const std::filesystem::path base = std::filesystem::is_directory("/dev/shm", ignored)
                                               ? std::filesystem::path("/dev/shm")
                                               : std::filesystem::temp_directory_path();
        std::string pattern = (base / "morvel-fuzz-XXXXXX").string();
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        if (mkdtemp(name.data()) == nullptr) fail("no scratch directory");
        path_ = name.data();
        std::filesystem::current_path(path_);
    }
    ~InScratchDirectory() {
        std::filesystem::current_path(back_);
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    InScratchDirectory(const InScratchDirectory&) = delete;
    InScratchDirectory& operator=(const InScratchDirectory&) = delete;

private:
    std::filesystem::path back_;
    std::filesystem::path path_;
};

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
