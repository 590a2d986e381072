// The file seam on POSIX systems: open(2) without following links, flock(2), a temporary file
// flushed with fsync(2) and renamed over the old one, kill(pid, 0) for a process that is gone,
// /proc/self/exe for the program's own path and the XDG base directories for the user's data.
#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <system_error>

#include "files/files.h"
#include "files/files_internal.h"

namespace morvel {

namespace {

// Carries out the file functions with POSIX calls and turns errno into a FileResult through
// result_of. Whether a file is plain is judged on the open descriptor where a file is opened or
// locked, so the answer holds for the file in use and not just for its name. Replacing goes
// through a temporary file and a rename, while locking pairs an flock with a check that the locked
// file still bears its name. Shared state is small: a counter for temporary names and the signal
// mask kept between hold_interrupts and release_interrupts.
constexpr int ATTEMPTS = 100;

// errno must be read straight after the failing call, since a later call may overwrite it; this is
// why several callers save it before they close or look further.
FileResult result_of(int error) {
    switch (error) {
        case 0: return FILE_DONE;
        case ENOENT:
        case ENOTDIR: return FILE_MISSING;
        case EACCES:
        case EPERM:
        case EROFS: return FILE_DENIED;
        // open gives ELOOP when O_NOFOLLOW meets a link, but also for a loop of links, which
        // open_plain_file tells apart.
        case ELOOP: return FILE_LINK;
        case EISDIR:
        case ENXIO:
        case ENODEV: return FILE_NOT_PLAIN;
        case EEXIST:
        case ENOTEMPTY: return FILE_EXISTS;
        case EWOULDBLOCK: return FILE_HELD;
        case ENOLCK:
        case EOPNOTSUPP: return FILE_NO_LOCKS;
#if ENOTSUP != EOPNOTSUPP
        // Where both constants have one value, as on Linux, a second label would be a duplicate
        // case and would not compile.
        case ENOTSUP: return FILE_NO_LOCKS;
#endif
        case ENOSPC:
        case EDQUOT:
        case EFBIG: return FILE_FULL;
        default: return FILE_FAILED;
    }
}

FileKind kind_of(mode_t mode) {
    if (S_ISREG(mode)) return KIND_PLAIN;
    if (S_ISDIR(mode)) return KIND_DIRECTORY;
    if (S_ISLNK(mode)) return KIND_LINK;
    return KIND_OTHER;
}

// write may take fewer bytes than asked, so the loop goes on from where it stopped: 100 bytes of
// which 60 are taken leave 40 for the next round. An interrupted call is repeated. On failure
// errno holds the reason.
bool write_all(int fd, const uint8_t* bytes, size_t count) {
    while (count > 0) {
        const ssize_t n = ::write(fd, bytes, count);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A write that returns 0 sets no errno, and a stale 0 there would reach result_of as
            // FILE_DONE.
            if (n == 0) errno = EIO;
            return false;
        }
        bytes += n;
        count -= static_cast<size_t>(n);
    }
    return true;
}

// A new file of a name no other file has, beside the target: never an existing path, never
// through a link. -1 when none can be made.
int create_temporary(const std::string& target, std::string& name) {
    // The counter goes up with every attempt, not just with every file, so a retry after a name
    // clash tries a different name.
    static unsigned counter = 0;
    for (int attempt = 0; attempt < ATTEMPTS; ++attempt) {
        timespec now{};
        clock_gettime(CLOCK_REALTIME, &now);
        name = temporary_name(target, this_process(), ++counter, now.tv_nsec % 100000);
        // O_EXCL makes the check and the creation one step, and it also refuses an existing link.
        // The umask narrows the mode 0666 for a new file; replace_file sets the old bits
        // afterwards when there was a file. Errors other than a name clash end the loop at once.
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

sigset_t interrupts_before{};

}  // namespace

FileKind file_kind(const std::string& path, LinkRule links) {
    struct stat status {};
    const int found = links == FOLLOW_LINKS ? ::stat(path.c_str(), &status) : ::lstat(path.c_str(), &status);
    // A path that cannot be examined for some other reason, such as a directory without search
    // permission, also reads as KIND_NONE.
    return found == 0 ? kind_of(status.st_mode) : KIND_NONE;
}

bool list_directory(const std::string& directory, std::vector<DirectoryEntry>& entries) {
    entries.clear();
    DIR* dir = ::opendir(directory.c_str());
    if (dir == nullptr) return false;
    while (const dirent* found = ::readdir(dir)) {
        const std::string name = found->d_name;
        if (name == "." || name == "..") continue;
        struct stat status {};
        if (::fstatat(::dirfd(dir), found->d_name, &status, AT_SYMLINK_NOFOLLOW) != 0) continue;  // gone already
        DirectoryEntry entry{name, kind_of(status.st_mode), S_ISDIR(status.st_mode), status.st_mtime};
        struct stat target {};
        // The first fstatat described the link itself, so a second one follows it to fill in the
        // directory flag. A link that leads nowhere keeps the flag false.
        if (entry.kind == KIND_LINK && ::fstatat(::dirfd(dir), found->d_name, &target, 0) == 0)
            entry.directory = S_ISDIR(target.st_mode);
        entries.push_back(entry);
    }
    ::closedir(dir);
    return true;
}

std::FILE* open_plain_file(const std::string& path, LinkRule links, FileResult& result) {
    const int no_follow = links == REFUSE_LINKS ? O_NOFOLLOW : 0;
    // O_NONBLOCK lets the open of a FIFO return at once instead of waiting for a writer, and
    // O_NOCTTY keeps a terminal from becoming the controlling one. What was opened is then checked
    // with fstat.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | no_follow);
    if (fd < 0) {
        result = result_of(errno);
        if (result == FILE_LINK && links == FOLLOW_LINKS) result = FILE_FAILED;  // links in a loop
        return nullptr;
    }
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        result = FILE_NOT_PLAIN;
        return nullptr;
    }
    std::FILE* file = ::fdopen(fd, "rb");
    // After a successful fdopen the FILE owns the descriptor and fclose closes it; only on failure
    // must it be closed here.
    if (file == nullptr) ::close(fd);
    result = file == nullptr ? FILE_FAILED : FILE_DONE;
    return file;
}

int64_t read_at(std::FILE* file, int64_t offset, void* bytes, size_t count) {
    for (;;) {
        // pread takes its own offset and does not move the descriptor's position, so later stdio
        // reads go on where they were.
        const ssize_t got = ::pread(::fileno(file), bytes, count, static_cast<off_t>(offset));
        if (got < 0 && errno == EINTR) continue;
        return got;
    }
}

std::FILE* create_new_file(const std::string& path, FileResult& result) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        result = result_of(errno);
        return nullptr;
    }
    std::FILE* file = ::fdopen(fd, "wb");
    if (file == nullptr) ::close(fd);
    result = file == nullptr ? FILE_FAILED : FILE_DONE;
    return file;
}

FileResult write_bytes(std::FILE* file, const void* bytes, size_t count) {
    return std::fwrite(bytes, 1, count, file) == count ? FILE_DONE : result_of(errno);
}

FileResult close_flushed(std::FILE* file) {
    // The order matters: fflush hands the buffered bytes to the system, and fsync then sends them
    // to the disk. The other way round, the last buffer would not be covered by the flush.
    int error = std::fflush(file) == 0 && ::fsync(::fileno(file)) == 0 ? 0 : errno;
    // fclose runs even after an error so that the file is released, and the first error is the one
    // reported.
    if (std::fclose(file) != 0 && error == 0) error = errno;
    return result_of(error);
}

FileResult remove_file(const std::string& path) { return ::unlink(path.c_str()) == 0 ? FILE_DONE : result_of(errno); }

FileResult replace_file(const std::string& path, const uint8_t* bytes, size_t size) {
    struct stat old {};
    bool replacing_file = false;
    // lstat looks at the path itself, so a link counts as a link whatever it leads to. A path that
    // does not exist is fine, and the file is then simply new.
    if (::lstat(path.c_str(), &old) == 0) {
        if (S_ISREG(old.st_mode)) {
            // A file its owner has made read-only stays as it is.
            if (::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0) return FILE_DENIED;
            replacing_file = true;
        } else if (!S_ISLNK(old.st_mode)) {
            return FILE_NOT_PLAIN;  // a directory, a FIFO or a device is nothing to save over
        }
    } else if (errno != ENOENT) {
        return result_of(errno);
    }
    std::string temporary;
    const int fd = create_temporary(path, temporary);
    if (fd < 0) return result_of(errno);
    int error = 0;
    // fchmod is not subject to the umask, so the bits carry over exactly: an old mode of 0100640
    // gives 0640.
    if (replacing_file && ::fchmod(fd, old.st_mode & 0777) != 0) error = errno;  // never a set-user-ID bit
    // The bytes are flushed before the rename, so that after a crash the name does not stand for a
    // file whose content never reached the disk. Each step runs only if the ones before it
    // succeeded.
    if (error == 0 && (!write_all(fd, bytes, size) || ::fsync(fd) != 0)) error = errno;
    if (::close(fd) != 0 && error == 0) error = errno;
    // rename replaces a link itself, never the file it points to.
    if (error == 0 && std::rename(temporary.c_str(), path.c_str()) != 0) error = errno;
    // After a failure the target has not been touched, and the temporary file is taken away again.
    if (error != 0) ::unlink(temporary.c_str());
    return result_of(error);
}

unsigned long this_process() { return static_cast<unsigned long>(::getpid()); }

std::string files_detail::system_host_name() {
    char host[256] = {};
    // The buffer starts zeroed and its last byte is held back, so a host name that fills the rest
    // still ends in '\0'.
    return ::gethostname(host, sizeof host - 1) == 0 ? host : "";
}

bool process_gone(unsigned long process) {
    // kill reads 0 as the caller's own process group, and a number above INT_MAX could turn
    // negative in pid_t and mean a group as well, so neither is asked about.
    if (process == 0 || process > static_cast<unsigned long>(INT_MAX)) return false;
    // Signal 0 sends nothing and only tests. ESRCH means that no such process exists; a refusal
    // with EPERM means there is one, so it does not count as gone.
    return ::kill(static_cast<pid_t>(process), 0) != 0 && errno == ESRCH;
}

FileResult take_lock(const std::string& path, FileLock& lock) {
    // A lock already held in this object is let go first; overwriting the handle would leave its
    // descriptor open and its file behind.
    release_lock(lock);
    constexpr int OPEN = O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    // A game lets go by removing the lock file; one opened just before that removal is a stale
    // one, so the lock counts only while the file is still the one of that name.
    for (int attempt = 0; attempt < ATTEMPTS; ++attempt) {
        bool made = false;
        int fd = ::open(path.c_str(), OPEN);
        if (fd < 0 && errno == ENOENT) {
            // O_EXCL makes success mean that this call created the file, which is what made
            // records. If another process was faster, the loop starts again and opens that file.
            fd = ::open(path.c_str(), OPEN | O_CREAT | O_EXCL, 0666);
            made = fd >= 0;
            if (fd < 0 && errno == EEXIST) continue;  // another game made it meanwhile
        }
        if (fd < 0) return result_of(errno);
        struct stat held {};
        if (::fstat(fd, &held) != 0 || !S_ISREG(held.st_mode)) {
            ::close(fd);
            return FILE_NOT_PLAIN;
        }
        // LOCK_NB returns at once when the lock is taken, and result_of turns that into FILE_HELD.
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const FileResult result = result_of(errno);
            if (made) ::unlink(path.c_str());  // a lock file that holds no lock is no use to anyone
            ::close(fd);
            return result;
        }
        struct stat named {};
        // Device and inode together identify a file. If the name is missing or leads to another
        // inode, the lock is on a file others can no longer find, so it is dropped and the next
        // round starts afresh.
        if (::lstat(path.c_str(), &named) == 0 && held.st_dev == named.st_dev && held.st_ino == named.st_ino) {
            // The descriptor stays open for as long as the lock is needed, since closing it gives
            // up the flock. The system also closes it when the process ends, so a crash leaves a
            // lock file but no lock.
            lock.handle = fd;
            lock.path = path;
            return FILE_DONE;
        }
        ::close(fd);
    }
    return FILE_FAILED;
}

void release_lock(FileLock& lock) {
    // The file is removed while the lock is still held. If it were closed first, another process
    // could lock the same file in between and then lose its name. The reset to -1 below makes a
    // second call do nothing.
    if (lock.handle < 0) return;
    ::unlink(lock.path.c_str());
    ::close(static_cast<int>(lock.handle));
    lock = FileLock{};
}

FileResult make_directory(const std::string& path) {
    if (::mkdir(path.c_str(), 0700) == 0) return FILE_DONE;
    // file_kind makes its own system call and may change errno, so the reason mkdir failed is kept
    // first. A link to a directory also counts as a directory standing there.
    const int error = errno;
    if (file_kind(path, FOLLOW_LINKS) == KIND_DIRECTORY) return FILE_DONE;
    return result_of(error);
}

FileResult make_unique_directory(const std::string& prefix, std::string& made) {
    std::string pattern = prefix + "XXXXXX";
    // mkdtemp writes the chosen letters over the six X in place and creates the directory with
    // mode 0700. made is assigned only on success.
    if (::mkdtemp(pattern.data()) == nullptr) return result_of(errno);
    made = pattern;
    return FILE_DONE;
}

FileResult rename_directory(const std::string& from, const std::string& to) {
#ifdef RENAME_NOREPLACE
    // RENAME_NOREPLACE makes the system check and rename in one step, so nothing can appear at the
    // target in between. Only EINVAL and ENOSYS lead on to the plain rename; other errors are
    // final.
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return FILE_DONE;
    // A file system without the flag: a plain rename, which replaces no more than an empty directory.
    if (errno != EINVAL && errno != ENOSYS) return result_of(errno);
#endif
    return std::rename(from.c_str(), to.c_str()) == 0 ? FILE_DONE : result_of(errno);
}

FileResult flush_directory(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return result_of(errno);
    // The reason is kept before close, which could change errno.
    const int error = ::fsync(fd) == 0 ? 0 : errno;
    ::close(fd);
    return result_of(error);
}

void remove_tree(const std::string& path) {
    std::error_code ignored;
    // The error is dropped, so a tree that could only be partly removed is not reported to the
    // caller.
    std::filesystem::remove_all(path, ignored);  // links are removed, never followed
}

std::string current_directory() {
    std::error_code error;
    const std::filesystem::path here = std::filesystem::current_path(error);
    return error ? "" : here.string();
}

FileResult enter_directory(const std::string& path) {
    return ::chdir(path.c_str()) == 0 ? FILE_DONE : result_of(errno);
}

std::string program_path() {
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    return error || !program.is_absolute() ? "" : program.string();
}

std::string environment_variable(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

// The lookup function is a parameter, so the variables can come from somewhere other than the real
// environment. With no usable XDG_DATA_HOME and a HOME of /home/u the result is
// /home/u/.local/share/morvel.
std::string game_data_directory(EnvironmentLookup lookup) {
    const auto absolute = [](const std::string& path) { return !path.empty() && path[0] == '/'; };
    // A relative XDG_DATA_HOME is not used, as the XDG base directories say: it would point
    // wherever the game happens to be started.
    std::string data_home = lookup("XDG_DATA_HOME");
    if (!absolute(data_home)) {
        std::string home = lookup("HOME");
        if (!absolute(home)) {
            // The user database is asked by the real user ID, and only after HOME has turned out
            // to be unset or relative.
            const passwd* entry = ::getpwuid(::getuid());
            if (entry == nullptr || entry->pw_dir == nullptr || entry->pw_dir[0] != '/') return "";
            home = entry->pw_dir;
        }
        data_home = home + "/.local/share";
    }
    // lexically_normal tidies the text without touching the disk: /a/b/../c becomes /a/c/morvel,
    // and links are not resolved.
    return (std::filesystem::path(data_home) / "morvel").lexically_normal().string();
}

void hold_interrupts() {
    sigset_t held;
    sigemptyset(&held);
    for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaddset(&held, signal);
    // Blocked signals are not lost but stay pending until the mask is restored. The old mask has a
    // single place, so a second hold before the release would save the blocked mask and the
    // signals would stay held afterwards.
    sigprocmask(SIG_BLOCK, &held, &interrupts_before);
}

// Putting the saved mask back, rather than unblocking the four signals, keeps blocked what was
// blocked before the hold. A signal that came meanwhile is delivered now.
void release_interrupts() { sigprocmask(SIG_SETMASK, &interrupts_before, nullptr); }

}  // namespace morvel
