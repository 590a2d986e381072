// A fresh, empty current directory for one test, removed afterwards.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace morvel::testing {

// The constructor moves the process into "inside", a subdirectory of a uniquely named temporary
// directory, and the destructor moves it back and deletes both. Relative names given to the
// helpers below therefore resolve there. The current directory is shared by the whole process, so
// nested objects must end in reverse order.
class ScratchDirectory {
public:
    ScratchDirectory() {
        old_ = std::filesystem::current_path();
        std::string pattern = (std::filesystem::temp_directory_path() / "morvel-shell-XXXXXX").string();
        // mkdtemp overwrites the X's in place, so it needs a writable, null-terminated buffer;
        // path_ is read from it afterwards.
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        if (mkdtemp(name.data()) == nullptr) throw std::runtime_error("no scratch directory");
        path_ = name.data();
        std::filesystem::create_directory(path_ / "inside");
        std::filesystem::current_path(path_ / "inside");
    }
    ~ScratchDirectory() {
        // Step out first, so the process is not left in a deleted directory.
        std::filesystem::current_path(old_);
        // With an error code, a failed removal does not throw out of the destructor.
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;

    // The directory around the current one: nothing may land there.
    std::filesystem::path outside() const { return path_; }

private:
    std::filesystem::path old_;
    std::filesystem::path path_;
};

// A file that cannot be opened gives an empty vector, just as an empty file does.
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
    for (const auto& entry : std::filesystem::directory_iterator(path)) names.push_back(entry.path().filename().string());
    // Directory iteration has no specified order; sorting lets tests compare against a fixed list.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace morvel::testing
