// Fuzz target: a character file of arbitrary bytes, listed and loaded as the title menu does. Only
// a whole record within its tables may load; a loaded one must show on every status display,
// save under its safe name inside the directory and read back byte for byte.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string_view>

#include "character/character.h"
#include "explore/explore.h"
#include "fuzz_support.h"

using namespace morvel;

namespace {

Character kept_record() {
    Character c;
    std::memcpy(c.name, "Kept", 5);
    c.level = 7;
    return c;
}

bool same_record(const Character& a, const Character& b) {
    uint8_t x[CHARACTER_SIZE];
    uint8_t y[CHARACTER_SIZE];
    character_to_bytes(a, x);
    character_to_bytes(b, y);
    return std::memcmp(x, y, CHARACTER_SIZE) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const testing::ScratchDirectory scratch(fuzzing::scratch_base());
    testing::FakeHost& host = fuzzing::quiet_host();
    testing::set_up_game_screen(host);

    // The record as the bytes give it, the missing ones zero.
    uint8_t padded[CHARACTER_SIZE] = {};
    std::memcpy(padded, data, size < CHARACTER_SIZE ? size : CHARACTER_SIZE);
    Character from_bytes;
    character_from_bytes(padded, from_bytes);
    fuzzing::require(from_bytes.name[sizeof from_bytes.name - 1] == '\0', "a read name always ends in its nine bytes");
    const bool acceptable = size == CHARACTER_SIZE && character_in_range(from_bytes);

    fuzzing::write_file("FUZZ.CHR", std::string_view(reinterpret_cast<const char*>(data), size));
    host.type("1\n");
    Character loaded = kept_record();
    const int result = load_character(loaded);
    fuzzing::require((result == 0) == acceptable, "exactly the whole records within their tables load");
    if (result != 0) {
        fuzzing::require(same_record(loaded, kept_record()), "a refused file leaves the record as it was");
        return 0;
    }
    fuzzing::require(same_record(loaded, from_bytes), "a loaded record holds the file's fields");

    show_stats(loaded);
    show_health(loaded);
    show_experience(loaded);
    show_equipment(loaded);
    show_items(loaded);

    char file_name[FILE_NAME_SIZE];
    character_file_name(loaded.name, file_name);
    fuzzing::require(std::strchr(file_name, '/') == nullptr && file_name[0] != '.',
                     "the file name stays in the directory");
    fuzzing::require(save_character(loaded) == 0, "a loaded character saves");
    const std::vector<uint8_t> saved = fuzzing::read_file(file_name);
    uint8_t expected[CHARACTER_SIZE];
    character_to_bytes(loaded, expected);
    fuzzing::require(saved.size() == CHARACTER_SIZE && std::memcmp(saved.data(), expected, CHARACTER_SIZE) == 0,
                     "the saved file holds the record");
    unlock_character();  // the game lets go of the character (and its lock file) when it ends
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(".")) {
        (void)entry;
        ++files;
    }
    fuzzing::require(files == (std::strcmp(file_name, "FUZZ.CHR") == 0 ? 1 : 2), "a save leaves no other file");
    return 0;
}
