// The file seam on Windows: CreateFileW opening a link as itself, LockFileEx, a temporary file
// flushed with FlushFileBuffers and moved over the old one with MoveFileExW, OpenProcess for a
// process that is gone, GetModuleFileNameW for the program's own path and %LOCALAPPDATA% for the
// user's data. Paths are UTF-8 in the game and UTF-16 at the system's edge.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
// windows.h first: the rest of the system's headers build on it.
#include <fcntl.h>
#include <io.h>

#include <cerrno>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "files/files.h"
#include "files/files_internal.h"

namespace morvel {

namespace {

constexpr int ATTEMPTS = 100;
// A lock file that another game is letting go of is briefly in no state to be opened.
constexpr int BUSY_ATTEMPTS = 20;
constexpr DWORD BUSY_PAUSE_MS = 10;
constexpr DWORD SHARE_ALL = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
constexpr int64_t FILETIME_1970 = 116444736000000000LL;  // 1970-01-01 in 100 ns steps since 1601
constexpr int64_t FILETIME_PER_SECOND = 10000000LL;

// UTF-8 to UTF-16 and back; "" for text that is not well formed, which names no file.
std::wstring wide(const std::string& text) {
    if (text.empty()) return L"";
    const int size = static_cast<int>(text.size());
    const int length = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), size, nullptr, 0);
    if (length <= 0) return L"";
    std::wstring out(static_cast<size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), size, out.data(), length);
    return out;
}

std::string narrow(const wchar_t* text, size_t count) {
    if (count == 0) return "";
    const int size = static_cast<int>(count);
    const int length = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text, size, nullptr, 0, nullptr, nullptr);
    if (length <= 0) return "";
    std::string out(static_cast<size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text, size, out.data(), length, nullptr, nullptr);
    return out;
}

std::string narrow(const std::wstring& text) { return narrow(text.data(), text.size()); }

FileResult result_of(DWORD error) {
    switch (error) {
        case ERROR_SUCCESS: return FILE_DONE;
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_NAME:
        case ERROR_INVALID_DRIVE:
        case ERROR_BAD_NETPATH:
        case ERROR_DIRECTORY: return FILE_MISSING;
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
        case ERROR_WRITE_PROTECT: return FILE_DENIED;
        case ERROR_CANT_RESOLVE_FILENAME: return FILE_LINK;
        case ERROR_FILE_EXISTS:
        case ERROR_ALREADY_EXISTS:
        case ERROR_DIR_NOT_EMPTY: return FILE_EXISTS;
        case ERROR_LOCK_VIOLATION: return FILE_HELD;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL: return FILE_FULL;
        default: return FILE_FAILED;
    }
}

FileResult last_result() { return result_of(GetLastError()); }

// The last part of a path, where a reserved device name would stand.
std::string last_part(const std::string& path) {
    const size_t cut = path.find_last_of("\\/:");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

bool names_device(const std::string& path) { return is_reserved_device_name(last_part(path)); }

bool is_link(DWORD attributes, DWORD reparse_tag) {
    return (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 &&
           (reparse_tag == IO_REPARSE_TAG_SYMLINK || reparse_tag == IO_REPARSE_TAG_MOUNT_POINT);
}

FileKind kind_of_handle(HANDLE handle) {
    if (GetFileType(handle) != FILE_TYPE_DISK) return KIND_OTHER;
    FILE_ATTRIBUTE_TAG_INFO info{};
    if (!GetFileInformationByHandleEx(handle, FileAttributeTagInfo, &info, sizeof info)) return KIND_OTHER;
    if (is_link(info.FileAttributes, info.ReparseTag)) return KIND_LINK;
    return (info.FileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? KIND_DIRECTORY : KIND_PLAIN;
}

// Opens a file; with REFUSE_LINKS a link is opened as itself, while a reparse point that is no
// link (a file kept in the cloud, a deduplicated one) is opened as the file it stands for.
HANDLE open_handle(const std::wstring& path, DWORD access, DWORD share, DWORD disposition, DWORD flags,
                   LinkRule links) {
    if (path.empty()) {
        SetLastError(ERROR_INVALID_NAME);
        return INVALID_HANDLE_VALUE;
    }
    if (links == FOLLOW_LINKS) return CreateFileW(path.c_str(), access, share, nullptr, disposition, flags, nullptr);
    HANDLE handle =
        CreateFileW(path.c_str(), access, share, nullptr, disposition, flags | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return handle;
    FILE_ATTRIBUTE_TAG_INFO info{};
    if (GetFileInformationByHandleEx(handle, FileAttributeTagInfo, &info, sizeof info) &&
        (info.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 && !is_link(info.FileAttributes, info.ReparseTag)) {
        CloseHandle(handle);
        return CreateFileW(path.c_str(), access, share, nullptr, disposition, flags, nullptr);
    }
    return handle;
}

int64_t seconds_since_1970(const FILETIME& time) {
    const int64_t steps = (static_cast<int64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
    return (steps - FILETIME_1970) / FILETIME_PER_SECOND;
}

long clock_fraction() {
    FILETIME now{};
    GetSystemTimeAsFileTime(&now);
    return static_cast<long>(now.dwLowDateTime % 100000);
}

// A C stream over an open handle; the stream owns the handle from then on.
std::FILE* stream_of(HANDLE handle, int mode, const char* how, FileResult& result) {
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), mode | _O_BINARY);
    if (fd < 0) {
        CloseHandle(handle);
        result = FILE_FAILED;
        return nullptr;
    }
    std::FILE* file = _fdopen(fd, how);
    if (file == nullptr) _close(fd);
    result = file == nullptr ? FILE_FAILED : FILE_DONE;
    return file;
}

bool write_all(HANDLE handle, const uint8_t* bytes, size_t count) {
    while (count > 0) {
        const DWORD chunk = count > 0x10000000u ? 0x10000000u : static_cast<DWORD>(count);
        DWORD written = 0;
        if (!WriteFile(handle, bytes, chunk, &written, nullptr) || written == 0) return false;
        bytes += written;
        count -= written;
    }
    return true;
}

// Entries of a directory as FindFirstFileExW gives them, but "." and "..".
bool each_entry(const std::wstring& directory, const std::function<void(const WIN32_FIND_DATAW&)>& visit) {
    if (directory.empty()) return false;
    std::wstring pattern = directory;
    if (pattern.back() != L'\\' && pattern.back() != L'/') pattern += L'\\';
    pattern += L'*';
    WIN32_FIND_DATAW found{};
    HANDLE search = FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr, 0);
    if (search == INVALID_HANDLE_VALUE) return GetLastError() == ERROR_FILE_NOT_FOUND;
    do {
        const std::wstring name = found.cFileName;
        if (name != L"." && name != L"..") visit(found);
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return true;
}

void remove_tree_wide(const std::wstring& path) {
    each_entry(path, [&](const WIN32_FIND_DATAW& found) {
        const std::wstring inside = path + L'\\' + found.cFileName;
        const bool directory = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        // A link to a directory is removed as itself, and nothing behind it.
        if (directory && !is_link(found.dwFileAttributes, found.dwReserved0)) {
            remove_tree_wide(inside);
        } else if (directory) {
            RemoveDirectoryW(inside.c_str());
        } else {
            SetFileAttributesW(inside.c_str(), FILE_ATTRIBUTE_NORMAL);
            DeleteFileW(inside.c_str());
        }
    });
    RemoveDirectoryW(path.c_str());
}

}  // namespace

FileKind file_kind(const std::string& path, LinkRule links) {
    if (names_device(path)) return KIND_OTHER;
    HANDLE handle =
        open_handle(wide(path), FILE_READ_ATTRIBUTES, SHARE_ALL, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, links);
    if (handle == INVALID_HANDLE_VALUE) return KIND_NONE;
    const FileKind kind = kind_of_handle(handle);
    CloseHandle(handle);
    return kind;
}

bool list_directory(const std::string& directory, std::vector<DirectoryEntry>& entries) {
    entries.clear();
    return each_entry(wide(directory), [&](const WIN32_FIND_DATAW& found) {
        DirectoryEntry entry;
        entry.name = narrow(found.cFileName, wcslen(found.cFileName));
        if (entry.name.empty()) return;  // a name that is no UTF-16 text names nothing the game can open
        entry.directory = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        entry.kind = is_link(found.dwFileAttributes, found.dwReserved0) ? KIND_LINK
                     : entry.directory                                  ? KIND_DIRECTORY
                                                                        : KIND_PLAIN;
        entry.modified = seconds_since_1970(found.ftLastWriteTime);
        entries.push_back(entry);
    });
}

std::FILE* open_plain_file(const std::string& path, LinkRule links, FileResult& result) {
    if (names_device(path)) {
        result = FILE_NOT_PLAIN;
        return nullptr;
    }
    HANDLE handle = open_handle(wide(path), GENERIC_READ, SHARE_ALL, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, links);
    if (handle == INVALID_HANDLE_VALUE) {
        result = last_result();
        if (result == FILE_DENIED && file_kind(path, links) == KIND_DIRECTORY) result = FILE_NOT_PLAIN;
        return nullptr;
    }
    const FileKind kind = kind_of_handle(handle);
    if (kind != KIND_PLAIN) {
        CloseHandle(handle);
        result = kind == KIND_LINK ? FILE_LINK : FILE_NOT_PLAIN;
        return nullptr;
    }
    return stream_of(handle, _O_RDONLY, "rb", result);
}

int64_t read_at(std::FILE* file, int64_t offset, void* bytes, size_t count) {
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file)));
    LARGE_INTEGER here{};
    if (handle == INVALID_HANDLE_VALUE || !SetFilePointerEx(handle, LARGE_INTEGER{}, &here, FILE_CURRENT)) return -1;
    // A read at an offset moves the handle's place: it is put back where the stream left it.
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(static_cast<uint64_t>(offset) & 0xFFFFFFFFu);
    at.OffsetHigh = static_cast<DWORD>(static_cast<uint64_t>(offset) >> 32);
    DWORD got = 0;
    const BOOL read = ReadFile(handle, bytes, count > 0x10000000u ? 0x10000000u : static_cast<DWORD>(count), &got, &at);
    const DWORD error = GetLastError();
    SetFilePointerEx(handle, here, nullptr, FILE_BEGIN);
    if (!read) return error == ERROR_HANDLE_EOF ? 0 : -1;
    return got;
}

std::FILE* create_new_file(const std::string& path, FileResult& result) {
    if (names_device(path)) {
        result = FILE_NOT_PLAIN;
        return nullptr;
    }
    HANDLE handle =
        open_handle(wide(path), GENERIC_WRITE, FILE_SHARE_READ, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, REFUSE_LINKS);
    if (handle == INVALID_HANDLE_VALUE) {
        result = last_result();
        return nullptr;
    }
    return stream_of(handle, _O_WRONLY, "wb", result);
}

FileResult write_bytes(std::FILE* file, const void* bytes, size_t count) {
    if (std::fwrite(bytes, 1, count, file) == count) return FILE_DONE;
    return errno == ENOSPC ? FILE_FULL : errno == EACCES ? FILE_DENIED : FILE_FAILED;  // as the C library reports it
}

FileResult close_flushed(std::FILE* file) {
    FileResult result = FILE_DONE;
    if (std::fflush(file) != 0) result = FILE_FAILED;
    HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file)));
    if (result == FILE_DONE && !FlushFileBuffers(handle)) result = last_result();
    if (std::fclose(file) != 0 && result == FILE_DONE) result = FILE_FAILED;
    return result;
}

FileResult remove_file(const std::string& path) {
    if (names_device(path)) return FILE_NOT_PLAIN;
    const std::wstring name = wide(path);
    return !name.empty() && DeleteFileW(name.c_str()) ? FILE_DONE : last_result();
}

FileResult replace_file(const std::string& path, const uint8_t* bytes, size_t size) {
    const std::wstring target = wide(path);
    if (names_device(path) || target.empty()) return FILE_NOT_PLAIN;
    WIN32_FILE_ATTRIBUTE_DATA old{};
    if (GetFileAttributesExW(target.c_str(), GetFileExInfoStandard, &old)) {
        const bool link = file_kind(path, REFUSE_LINKS) == KIND_LINK;
        // A link is replaced as itself; a file its owner has made read-only stays as it is.
        if (!link && (old.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return FILE_NOT_PLAIN;
        if (!link && (old.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0) return FILE_DENIED;
    } else if (GetLastError() != ERROR_FILE_NOT_FOUND) {
        return last_result();
    }
    static unsigned counter = 0;
    std::wstring temporary;
    HANDLE handle = INVALID_HANDLE_VALUE;
    for (int attempt = 0; attempt < ATTEMPTS && handle == INVALID_HANDLE_VALUE; ++attempt) {
        temporary = wide(temporary_name(path, this_process(), ++counter, clock_fraction()));
        handle = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS) return last_result();
    }
    if (handle == INVALID_HANDLE_VALUE) return FILE_EXISTS;
    FileResult result = write_all(handle, bytes, size) && FlushFileBuffers(handle) ? FILE_DONE : last_result();
    if (!CloseHandle(handle) && result == FILE_DONE) result = last_result();
    if (result == FILE_DONE &&
        !MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        result = last_result();
    if (result != FILE_DONE) DeleteFileW(temporary.c_str());
    return result;
}

unsigned long this_process() { return GetCurrentProcessId(); }

std::string files_detail::system_host_name() {
    wchar_t name[MAX_COMPUTERNAME_LENGTH + 1] = {};
    DWORD length = MAX_COMPUTERNAME_LENGTH + 1;
    return GetComputerNameW(name, &length) ? narrow(name, length) : "";
}

bool process_gone(unsigned long process) {
    if (process == 0) return false;
    HANDLE handle = OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(process));
    if (handle == nullptr) return GetLastError() == ERROR_INVALID_PARAMETER;  // no process has that number
    const bool ended = WaitForSingleObject(handle, 0) == WAIT_OBJECT_0;
    CloseHandle(handle);
    return ended;
}

FileResult take_lock(const std::string& path, FileLock& lock) {
    release_lock(lock);
    if (names_device(path)) return FILE_NOT_PLAIN;
    // The lock file is shared for reading and writing but not for deleting, so that a game that
    // lets go removes it only when no other game has it open.
    const std::wstring name = wide(path);
    HANDLE handle = INVALID_HANDLE_VALUE;
    bool made = false;
    for (int attempt = 0; attempt < BUSY_ATTEMPTS && handle == INVALID_HANDLE_VALUE; ++attempt) {
        handle = open_handle(name, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL, REFUSE_LINKS);
        if (handle == INVALID_HANDLE_VALUE && GetLastError() == ERROR_FILE_NOT_FOUND) {
            handle = open_handle(name, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, CREATE_NEW,
                                 FILE_ATTRIBUTE_NORMAL, REFUSE_LINKS);
            made = handle != INVALID_HANDLE_VALUE;
        }
        if (handle != INVALID_HANDLE_VALUE) break;
        const DWORD error = GetLastError();
        if (error == ERROR_ACCESS_DENIED && file_kind(path, REFUSE_LINKS) == KIND_DIRECTORY) return FILE_NOT_PLAIN;
        if (error != ERROR_ACCESS_DENIED && error != ERROR_SHARING_VIOLATION && error != ERROR_FILE_EXISTS)
            return result_of(error);
        Sleep(BUSY_PAUSE_MS);
    }
    if (handle == INVALID_HANDLE_VALUE) return last_result();
    const FileKind kind = kind_of_handle(handle);
    if (kind != KIND_PLAIN) {
        CloseHandle(handle);
        return kind == KIND_LINK ? FILE_LINK : FILE_NOT_PLAIN;
    }
    OVERLAPPED whole{};
    if (!LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &whole)) {
        const DWORD error = GetLastError();
        CloseHandle(handle);
        if (error == ERROR_LOCK_VIOLATION || error == ERROR_IO_PENDING) return FILE_HELD;
        if (made) DeleteFileW(name.c_str());  // a lock file that holds no lock is no use to anyone
        return error == ERROR_NOT_SUPPORTED || error == ERROR_INVALID_FUNCTION ? FILE_NO_LOCKS : result_of(error);
    }
    lock.handle = reinterpret_cast<intptr_t>(handle);
    lock.path = path;
    return FILE_DONE;
}

void release_lock(FileLock& lock) {
    if (lock.handle == -1) return;
    HANDLE handle = reinterpret_cast<HANDLE>(lock.handle);
    OVERLAPPED whole{};
    UnlockFileEx(handle, 0, 1, 0, &whole);
    CloseHandle(handle);
    const std::wstring name = wide(lock.path);
    DeleteFileW(name.c_str());  // fails while another game has it open; that one removes it
    lock = FileLock{};
}

FileResult make_directory(const std::string& path) {
    const std::wstring name = wide(path);
    if (!name.empty() && CreateDirectoryW(name.c_str(), nullptr)) return FILE_DONE;
    const FileResult result = last_result();
    return file_kind(path, FOLLOW_LINKS) == KIND_DIRECTORY ? FILE_DONE : result;
}

FileResult make_unique_directory(const std::string& prefix, std::string& made) {
    static const char LETTERS[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    uint64_t state = GetTickCount64() ^ (static_cast<uint64_t>(GetCurrentProcessId()) << 32) ^
                     static_cast<uint64_t>(clock_fraction());
    for (int attempt = 0; attempt < ATTEMPTS; ++attempt) {
        std::string name = prefix;
        for (int i = 0; i < 6; ++i) {
            state = state * 6364136223846793005ULL + 1442695040888963407ULL;
            name += LETTERS[(state >> 33) % (sizeof LETTERS - 1)];
        }
        const std::wstring path = wide(name);
        if (path.empty()) return FILE_MISSING;
        if (CreateDirectoryW(path.c_str(), nullptr)) {
            made = name;
            return FILE_DONE;
        }
        if (GetLastError() != ERROR_ALREADY_EXISTS) return last_result();
    }
    return FILE_EXISTS;
}

FileResult rename_directory(const std::string& from, const std::string& to) {
    const std::wstring source = wide(from);
    const std::wstring target = wide(to);
    if (source.empty() || target.empty()) return FILE_MISSING;
    return MoveFileExW(source.c_str(), target.c_str(), 0) ? FILE_DONE : last_result();  // never over another
}

FileResult flush_directory(const std::string&) {
    return FILE_DONE;  // the file system keeps its directories' entries in its own journal
}

void remove_tree(const std::string& path) {
    const std::wstring name = wide(path);
    if (!name.empty()) remove_tree_wide(name);
}

std::string current_directory() {
    const DWORD length = GetCurrentDirectoryW(0, nullptr);
    if (length == 0) return "";
    std::wstring here(length, L'\0');
    const DWORD written = GetCurrentDirectoryW(length, here.data());
    here.resize(written < length ? written : 0);
    return narrow(here);
}

FileResult enter_directory(const std::string& path) {
    const std::wstring name = wide(path);
    return !name.empty() && SetCurrentDirectoryW(name.c_str()) ? FILE_DONE : last_result();
}

std::string program_path() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) return "";
        if (length < path.size()) {
            path.resize(length);
            return narrow(path);
        }
        if (path.size() >= 32768) return "";  // longer than any path Windows has
        path.resize(path.size() * 2);
    }
}

std::string environment_variable(const char* name) {
    const std::wstring key = wide(name);
    const DWORD length = GetEnvironmentVariableW(key.c_str(), nullptr, 0);
    if (length == 0) return "";
    std::wstring value(length, L'\0');
    const DWORD written = GetEnvironmentVariableW(key.c_str(), value.data(), length);
    value.resize(written < length ? written : 0);
    return narrow(value);
}

std::string game_data_directory(EnvironmentLookup lookup) {
    // A drive and its root (C:\...) or a share (\\server\...); a relative one would point
    // wherever the game happens to be started.
    const auto absolute = [](const std::string& path) {
        if (path.size() >= 3 && path[1] == ':' && (path[2] == '\\' || path[2] == '/')) return true;
        return path.size() >= 2 && (path[0] == '\\' || path[0] == '/') && path[0] == path[1];
    };
    std::string data_home = lookup("LOCALAPPDATA");
    if (!absolute(data_home)) {
        const std::string profile = lookup("USERPROFILE");
        if (!absolute(profile)) return "";
        data_home = profile + "\\AppData\\Local";
    }
    const char last = data_home.back();
    return data_home + (last == '\\' || last == '/' ? "" : "\\") + "Morvel";
}

// Windows gives the requests to end (Ctrl-C, the console closed) to the host's handler on a thread
// of its own; nothing is held here, and a copy cut short is removed at a later start.
void hold_interrupts() {}
void release_interrupts() {}

}  // namespace morvel
