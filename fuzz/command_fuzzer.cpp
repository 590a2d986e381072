// Fuzz target: turns of the game in the bundled world. The first 108 bytes are the character
// record (as a character file would hold it; a record the loader refuses is skipped); the rest
// are keys for the command-line editor, one byte each, 0x01 followed by scan code and character
// for any other key. Each line is parsed and dispatched as in a game, until the keys run out or
// the player leaves. After every turn the record and the place must still hold together; at the
// end the character saves and reads back byte for byte.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "commands/commands.h"
#include "console/console.h"
#include "fuzz_support.h"
#include "shell/shell.h"
#include "world/world.h"

#ifndef MORVEL_WORLD_DIR
#error "MORVEL_WORLD_DIR names the bundled world"
#endif

using namespace morvel;

namespace {

constexpr int MAX_TURNS = 200;
constexpr uint8_t RAW_KEY = 0x01;

uint8_t loaded_floors[MAP_COUNT][AREAS_PER_MAP][FLOOR_SLOTS];

void load_bundled_world(testing::FakeHost& host) {
    const std::filesystem::path back = std::filesystem::current_path();
    std::filesystem::current_path(MORVEL_WORLD_DIR);  // the loader only reads there
    host.type("\n");
    try {
        load_world();
    } catch (const testing::ProgramLeft& left) {
        std::fprintf(stderr, "the bundled world does not load: %s\n", left.what());
        std::abort();
    }
    std::filesystem::current_path(back);
    for (uint8_t m = 0; m < MAP_COUNT; ++m)
        for (int a = 0; a < AREAS_PER_MAP; ++a)
            std::memcpy(loaded_floors[m][a], area_at(m, static_cast<uint8_t>(a)).floor_items, FLOOR_SLOTS);
}

// Back to the world as loaded: the monsters of this run freed, the floors as they were.
void restore_world() {
    for (uint8_t m = 0; m < MAP_COUNT; ++m) {
        for (int a = 0; a < AREAS_PER_MAP; ++a) {
            Area& area = area_at(m, static_cast<uint8_t>(a));
            for (MonsterInstance*& monster : area.monsters) {
                delete monster;
                monster = nullptr;
            }
            std::memcpy(area.floor_items, loaded_floors[m][a], FLOOR_SLOTS);
        }
    }
}

bool packed(const uint8_t* slots, int count) {
    int i = 0;
    while (i < count && slots[i] != 0) ++i;
    for (; i < count; ++i)
        if (slots[i] != 0) return false;
    return true;
}

bool monsters_packed(const Area& area) {
    int i = 0;
    while (i < MONSTER_SLOTS && area.monsters[i] != nullptr) ++i;
    for (; i < MONSTER_SLOTS; ++i)
        if (area.monsters[i] != nullptr) return false;
    return true;
}

void queue_keys(testing::FakeHost& host, const uint8_t* data, size_t size) {
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == RAW_KEY && i + 2 < size) {
            host.keys.push_back(make_key(data[i + 1], data[i + 2]));
            i += 2;
        } else if (data[i] == '\n') {
            host.keys.push_back(KEY_ENTER);
        } else {
            host.keys.push_back(make_key(0, data[i]));
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool world_loaded = false;
    testing::FakeHost& host = fuzzing::quiet_host();
    testing::set_up_game_screen(host);
    if (!world_loaded) {
        load_bundled_world(host);
        world_loaded = true;
    }
    if (size < CHARACTER_SIZE) return 0;
    Character character;
    character_from_bytes(data, character);
    if (!character_in_range(character)) return 0;
    const bool pack_was_packed = packed(character.carried, PACK_SLOTS);
    const bool vault_was_packed = packed(character.vault_items, VAULT_SLOTS);

    queue_keys(host, data + CHARACTER_SIZE, size - CHARACTER_SIZE);
    // Not reset_game_state: the world stays loaded from one run to the next.
    random_state = 20251230;
    parsed_command = ParsedCommand{};
    parsed_command.code = CMD_SHOW_ROOM;
    // After each turn's command the record and the place must still hold together.
    auto check_turn = [&] {
        fuzzing::require(character.map < MAP_COUNT, "the character stays on a map");
        fuzzing::require(!pack_was_packed || packed(character.carried, PACK_SLOTS), "the pack stays packed");
        fuzzing::require(!vault_was_packed || packed(character.vault_items, VAULT_SLOTS), "the vault stays packed");
        const Area& here = area_at(character.map, character.area);
        fuzzing::require(packed(here.floor_items, FLOOR_SLOTS), "the floor stays packed");
        fuzzing::require(monsters_packed(here), "the monsters stay packed");
    };
    try {
        for (int turn = 0; turn < MAX_TURNS; ++turn) {
            const bool goes_on = play_turn(character);
            check_turn();
            if (!goes_on) break;
            fuzzing::require(std::strlen(parsed_command.argument) <= ARGUMENT_LENGTH, "the argument is cut");
        }
    } catch (const testing::ProgramLeft&) {
        // the keys ran out while the next line was read: the end of this game, after its last command
        check_turn();
    }
    restore_world();

    // The game's end: the character as played is saved and reads back the same.
    const testing::ScratchDirectory scratch(fuzzing::scratch_base());
    fuzzing::require(save_character(character) == 0, "the character saves");
    char file_name[FILE_NAME_SIZE];
    character_file_name(character.name, file_name);
    const std::vector<uint8_t> saved = fuzzing::read_file(file_name);
    uint8_t expected[CHARACTER_SIZE];
    character_to_bytes(character, expected);
    fuzzing::require(saved.size() == CHARACTER_SIZE && std::memcmp(saved.data(), expected, CHARACTER_SIZE) == 0,
                     "the saved file holds the record");
    return 0;
}
