// The directory search of the current directory (or of a named one): wildcard patterns matched without regard to
// case, matches in byte order of their names so that two searches walk the same list.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "console/console.h"
#include "files/files.h"

namespace morvel {

char found_name[FOUND_NAME_SIZE] = {};

namespace {

constexpr uint8_t ATTRIBUTE_HIDDEN = 0x02;
constexpr uint8_t ATTRIBUTE_DIRECTORY = 0x10;

std::vector<std::string> matches;
size_t next_match = 0;

// '*' matches any run of characters, '?' any one character; letters match in either case.
bool wildcard_match(const char* pattern, const char* name) {
    if (*pattern == '\0') return *name == '\0';
    if (*pattern == '*') {
        for (const char* rest = name;; ++rest) {
            if (wildcard_match(pattern + 1, rest)) return true;
            if (*rest == '\0') return false;
        }
    }
    if (*name == '\0') return false;
    if (*pattern != '?' && !same_letter_any_case(*pattern, *name)) return false;
    return wildcard_match(pattern + 1, name + 1);
}

int take_next() {
    if (next_match >= matches.size()) return -1;
    const std::string& name = matches[next_match++];
    std::memcpy(found_name, name.c_str(), name.size() + 1);
    return 0;
}

}  // namespace

int find_first_file(const char* pattern, uint8_t attributes) { return find_first_file_in(".", pattern, attributes); }

int find_first_file_in(const char* directory, const char* pattern, uint8_t attributes) {
    matches.clear();
    next_match = 0;
    if (pattern == nullptr || directory == nullptr) return -1;
    std::vector<DirectoryEntry> entries;
    list_directory(directory, entries);
    for (DirectoryEntry& entry : entries) {
        const std::string& name = entry.name;
        if (name.size() >= FOUND_NAME_SIZE || !wildcard_match(pattern, name.c_str())) continue;
        if (entry.directory && (attributes & ATTRIBUTE_DIRECTORY) == 0) continue;
        if (name[0] == '.' && (attributes & ATTRIBUTE_HIDDEN) == 0) continue;
        matches.push_back(std::move(entry.name));
    }
    std::sort(matches.begin(), matches.end());
    return take_next();
}

int find_next_file() { return take_next(); }

}  // namespace morvel
