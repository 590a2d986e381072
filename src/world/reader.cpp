// The world file reader: bytes from a file through one buffer, or from memory, with the line
// and column of each byte for the messages of the authoring tools.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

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

}  // namespace

bool open_world_file(WorldFile& file, const char* name) {
    reset(file);
    // Without blocking, and only a plain file: a FIFO, a device or a directory named like a world
    // file cannot be opened.
    const int fd = open(name, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat status {};
    if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        close(fd);
        return false;
    }
    file.stream = fdopen(fd, "rb");
    if (file.stream == nullptr) {
        close(fd);
        return false;
    }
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
    const size_t got = std::fread(file.buffer.data(), 1, file.buffer.size(), file.stream);
    file.next = file.buffer.data();
    file.end = file.next + got;
    // A failed read is not the end of the file: it is kept, and the file reads as ended there.
    if (got == 0 && std::ferror(file.stream) != 0) file.read_failed = true;
    return got != 0;
}

}  // namespace morvel
