// A fresh, empty current directory for one test or one fuzz run, removed afterwards, and small
// file helpers for what the test writes and reads there.
#pragma once

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "files/files.h"

namespace morvel::testing {

// The current directory while the object lives. It lies alone inside a private parent
// (outside()), so a test can see that nothing lands beside it.
class ScratchDirectory {
public:
    explicit ScratchDirectory(const std::filesystem::path& base = std::filesystem::temp_directory_path())
        : previous_(std::filesystem::current_path()) {
        std::string made;
        if (make_unique_directory(path_utf8(base / "morvel-test-"), made) != FILE_DONE)
            throw std::runtime_error("no scratch directory in " + path_utf8(base));
        outside_ = utf8_path(made);
        path_ = outside_ / "inside";
        std::filesystem::create_directory(path_);
        std::filesystem::current_path(path_);
    }
    ~ScratchDirectory() {
        std::error_code ignored;
        std::filesystem::current_path(previous_, ignored);
        std::filesystem::remove_all(outside_, ignored);
    }
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;

    // The scratch directory itself, and the one around it.
    const std::filesystem::path& path() const { return path_; }
    const std::filesystem::path& outside() const { return outside_; }

    void write(const std::string& name, std::string_view bytes) const {
        std::ofstream(path_ / name, std::ios::binary) << bytes;
    }
    void copy(const std::filesystem::path& from, const std::string& name) const {
        std::filesystem::copy_file(from, path_ / name);
    }

private:
    std::filesystem::path previous_;
    std::filesystem::path outside_;
    std::filesystem::path path_;
};

inline std::vector<uint8_t> file_bytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void write_file(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Every entry of a directory, by name, sorted.
inline std::vector<std::string> entries(const std::filesystem::path& path) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(path))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace morvel::testing
