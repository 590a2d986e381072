// The file seam's part that is the same on every system: the results' words, the reserved
// device names, the temporary files' names and the clean-up of those a dead process left.
#include "files/files.h"

#include <cctype>
#include <cstdint>
#include <ctime>
#include <string>

#include "files/files_internal.h"

namespace morvel {

namespace {

// Supplies the platform-neutral half of the file functions: texts for results, path conversion,
// name checks and the care of temporary files. temporary_name and temporary_of_this_machine are
// two halves of one format, so a change to the one needs the same change in the other, or
// leftovers are no longer recognised. Both rely on machine_name, which is worked out once and then
// stays the same for the life of the process. remove_replace_leftovers joins the parts: it lists a
// directory, parses each name, and checks age and process before it removes a file.
constexpr int64_t LEFTOVER_AGE_SECONDS = 60;
constexpr size_t MACHINE_NAME_MOST = 63;

bool same_ignoring_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    // std::tolower is undefined for negative values other than EOF, and bytes above 127 can be
    // negative in a plain char, hence the casts.
    for (size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

// Reads a run of digits at text[at]; false when there is none or its value passes `most`.
bool read_number(std::string_view text, size_t& at, uint64_t most, uint64_t& value) {
    const size_t start = at;
    value = 0;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
        value = value * 10 + static_cast<uint64_t>(text[at] - '0');
        // Checking after each digit also prevents overflow: with a limit of UINT32_MAX the value
        // is at most 32 bits wide before it is multiplied by 10 again.
        if (value > most) return false;
    }
    return at > start;
}

// The process that made a temporary file of this machine beside a name ending in extension;
// false when the name is not one replace_file gives.
bool temporary_of_this_machine(std::string_view name, std::string_view extension, unsigned long& process) {
    // The tail is matched whole and cut off first because a machine name may itself contain '-',
    // which would confuse the split into numbers.
    const std::string tail = "-" + machine_name() + ".tmp";
    if (name.size() <= tail.size() || !same_ignoring_case(name.substr(name.size() - tail.size()), tail)) return false;
    name.remove_suffix(tail.size());
    // With extension ".sav", "game.sav.1234-1-567-host.tmp" has by now become
    // "game.sav.1234-1-567". The last dot is at 8, the four characters before it are ".sav", and
    // 1234 is the process. A name with nothing before the extension is refused.
    const size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot <= extension.size()) return false;
    if (!same_ignoring_case(name.substr(dot - extension.size(), extension.size()), extension)) return false;
    size_t at = dot + 1;
    uint64_t number = 0;
    if (!read_number(name, at, UINT32_MAX, number) || at >= name.size() || name[at++] != '-') return false;
    process = static_cast<unsigned long>(number);
    if (!read_number(name, at, UINT32_MAX, number) || at >= name.size() || name[at++] != '-') return false;
    return read_number(name, at, UINT32_MAX, number) && at == name.size();
}

}  // namespace

const char* file_result_text(FileResult result) {
    switch (result) {
        case FILE_DONE: return "done";
        case FILE_MISSING: return "no such file or directory";
        case FILE_DENIED: return "permission denied";
        case FILE_LINK: return "a link, which is not followed";
        case FILE_NOT_PLAIN: return "not a plain file";
        case FILE_EXISTS: return "something else of that name is in the way";
        case FILE_HELD: return "held by another program";
        case FILE_NO_LOCKS: return "the file system keeps no locks";
        case FILE_FULL: return "no room left for the file";
        // FILE_FAILED shares the general text at the end with values that match no case.
        case FILE_FAILED: break;
    }
    return "an input or output error";
}

std::filesystem::path utf8_path(const std::string& path) {
    // Going through u8string tells the library that the bytes are UTF-8; from a plain string it
    // would take them in the system's native encoding, which on Windows need not be UTF-8.
    return std::filesystem::path(std::u8string(path.begin(), path.end()));
}

std::string path_utf8(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

bool is_reserved_device_name(std::string_view base_name) {
    // Windows reads the name up to its first dot, without the blanks before it.
    base_name = base_name.substr(0, base_name.find('.'));
    while (!base_name.empty() && base_name.back() == ' ') base_name.remove_suffix(1);
    for (const char* device : {"CON", "NUL", "PRN", "AUX"}) {
        if (same_ignoring_case(base_name, device)) return true;
    }
    // "com1 .txt" has been cut to "com1" here and is reserved, while "COM0" and "COM10" are not.
    if (base_name.size() != 4 || base_name[3] < '1' || base_name[3] > '9') return false;
    return same_ignoring_case(base_name.substr(0, 3), "COM") || same_ignoring_case(base_name.substr(0, 3), "LPT");
}

const std::string& machine_name() {
    static const std::string name = [] {
        std::string kept;
        for (char c : files_detail::system_host_name()) {
            if (kept.size() == MACHINE_NAME_MOST) break;
            const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
            // Replacing the other bytes with '-' keeps dots and separators out of the name:
            // "my.host" becomes "my-host". A dot would otherwise add a part to the file name.
            kept += plain ? c : '-';
        }
        return kept.empty() ? std::string("machine") : kept;
    }();
    return name;
}

std::string temporary_name(const std::string& path, unsigned long process, unsigned n, long ns) {
    return path + "." + std::to_string(process) + "-" + std::to_string(n) + "-" + std::to_string(ns) + "-" +
           machine_name() + ".tmp";
}

void remove_replace_leftovers(const std::string& directory, const char* extension) {
    std::vector<DirectoryEntry> entries;
    if (!list_directory(directory, entries)) return;
    const int64_t now = static_cast<int64_t>(std::time(nullptr));
    for (const DirectoryEntry& entry : entries) {
        unsigned long process = 0;
        if (entry.kind != KIND_PLAIN || !temporary_of_this_machine(entry.name, extension, process)) continue;
        // A file dated in the future gives a negative age and is kept. The process number alone is
        // not enough, as the system may reuse it, so a leftover stays for as long as some process
        // with its number seems to run.
        if (now - entry.modified <= LEFTOVER_AGE_SECONDS || process == this_process() || !process_gone(process))
            continue;
        remove_file(path_utf8(utf8_path(directory) / utf8_path(entry.name)));
    }
}

}  // namespace morvel
