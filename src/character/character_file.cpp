// Character files: the listing and loading of saved characters, the safe save at a game's end,
// and the lock that keeps a character out of a second game while it is in play.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>
#include <system_error>

#include "character/character.h"
#include "console/console.h"

namespace morvel {

namespace {

constexpr const char* CHARACTER_PATTERN = "*.CHR";
constexpr int TEMPORARY_ATTEMPTS = 100;

// The lock of the character in play: its lock file, held open with flock while the game runs.
int lock_fd = -1;
std::string lock_path;

// Reads a whole character file; false with why it is refused, in a few words, unless it holds
// exactly the record's bytes.
bool read_record(const char* file_name, uint8_t bytes[CHARACTER_SIZE], std::string& why) {
    // Without blocking: a FIFO or a device named like a character file must not hang the game.
    int fd = open(file_name, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        why = errno == EACCES || errno == EPERM ? "it may not be read"
              : errno == ENOENT                 ? "it cannot be found"
                                                : "it cannot be opened";
        return false;
    }
    struct stat status {};
    if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        close(fd);
        why = "it is not a plain file";
        return false;
    }
    uint8_t buffer[CHARACTER_SIZE + 1];
    size_t count = 0;
    while (count < sizeof buffer) {
        ssize_t got = read(fd, buffer + count, sizeof buffer - count);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            why = "it cannot be read";
            close(fd);
            return false;
        }
        if (got == 0) break;
        count += static_cast<size_t>(got);
    }
    close(fd);
    if (count != CHARACTER_SIZE) {
        const std::string size = std::to_string(CHARACTER_SIZE);
        why = count > CHARACTER_SIZE ? "it holds more than " + size + " bytes"
                                     : "it holds " + std::to_string(count) + " bytes, not " + size;
        return false;
    }
    for (int i = 0; i < CHARACTER_SIZE; ++i) bytes[i] = buffer[i];
    return true;
}

void put_refusal(const std::string& why) {
    std::string line = "Not a character this game can load: " + why + ".\n";
    put_text(line.c_str(), LIGHT_RED);
}

bool write_all(int fd, const uint8_t* bytes, size_t count) {
    while (count > 0) {
        ssize_t n = write(fd, bytes, count);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes += n;
        count -= static_cast<size_t>(n);
    }
    return true;
}

// A new file of a name no other file has, beside the target: never an existing path, never
// through a link. -1 when none can be made.
int create_temporary(const std::string& target, std::string& name) {
    static unsigned counter = 0;
    for (int attempt = 0; attempt < TEMPORARY_ATTEMPTS; ++attempt) {
        timespec now{};
        clock_gettime(CLOCK_REALTIME, &now);
        name = target + "." + std::to_string(getpid()) + "-" + std::to_string(++counter) + "-" +
               std::to_string(now.tv_nsec % 100000) + ".tmp";
        int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0) return fd;
        if (errno != EEXIST) return -1;
    }
    return -1;
}

}  // namespace

const char* const IN_PLAY_TEXT = "A character of that file name is in play in another game.\n";

std::string character_file_on_disk(const char* name) {
    char file_name[FILE_NAME_SIZE];
    character_file_name(name, file_name);
    std::string found;
    std::error_code error;
    std::filesystem::directory_iterator it(".", error);
    for (; !error && it != std::filesystem::directory_iterator(); it.increment(error)) {
        std::string entry = it->path().filename().string();
        if (entry == file_name) return entry;
        if (same_text_any_case(entry, file_name) && (found.empty() || entry < found)) found = entry;
    }
    return found;
}

int lock_character(const char* name) {
    unlock_character();
    char file_name[FILE_NAME_SIZE];
    character_file_name(name, file_name);
    const std::string path = std::string(".") + file_name + ".lock";
    // The lock file is removed when a game lets go of it; one opened just before that removal is
    // a stale one, so the lock counts only while the file is still the one of that name.
    for (int attempt = 0; attempt < TEMPORARY_ATTEMPTS; ++attempt) {
        int fd = open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0) return 0;  // no lock can be had here (a read-only directory): the game goes on
        if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
            int why = errno;
            close(fd);
            return why == EWOULDBLOCK ? -1 : 0;
        }
        struct stat held {};
        struct stat named {};
        if (fstat(fd, &held) == 0 && lstat(path.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
            held.st_ino == named.st_ino) {
            lock_fd = fd;
            lock_path = path;
            return 0;
        }
        close(fd);
    }
    return 0;
}

void unlock_character() {
    if (lock_fd < 0) return;
    unlink(lock_path.c_str());
    close(lock_fd);
    lock_fd = -1;
    lock_path.clear();
}

int load_character(Character& character) {
    if (find_first_file(CHARACTER_PATTERN, ANY_ENTRY) != 0) {
        put_text("\nNo Existing Characters Found.\n\n", LIGHT_RED);
        return -1;
    }
    put_text("\nEXISTING CHARACTERS:", LIGHT_RED);
    int n = 1;
    do {
        char line[FOUND_NAME_SIZE + 16];
        std::snprintf(line, sizeof line, "\n%2d: %s", n, found_name);
        put_text(line, LIGHT_GREEN);
        ++n;
    } while (find_next_file() == 0);

    put_text("\n\nEnter Number: ", YELLOW);
    int k = read_number();
    if (k < 1 || k >= n) return -1;

    if (find_first_file(CHARACTER_PATTERN, ANY_ENTRY) != 0) return -1;
    for (int i = 1; i < k; ++i) {
        if (find_next_file() != 0) return -1;
    }
    char line[FOUND_NAME_SIZE + 16];
    std::snprintf(line, sizeof line, "\nLOADiNG... %s\n", found_name);
    put_text(line, WHITE);

    uint8_t bytes[CHARACTER_SIZE];
    std::string why;
    if (!read_record(found_name, bytes, why)) {
        put_refusal(why);
        return -1;
    }
    Character loaded;
    character_from_bytes(bytes, loaded);
    if (!character_in_range(loaded)) {
        put_refusal("its race, order, rank or map is unknown");
        return -1;
    }
    if (lock_character(loaded.name) != 0) {
        put_text(IN_PLAY_TEXT, LIGHT_RED);
        return -1;
    }
    character = loaded;
    beep();
    return 0;
}

int save_character(const Character& character) {
    char file_name[FILE_NAME_SIZE];
    character_file_name(character.name, file_name);
    // A file of the character's file name in another case is the one replaced, under its own name.
    std::string target = character_file_on_disk(character.name);
    if (target.empty()) target = file_name;

    struct stat old {};
    bool replacing_file = false;
    if (lstat(target.c_str(), &old) == 0) {
        if (S_ISREG(old.st_mode)) {
            // A file its owner has made read-only stays as it is.
            if (faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) return -1;
            replacing_file = true;
        } else if (!S_ISLNK(old.st_mode)) {
            return -1;  // a directory, a FIFO or a device is nothing to save over
        }
    } else if (errno != ENOENT) {
        return -1;
    }

    uint8_t bytes[CHARACTER_SIZE];
    character_to_bytes(character, bytes);
    std::string temporary;
    int fd = create_temporary(target, temporary);
    if (fd < 0) return -1;
    bool written = !replacing_file || fchmod(fd, old.st_mode & 0777) == 0;  // never a set-user-ID bit
    written = written && write_all(fd, bytes, CHARACTER_SIZE) && fsync(fd) == 0;
    written = close(fd) == 0 && written;
    // rename replaces a link itself, never the file it points to.
    if (!written || std::rename(temporary.c_str(), target.c_str()) != 0) {
        unlink(temporary.c_str());
        return -1;
    }
    return 0;
}

}  // namespace morvel
