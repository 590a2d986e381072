// The file seam: the calls on files and processes that differ between POSIX and Windows, with
// the same promises on both sides. Only plain files are read or written, a link is never written
// through, a lock counts only when it is really held, a file replaced is always the old one or the
// new one, whole, and what a process that died left behind is found again. Paths are UTF-8.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace morvel {

#ifdef _WIN32
constexpr bool ON_WINDOWS = true;
#else
constexpr bool ON_WINDOWS = false;
#endif
constexpr char PATH_SEPARATOR = ON_WINDOWS ? '\\' : '/';

// What became of a file operation.
enum FileResult {
    FILE_DONE,
    FILE_MISSING,    // nothing of that name, or a directory on the way missing
    FILE_DENIED,     // the user may not read, write or make it there
    FILE_LINK,       // a link, where none is followed
    FILE_NOT_PLAIN,  // a directory, a device, a FIFO, a reserved device name
    FILE_EXISTS,     // something stands where a new file or directory was to be made
    FILE_HELD,       // another process holds the lock
    FILE_NO_LOCKS,   // the file system keeps no locks
    FILE_FULL,       // no room on the disk, in the user's quota or under the size limit
    FILE_FAILED,     // anything else: a read, a write or a flush that failed
};
// A few words for a result, to follow "cannot read X: " ("not a plain file").
const char* file_result_text(FileResult result);

enum FileKind { KIND_NONE, KIND_PLAIN, KIND_DIRECTORY, KIND_LINK, KIND_OTHER };
enum LinkRule { FOLLOW_LINKS, REFUSE_LINKS };
// What stands at path: a link as itself with REFUSE_LINKS, what it leads to with FOLLOW_LINKS.
FileKind file_kind(const std::string& path, LinkRule links);

// A path as the standard library holds it, and back, for taking paths apart and joining them.
std::filesystem::path utf8_path(const std::string& path);
std::string path_utf8(const std::filesystem::path& path);

// Windows keeps these names for devices, whatever follows a dot: CON, NUL, PRN, AUX, COM1-COM9,
// LPT1-LPT9, in any case. They are never opened as files there.
bool is_reserved_device_name(std::string_view base_name);
constexpr bool DEVICE_NAMES_RESERVED = ON_WINDOWS;

struct DirectoryEntry {
    std::string name;
    FileKind kind = KIND_NONE;  // a link as itself
    bool directory = false;     // a directory, or a link to one
    int64_t modified = 0;       // seconds since 1970
};
// The entries of a directory but "." and "..", in the system's order; false when it cannot be read.
bool list_directory(const std::string& directory, std::vector<DirectoryEntry>& entries);

// Opens a plain file for binary reading without ever waiting on a FIFO or a device; with
// REFUSE_LINKS never through a link. nullptr, with why, when it is no plain file or cannot be opened.
std::FILE* open_plain_file(const std::string& path, LinkRule links, FileResult& result);
// Reads up to count bytes at offset of a file opened by open_plain_file, and leaves its place for
// the reads that follow where it was: the number of bytes read (0 at the end), -1 when it failed.
int64_t read_at(std::FILE* file, int64_t offset, void* bytes, size_t count);
// Makes a new file for binary writing: never an existing name, never through a link.
std::FILE* create_new_file(const std::string& path, FileResult& result);
// Writes bytes to a file made by create_new_file; why not, when they cannot all be written.
FileResult write_bytes(std::FILE* file, const void* bytes, size_t count);
// Flushes a file made by create_new_file to the disk and closes it; FILE_DONE when every byte is there.
FileResult close_flushed(std::FILE* file);
// Removes a file (a link as itself).
FileResult remove_file(const std::string& path);

// Gives path the bytes as its whole content. They go to a new temporary file beside it (see
// temporary_name), flushed to the disk and renamed over path, so that path holds the old bytes or
// the new ones, whole, whatever happens. A link at path is replaced, never written through; a
// plain file replaced keeps its permission bits, and one its user may not write stays
// (FILE_DENIED), as does a directory or a device (FILE_NOT_PLAIN). Nothing is left on failure.
FileResult replace_file(const std::string& path, const uint8_t* bytes, size_t size);
// The temporary file's name: PATH.<process>-<n>-<ns>-<machine>.tmp, where n counts the process's
// replacements and ns is a fraction of the clock, so that no two are alike.
std::string temporary_name(const std::string& path, unsigned long process, unsigned n, long ns);
// Removes what replace_file left in directory when its process died: the temporary files of
// names that end in extension (any case), made on this machine by a process that is gone, and
// older than a minute. Nothing else is touched.
void remove_replace_leftovers(const std::string& directory, const char* extension);

// This process, this machine (its host name as it stands in temporary names: letters, digits
// and '-'), and whether a process of this machine has ended (false when that is not sure).
unsigned long this_process();
const std::string& machine_name();
bool process_gone(unsigned long process);

// The lock of a file name in play: a lock file beside it, held open with an exclusive lock.
struct FileLock {
    intptr_t handle = -1;  // the open lock file; -1 when none is held
    std::string path;
};
// Takes the lock at path, making the lock file when it is missing: a plain file only, never
// through a link. FILE_DONE when held; FILE_HELD when another holder has it; otherwise why no
// lock can be had there.
FileResult take_lock(const std::string& path, FileLock& lock);
// Lets go of a held lock and removes its file; nothing when none is held.
void release_lock(FileLock& lock);

// Directories. make_directory makes one private to the user, FILE_DONE also when a directory
// stands there already; make_unique_directory one named prefix and six letters or digits that no
// other entry has. rename_directory never replaces what stands at `to` (FILE_EXISTS).
// flush_directory writes a directory's entries to the disk where the system needs it.
// remove_tree removes a directory with all it holds, never following a link out of it.
FileResult make_directory(const std::string& path);
FileResult make_unique_directory(const std::string& prefix, std::string& made);
FileResult rename_directory(const std::string& from, const std::string& to);
FileResult flush_directory(const std::string& path);
void remove_tree(const std::string& path);
std::string current_directory();
FileResult enter_directory(const std::string& path);

// The running program's own file, absolute; "" when it cannot be read.
std::string program_path();
// A variable of the environment in UTF-8; "" when it is unset.
std::string environment_variable(const char* name);
using EnvironmentLookup = std::string (*)(const char* name);
// The directory where the user's own files of the game belong: on POSIX $XDG_DATA_HOME/morvel
// when that is absolute, else $HOME/.local/share/morvel (the home of the user database when HOME
// is unset or relative); on Windows %LOCALAPPDATA%\Morvel, else %USERPROFILE%\AppData\Local\Morvel.
// "" when none is known.
std::string game_data_directory(EnvironmentLookup lookup = environment_variable);

// Holds the requests to end the program (interrupt, hang-up, termination) until released, for
// work that must be finished or undone before the program may end. Not nested.
void hold_interrupts();
void release_interrupts();

}  // namespace morvel
