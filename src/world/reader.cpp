// The world file reader: bytes from a file through one buffer, or from memory; the line and
// column of a byte are counted only when asked, from the start of the file.
#include <cstdio>
#include <cstring>

#include "files/files.h"
#include "world/world.h"

namespace morvel {

namespace {

constexpr size_t FILE_BUFFER_BYTES = 64 * 1024;

// A fresh reader that keeps the trace it was given.
void reset(WorldFile& file) {
    WorldTrace* trace = file.trace;
    file = WorldFile{};
    file.trace = trace;
}

int64_t buffered_bytes(const WorldFile& file) { return file.end - file.buffer.data(); }

// Counts the line ends of bytes that begin at `offset` of the file, onto the counted place.
void count_lines(WorldFile& file, const unsigned char* bytes, size_t n, int64_t offset) {
    const unsigned char* p = bytes;
    const unsigned char* stop = bytes + n;
    while (p < stop) {
        const void* found = std::memchr(p, '\n', static_cast<size_t>(stop - p));
        if (found == nullptr) break;
        p = static_cast<const unsigned char*>(found) + 1;
        ++file.counted_line;
        file.counted_line_start = offset + (p - bytes);
    }
    file.counted = offset + static_cast<int64_t>(n);
}

// Counts on from the counted place to `offset`, from the buffer where it holds the bytes and
// from the file before it; false when the file cannot be read there again.
bool count_to(WorldFile& file, int64_t offset) {
    while (file.counted < offset) {
        const int64_t held_end = file.base + buffered_bytes(file);
        if (file.counted >= file.base && file.counted < held_end) {
            const int64_t to = offset < held_end ? offset : held_end;
            count_lines(file, file.buffer.data() + (file.counted - file.base), static_cast<size_t>(to - file.counted),
                        file.counted);
        } else if (file.counted < file.base && file.stream != nullptr) {
            unsigned char bytes[16 * 1024];
            int64_t want = (offset < file.base ? offset : file.base) - file.counted;
            if (want > static_cast<int64_t>(sizeof bytes)) want = sizeof bytes;
            const int64_t got = read_at(file.stream, file.counted, bytes, static_cast<size_t>(want));
            if (got <= 0) return false;
            count_lines(file, bytes, static_cast<size_t>(got), file.counted);
        } else {
            return false;  // past what was read
        }
    }
    return true;
}

}  // namespace

bool open_world_file(WorldFile& file, const char* name) {
    reset(file);
    // Without blocking, and only a plain file: a FIFO, a device or a directory named like a world
    // file cannot be opened. A link to a world file is read, as authors may keep their files so.
    FileResult result = FILE_FAILED;
    file.stream = open_plain_file(name, FOLLOW_LINKS, result);
    if (file.stream == nullptr) return false;
    file.buffer.resize(FILE_BUFFER_BYTES);
    file.next = file.end = file.buffer.data();
    return true;
}

void open_world_bytes(WorldFile& file, std::string_view bytes) {
    reset(file);
    file.buffer.assign(bytes.begin(), bytes.end());
    file.next = file.buffer.data();
    file.end = file.next + file.buffer.size();
}

void close_world_file(WorldFile& file) {
    if (file.stream != nullptr) std::fclose(file.stream);
    file.stream = nullptr;
    file.next = file.end;
}

bool refill_world_file(WorldFile& file) {
    if (file.stream == nullptr) return false;
    // The tools trace every block and command: their places are counted as the buffer goes, so
    // that finding one never reads the file again.
    if (file.trace != nullptr) count_to(file, file.base + buffered_bytes(file));
    file.base += buffered_bytes(file);
    const size_t got = std::fread(file.buffer.data(), 1, file.buffer.size(), file.stream);
    file.next = file.buffer.data();
    file.end = file.next + got;
    if (got != 0) file.ended = nullptr;
    // A failed read is not the end of the file: it is kept, and the file reads as ended there.
    if (got == 0 && std::ferror(file.stream) != 0) file.read_failed = true;
    return got != 0;
}

WorldPlace world_place(WorldFile& file, int64_t offset) {
    if (offset < file.counted) {
        file.counted = 0;
        file.counted_line = 1;
        file.counted_line_start = 0;
    }
    if (!count_to(file, offset)) return WorldPlace{file.counted_line, 1};
    return WorldPlace{file.counted_line, static_cast<int>(offset - file.counted_line_start) + 1};
}

}  // namespace morvel
