// The world's storage for texts, lists and attack lists: exact-size pieces that live until
// reset_world. Inside the world subsystem only.
#pragma once

#include <cstddef>

namespace morvel {

// A piece of `size` bytes aligned for `align` (a power of two up to 16); nullptr when memory
// (or the cap of set_world_storage_limit) is exhausted.
void* store_bytes(size_t size, size_t align);
// Copies `length` bytes into a new piece of at least `min_size` bytes, the rest zero.
char* store_copy(const char* bytes, size_t length, size_t min_size);
// Frees every piece.
void free_world_storage();

}  // namespace morvel
