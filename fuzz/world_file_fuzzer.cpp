// Fuzz target: one world file of arbitrary bytes, read by the loader from disk and from memory.
// The code must be one the loader knows, both readers must agree, and a heap that runs out
// part way must end in the memory error.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz_support.h"
#include "world/world.h"

using namespace morvel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const testing::ScratchDirectory scratch(fuzzing::scratch_base());
    install_host(&fuzzing::quiet_host());
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    reset_world();
    fuzzing::require(allocate_maps() == 0, "the map blocks are allocated");
    fuzzing::write_file("FUZZ.MRV", bytes);
    WorldDiagnostic where;
    const int code = parse_world_file("FUZZ.MRV", &where);
    fuzzing::require(code == WORLD_OK || code == WORLD_BAD_VALUE || world_error_message(code) != nullptr,
                     "the loader returns one of its codes");
    fuzzing::require(where.code == code, "the diagnostic holds the code");
    const size_t used = world_storage_used();

    reset_world();
    fuzzing::require(allocate_maps() == 0, "the map blocks are allocated again");
    WorldFile memory;
    open_world_bytes(memory, bytes);
    fuzzing::require(parse_world_stream(memory) == code, "reading from memory gives the code reading from disk gave");
    fuzzing::require(world_storage_used() == used, "both readers store the same bytes");

    if (used > 1) {
        reset_world();
        fuzzing::require(allocate_maps() == 0, "the map blocks are allocated a third time");
        set_world_storage_limit(used / 2);
        open_world_bytes(memory, bytes);
        const int short_of_memory = parse_world_stream(memory);
        set_world_storage_limit(0);
        fuzzing::require(short_of_memory == WORLD_NO_MEMORY, "a heap that runs out ends in the memory error");
    }
    reset_world();
    return 0;
}
