// Files for the authoring tools: operands checked before reading, results replaced through a
// temporary file, file names escaped for printing. The calls on files are the file seam's.
#include "authoring/files.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "authoring/authoring.h"
#include "console/console.h"
#include "files/files.h"

namespace morvel {

namespace {

// Writes one byte as four characters, with two uppercase hex digits even for small values: 0x07
// becomes \x07 and 0x9B becomes \x9B. The buffer holds those four and the terminating zero with
// room to spare.
void escape_byte(std::string& out, unsigned char c) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "\\x%02X", static_cast<unsigned>(c));
    out += hex;
}

// Why a file operation failed, in the words the tools have always printed.
std::string reason(FileResult result) {
    // These four results have their words fixed here; the rest take the text of file_result_text.
    switch (result) {
        case FILE_MISSING: return "No such file or directory";
        case FILE_DENIED: return "Permission denied";
        case FILE_NOT_PLAIN: return "not a regular file";
        case FILE_FULL: return "No space left on device";
        default: return file_result_text(result);
    }
}

// What stands at a path: 0 a readable regular file, 1 a readable directory, -1 neither (why
// in `problem`).
int kind_of_operand(const std::string& path, std::string& problem) {
    // Directories are settled first because open_plain_file below is for regular files. Listing
    // the entries is the readability test; the entries themselves are dropped. A listing that
    // fails is reported in the words for FILE_DENIED.
    if (file_kind(path, FOLLOW_LINKS) == KIND_DIRECTORY) {
        std::vector<DirectoryEntry> entries;
        if (list_directory(path, entries)) return 1;
        problem = reason(FILE_DENIED);
        return -1;
    }
    // Opening the file is the readability test here. Only the answer is wanted, so the handle is
    // closed at once and nothing is read.
    FileResult result = FILE_FAILED;
    std::FILE* file = open_plain_file(path, FOLLOW_LINKS, result);
    if (file == nullptr) {
        problem = reason(result);
        return -1;
    }
    std::fclose(file);
    return 0;
}

// The text "maps/a.txt" gives "maps". A bare "a.txt" has an empty parent and gives ".", the same
// name world_operands uses for the current directory.
std::string directory_of(const std::string& path) {
    const std::filesystem::path parent = utf8_path(path).parent_path();
    return parent.empty() ? "." : path_utf8(parent);
}

}  // namespace

// Walks the name one character at a time: printable ASCII is copied, other ASCII escaped, and
// longer UTF-8 sequences decoded to decide. A backslash is printable and is copied as it stands,
// so the result is for reading and cannot be turned back into the name.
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
        // What is left below 0x80 is 0x00 to 0x1F and 0x7F.
        if (c < 0x80) {
            escape_byte(out, c);
            ++at;
            continue;
        }
        const size_t start = at;
        uint32_t code_point = 0;
        // After a failed decode only the first byte is escaped and the scan goes on at the next
        // one, so a stray byte does not swallow the good text behind it. This counts on the failed
        // decode leaving `at` unmoved.
        if (!decode_utf8(name, at, code_point)) {
            escape_byte(out, c);  // not UTF-8
            ++at;
        } else if (code_point < 0xA0) {
            // U+0080 to U+009F take two bytes in UTF-8, and both are escaped: U+009B prints as
            // \xC2\x9B.
            for (size_t i = start; i < at; ++i) escape_byte(out, static_cast<unsigned char>(name[i]));  // C1 controls
        } else {
            out.append(name, start, at - start);
        }
    }
    return out;
}

// Works in two passes: the loop checks all the operands, and only then are the files and the
// world's name settled. When it returns false, `files` is empty and `world_name` is as the caller
// left it.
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
        // A lone directory passes. Beside any other operand it is refused, even if that one is a
        // directory too.
        if (kind == 1 && operands.size() > 1) {
            problem = shown_name(operand) + ": a directory among files (give one directory, or files only)";
            return false;
        }
    }
    // Past the loop a directory can only be the sole operand, so looking at the first one is
    // enough.
    if (kind_of_operand(operands[0], why) == 1) {
        world_name = operands[0];
        files = world_files_in(operands[0]);
        return true;
    }
    // Files from one directory take its name: maps/a.txt and maps/b.txt give "maps". One file from
    // elsewhere turns the name into the general phrase, and it stays so for the rest of the loop.
    world_name = directory_of(operands[0]);
    for (const std::string& operand : operands) {
        if (directory_of(operand) != world_name) world_name = "the files named";
    }
    files = operands;
    return true;
}

// First step of a replacement: begin, write, then commit or abandon. `pending` is reset without
// closing what it held, so an earlier replacement in it must be committed or abandoned before.
bool begin_replacing(const std::string& path, PendingFile& pending, std::string& problem) {
    pending = PendingFile{};
    // A link is followed, so that the file it names is replaced and the link stays.
    std::error_code error;
    // canonical fails for a path that does not exist yet. That is no error here: a new file is
    // made under the path as given.
    const std::filesystem::path resolved = std::filesystem::canonical(utf8_path(path), error);
    pending.target = error ? path : path_utf8(resolved);
    static unsigned replacements = 0;
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    // The process, a count that grows with each call and the clock's fraction of a second go into
    // the name, so two replacements are unlikely to pick the same one. The remainder stays below
    // 1000000000, which fits a 32-bit long.
    const std::string temporary =
        temporary_name(pending.target, this_process(), ++replacements,
                       static_cast<long>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count() %
                                         1000000000));
    FileResult result = FILE_FAILED;
    pending.file = create_new_file(temporary, result);
    if (pending.file == nullptr) {
        problem = "cannot make a temporary file beside it: " + reason(result);
        return false;
    }
    // Recorded only once the file has been made, so that abandon_pending cannot remove a file this
    // call did not create.
    pending.temporary = temporary;
    return true;
}

// A failed write leaves the file open and the temporary in place; the caller must still call
// abandon_pending. May be called several times before the commit.
bool write_pending(PendingFile& pending, const std::string& bytes, std::string& problem) {
    const FileResult result = write_bytes(pending.file, bytes.data(), bytes.size());
    if (result != FILE_DONE) problem = reason(result);
    return result == FILE_DONE;
}

bool commit_pending(PendingFile& pending, std::string& problem) {
    // The replaced file keeps its permission bits; a new one has those of a new file.
    std::error_code error;
    // For a target that does not exist the status is not that of a regular file, so the
    // permissions step below is skipped.
    const std::filesystem::file_status old = std::filesystem::status(utf8_path(pending.target), error);
    // Closing comes before the rename, so an error that shows only on flushing still stops the
    // replacement. The handle is forgotten whatever the result, which keeps abandon_pending from
    // closing it twice.
    const FileResult result = close_flushed(pending.file);
    pending.file = nullptr;
    bool ok = result == FILE_DONE;
    if (!ok) problem = reason(result);
    if (ok && std::filesystem::is_regular_file(old)) {
        // Done before the rename, so the target does not appear under its own name with other
        // permission bits.
        std::filesystem::permissions(utf8_path(pending.temporary), old.permissions(), error);
        ok = !error;
        if (!ok) problem = error.message();
    }
    if (ok) {
        // A rename works only within one file system, which is why the temporary file is made
        // beside the target.
        std::filesystem::rename(utf8_path(pending.temporary), utf8_path(pending.target), error);
        ok = !error;
        if (!ok) problem = error.message();
    }
    if (!ok) remove_file(pending.temporary);
    // After a rename the temporary name is gone, and after a failure the file was removed above.
    // Clearing the name makes a later abandon_pending do nothing.
    pending.temporary.clear();
    return ok;
}

// Works at any stage: after a failed begin, after a commit or a second time, since each step tests
// its field and then clears it.
void abandon_pending(PendingFile& pending) {
    if (pending.file != nullptr) std::fclose(pending.file);
    pending.file = nullptr;
    if (!pending.temporary.empty()) remove_file(pending.temporary);
    pending.temporary.clear();
}

// After a read error `bytes` may hold the part read so far; it counts only when the result is
// true.
bool read_whole_file(const std::string& path, std::string& bytes, std::string& problem) {
    bytes.clear();
    FileResult result = FILE_FAILED;
    std::FILE* file = open_plain_file(path, FOLLOW_LINKS, result);
    if (file == nullptr) {
        // FILE_NOT_PLAIN covers more than directories, so the kind is asked again to name that
        // common case plainly.
        problem = result == FILE_NOT_PLAIN && file_kind(path, FOLLOW_LINKS) == KIND_DIRECTORY ? "a directory"
                                                                                              : reason(result);
        return false;
    }
    char buffer[65536];
    for (;;) {
        const size_t n = std::fread(buffer, 1, sizeof buffer, file);
        bytes.append(buffer, n);
        // A short count means the end or an error, and ferror below tells which. A file of exactly
        // 65536 bytes takes a second read, which returns 0.
        if (n < sizeof buffer) break;
    }
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) problem = reason(FILE_FAILED);
    return !failed;
}

}  // namespace morvel
