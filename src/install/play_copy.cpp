// The player's copy of the installed world: made whole in a temporary directory and renamed
// into place, or not at all. Links are never followed and only regular world files are copied.
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "install/install.h"

namespace morvel {

namespace {

namespace fs = std::filesystem;

std::string reason(const std::string& what, const std::string& path, int error) {
    return what + " " + path + ": " + std::strerror(error);
}

bool is_world_file(const std::string& name) {
    if (name.size() < 5) return false;
    std::string end = name.substr(name.size() - 4);
    std::transform(end.begin(), end.end(), end.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return end == ".mrv";
}

// Makes the directory and its missing parents, each private to the user as the XDG base
// directories ask.
bool make_directories(const fs::path& dir, std::string& message) {
    fs::path so_far;
    for (const fs::path& part : dir) {
        so_far /= part;
        if (::mkdir(so_far.c_str(), 0700) == 0) continue;
        const int error = errno;
        struct stat info {};
        if (error == EEXIST && ::stat(so_far.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) continue;
        message = reason("cannot make the directory", so_far.string(), error == EEXIST ? ENOTDIR : error);
        return false;
    }
    return true;
}

bool write_all(int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t done = ::write(fd, data, size);
        if (done < 0 && errno == EINTR) continue;
        if (done <= 0) return false;
        data += done;
        size -= static_cast<size_t>(done);
    }
    return true;
}

// Copies one regular file into a new file that did not exist, flushed to the disk.
bool copy_file(const fs::path& from, const fs::path& to, std::string& message) {
    const int in = ::open(from.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (in < 0) {
        message = reason("cannot read", from.string(), errno);
        return false;
    }
    struct stat info {};
    if (::fstat(in, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(in);
        message = "cannot copy " + from.string() + ": not a regular file";
        return false;
    }
    const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (out < 0) {
        message = reason("cannot write", to.string(), errno);
        ::close(in);
        return false;
    }
    std::vector<char> buffer(65536);
    bool ok = true;
    for (;;) {
        const ssize_t got = ::read(in, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            message = reason("cannot read", from.string(), errno);
            ok = false;
            break;
        }
        if (got == 0) break;
        if (!write_all(out, buffer.data(), static_cast<size_t>(got))) {
            message = reason("cannot write", to.string(), errno != 0 ? errno : EIO);
            ok = false;
            break;
        }
    }
    if (ok && ::fsync(out) != 0) {
        message = reason("cannot write", to.string(), errno);
        ok = false;
    }
    if (::close(out) != 0 && ok) {
        message = reason("cannot write", to.string(), errno);
        ok = false;
    }
    ::close(in);
    return ok;
}

bool sync_directory(const fs::path& dir) {
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// The world files of the installed world, in name order; false when there are none.
bool world_files_of(const fs::path& world_dir, std::vector<fs::path>& files, std::string& message) {
    std::error_code error;
    fs::directory_iterator entries(world_dir, error);
    if (error) {
        message = reason("cannot read the installed world", world_dir.string(), error.value());
        return false;
    }
    for (const fs::directory_entry& entry : entries) {
        if (is_world_file(entry.path().filename().string())) files.push_back(entry.path());
    }
    if (files.empty()) {
        message = "no world files (*.MRV) in the installed world " + world_dir.string();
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
    if (!sync_directory(temporary)) {
        message = reason("cannot write", temporary.string(), errno);
        return false;
    }
    int placed = ::renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, play_dir.c_str(), RENAME_NOREPLACE);
    if (placed != 0 && errno == EINVAL) placed = ::rename(temporary.c_str(), play_dir.c_str());
    if (placed != 0) {
        message = reason("cannot make", play_dir.string(), errno);
        return false;
    }
    sync_directory(play_dir.parent_path());
    return true;
}

// The interrupting signals wait while the copy is made, so that an interrupted first start
// leaves no temporary directory behind; they act as soon as the copy is whole or removed.
class SignalsHeld {
public:
    SignalsHeld() {
        sigset_t held;
        sigemptyset(&held);
        for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaddset(&held, signal);
        sigprocmask(SIG_BLOCK, &held, &saved_);
    }
    ~SignalsHeld() { sigprocmask(SIG_SETMASK, &saved_, nullptr); }
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;

private:
    sigset_t saved_{};
};

}  // namespace

bool make_play_directory(const std::string& world_dir, const std::string& play_dir, std::string& message) {
    const fs::path play = fs::path(play_dir).lexically_normal();
    struct stat info {};
    if (::stat(play.c_str(), &info) == 0) {
        if (S_ISDIR(info.st_mode)) return true;
        message = reason("cannot use", play.string(), ENOTDIR);
        return false;
    }
    if (errno != ENOENT && errno != ENOTDIR) {  // a file on the way is reported as it is met below
        message = reason("cannot use", play.string(), errno);
        return false;
    }
    std::vector<fs::path> files;
    if (!world_files_of(world_dir, files, message)) return false;
    if (!make_directories(play.parent_path(), message)) return false;

    SignalsHeld held;
    std::string pattern = (play.parent_path() / ("." + play.filename().string() + ".XXXXXX")).string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        message = reason("cannot make a directory in", play.parent_path().string(), errno);
        return false;
    }
    const fs::path temporary = pattern;
    if (fill_and_place(files, temporary, play, message)) return true;
    std::error_code ignored;
    fs::remove_all(temporary, ignored);
    // Another start that made the copy at the same moment has won; its copy is as good.
    if (::stat(play.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) return true;
    return false;
}

}  // namespace morvel
