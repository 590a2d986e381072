// Files for the authoring tools: operands checked before reading, results replaced through a
// temporary file, file names escaped for printing.
#include "authoring/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string_view>

#include "authoring/authoring.h"
#include "console/console.h"

namespace morvel {

namespace {

void escape_byte(std::string& out, unsigned char c) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "\\x%02X", static_cast<unsigned>(c));
    out += hex;
}

// What stands at a path: 0 a readable regular file, 1 a readable directory, -1 neither (why
// in `problem`).
int kind_of_operand(const std::string& path, std::string& problem) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        problem = std::strerror(errno);
        return -1;
    }
    struct stat st {};
    const int result = ::fstat(fd, &st);
    ::close(fd);
    if (result != 0) {
        problem = std::strerror(errno);
        return -1;
    }
    if (S_ISDIR(st.st_mode)) return 1;
    if (S_ISREG(st.st_mode)) return 0;
    problem = "not a regular file";
    return -1;
}

std::string directory_of(const std::string& path) {
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    return parent.empty() ? "." : parent.string();
}

}  // namespace

std::string shown_name(const std::string& name) {
    std::string out;
    size_t at = 0;
    while (at < name.size()) {
        const auto c = static_cast<unsigned char>(name[at]);
        if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
            ++at;
            continue;
        }
        if (c < 0x80) {
            escape_byte(out, c);
            ++at;
            continue;
        }
        const size_t start = at;
        uint32_t code_point = 0;
        if (!decode_utf8(name, at, code_point)) {
            escape_byte(out, c);  // not UTF-8
            ++at;
        } else if (code_point < 0xA0) {
            for (size_t i = start; i < at; ++i) escape_byte(out, static_cast<unsigned char>(name[i]));  // C1 controls
        } else {
            out.append(name, start, at - start);
        }
    }
    return out;
}

bool world_operands(const std::vector<std::string>& operands, std::vector<std::string>& files, std::string& world_name,
                    std::string& problem) {
    files.clear();
    if (operands.empty()) {
        world_name = ".";
        files = world_files_in(".");
        return true;
    }
    std::string why;
    for (const std::string& operand : operands) {
        const int kind = kind_of_operand(operand, why);
        if (kind < 0) {
            problem = shown_name(operand) + ": " + why;
            return false;
        }
        if (kind == 1 && operands.size() > 1) {
            problem = shown_name(operand) + ": a directory among files (give one directory, or files only)";
            return false;
        }
    }
    if (kind_of_operand(operands[0], why) == 1) {
        world_name = operands[0];
        files = world_files_in(operands[0]);
        return true;
    }
    world_name = directory_of(operands[0]);
    for (const std::string& operand : operands) {
        if (directory_of(operand) != world_name) world_name = "the files named";
    }
    files = operands;
    return true;
}

bool begin_replacing(const std::string& path, PendingFile& pending, std::string& problem) {
    pending = PendingFile{};
    // A link is followed, so that the file it names is replaced and the link stays.
    char resolved[PATH_MAX];
    pending.target = ::realpath(path.c_str(), resolved) != nullptr ? std::string(resolved) : path;
    const std::filesystem::path target(pending.target);
    std::string pattern = (target.parent_path() / ("." + target.filename().string() + ".XXXXXX")).string();
    if (target.parent_path().empty()) pattern = "." + target.filename().string() + ".XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    pending.fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (pending.fd < 0) {
        problem = std::string("cannot make a temporary file beside it: ") + std::strerror(errno);
        return false;
    }
    pending.temporary = name.data();
    return true;
}

bool write_pending(PendingFile& pending, const std::string& bytes, std::string& problem) {
    size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(pending.fd, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            problem = std::strerror(n < 0 ? errno : EIO);
            return false;
        }
        written += static_cast<size_t>(n);
    }
    return true;
}

bool commit_pending(PendingFile& pending, std::string& problem) {
    // The replaced file keeps its permission bits; a new one gets those the umask allows.
    struct stat old {};
    mode_t mode = 0;
    if (::stat(pending.target.c_str(), &old) == 0) {
        mode = old.st_mode & 07777;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    bool ok = ::fchmod(pending.fd, mode) == 0 && ::fsync(pending.fd) == 0;
    if (!ok) problem = std::strerror(errno);
    if (::close(pending.fd) != 0 && ok) {
        ok = false;
        problem = std::strerror(errno);
    }
    pending.fd = -1;
    if (ok && ::rename(pending.temporary.c_str(), pending.target.c_str()) != 0) {
        ok = false;
        problem = std::strerror(errno);
    }
    if (!ok) {
        ::unlink(pending.temporary.c_str());
        pending.temporary.clear();
        return false;
    }
    pending.temporary.clear();
    return true;
}

void abandon_pending(PendingFile& pending) {
    if (pending.fd >= 0) ::close(pending.fd);
    pending.fd = -1;
    if (!pending.temporary.empty()) ::unlink(pending.temporary.c_str());
    pending.temporary.clear();
}

bool read_whole_file(const std::string& path, std::string& bytes, std::string& problem) {
    bytes.clear();
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        problem = std::strerror(errno);
        return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        problem = S_ISDIR(st.st_mode) ? "a directory" : "not a regular file";
        ::close(fd);
        return false;
    }
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            problem = std::strerror(errno);
            ::close(fd);
            return false;
        }
        if (n == 0) break;
        bytes.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    return true;
}

}  // namespace morvel
