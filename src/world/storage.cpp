// Storage for the world's texts and lists: pieces cut one after another from large chunks, so a
// text takes its characters and NUL and nothing more; large pieces get a chunk of their own.
#include "world/storage.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "world/world.h"

namespace morvel {

namespace {

// Cuts small pieces by moving free_start through the current 64 KiB chunk and gives large ones a
// malloc of their own; both kinds of chunk are recorded in chunks, so that free_world_storage can
// release them together. used_bytes counts the sizes asked for, not alignment gaps or unused chunk
// ends, and the cap is measured against it. When malloc or the cap refuses a request, the caller
// gets nullptr and the counters stay as they were.
constexpr size_t CHUNK_BYTES = 64 * 1024;
constexpr size_t OWN_CHUNK_FROM = CHUNK_BYTES / 4;

std::vector<void*> chunks;
unsigned char* free_start = nullptr;
size_t free_bytes = 0;
size_t used_bytes = 0;
size_t limit_bytes = 0;

void* new_chunk(size_t size) {
    void* chunk = std::malloc(size);
    if (chunk == nullptr) return nullptr;
    chunks.push_back(chunk);
    return chunk;
}

}  // namespace

void* store_bytes(size_t size, size_t align) {
    if (size == 0) size = 1;
    // Subtracting from the cap avoids an overflow in used_bytes + size, and the first test keeps
    // the subtraction from wrapping. With a cap of 100 and 90 used, a size of 20 is refused
    // because 90 > 80.
    if (limit_bytes != 0 && (size > limit_bytes || used_bytes > limit_bytes - size)) return nullptr;
    if (size >= OWN_CHUNK_FROM) {
        void* piece = new_chunk(size);  // malloc aligns for every type
        if (piece != nullptr) used_bytes += size;
        return piece;
    }
    // Bytes up to the next multiple of align: address 13 with align 8 gives (8 - 5) % 8 = 3, and
    // an aligned address gives 8 % 8 = 0.
    size_t skip = (align - reinterpret_cast<uintptr_t>(free_start) % align) % align;
    // The rest of the old chunk is given up, but the chunk stays in chunks until it is freed.
    if (free_start == nullptr || skip + size > free_bytes) {
        auto* chunk = static_cast<unsigned char*>(new_chunk(CHUNK_BYTES));
        if (chunk == nullptr) return nullptr;
        free_start = chunk;
        free_bytes = CHUNK_BYTES;
        skip = 0;
    }
    unsigned char* piece = free_start + skip;
    free_start = piece + size;
    free_bytes -= skip + size;
    used_bytes += size;
    return piece;
}

char* store_copy(const char* bytes, size_t length, size_t min_size) {
    const size_t size = length < min_size ? min_size : length;
    auto* piece = static_cast<char*>(store_bytes(size, 1));
    if (piece == nullptr) return nullptr;
    if (length != 0) std::memcpy(piece, bytes, length);
    if (size > length) std::memset(piece + length, 0, size - length);
    return piece;
}

// Leaves limit_bytes alone, so a cap outlives a reset.
void free_world_storage() {
    for (void* chunk : chunks) std::free(chunk);
    chunks.clear();
    free_start = nullptr;
    free_bytes = 0;
    used_bytes = 0;
}

void set_world_storage_limit(size_t bytes) { limit_bytes = bytes; }

size_t world_storage_used() { return used_bytes; }

size_t world_storage_room() {
    if (limit_bytes == 0) return SIZE_MAX;
    return used_bytes < limit_bytes ? limit_bytes - used_bytes : 0;
}

}  // namespace morvel
