// The world tables (two maps of areas, persons, item kinds, monster kinds, shops, help topics)
// and the loader of the world description files that fills them.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace morvel {

constexpr int MAP_COUNT = 2;
constexpr int AREAS_PER_MAP = 256;
constexpr long MAP_BLOCK_BYTES = 38400;
constexpr int PERSON_SLOTS = 3;
constexpr int EXIT_SLOTS = 10;
constexpr int MONSTER_SLOTS = 10;
constexpr int FLOOR_SLOTS = 10;
constexpr int PERSON_COUNT = 256;
constexpr int ITEM_TYPE_COUNT = 512;
constexpr int MONSTER_COUNT = 256;
constexpr int SHOP_COUNT = 256;
constexpr int HELP_TOPIC_SLOTS = 20;
constexpr int MAX_HELP_TOPICS = 19;
constexpr int16_t EXIT_LISTED_LIMIT = 200;

enum ExitState : int16_t { EXIT_NONE = 0, EXIT_OPEN = 1 };

enum AreaType : uint8_t {
    AREA_SHOP = 2,
    AREA_TRAINING = 3,
    AREA_TEMPLE = 4,
    AREA_TAVERN = 5,
    AREA_VAULT = 6,
    AREA_RIDES = 9,
    AREA_ARENA = 20,
};

enum ItemKind : int16_t { ITEM_WEAPON = 1, ITEM_ARMOR = 2, ITEM_DRINK = 7, ITEM_FOOD = 8 };

// Texts are NUL-terminated byte strings owned by the world; nullptr is an absent text, which
// prints as nothing. A counted list (index_list) is a count byte, the entries and a 0 byte.
using Text = const char*;

struct Exit {
    uint8_t map = 0;
    uint8_t area = 0;
    Text text = nullptr;
    int16_t state = 0;
    int16_t c_value = 0;
};

struct MonsterInstance {
    int16_t kind = 0;
    int16_t o_value = 0;
    int16_t hit_points = 0;
    int16_t gold = 0;
    int16_t reserved = 0;
};

struct Area {
    Text name = nullptr;
    Text description = nullptr;
    Text index_list = nullptr;  // shop stock, arena challengers, or a third text above type 20
    uint8_t type = 0;
    uint8_t persons[PERSON_SLOTS] = {};
    Exit exits[EXIT_SLOTS] = {};
    MonsterInstance* monsters[MONSTER_SLOTS] = {};  // owned by the slot; packed
    uint8_t floor_items[FLOOR_SLOTS] = {};          // packed
};

struct Person {
    int16_t kind = 0;
    Text name = nullptr;
    Text description = nullptr;
    Text talk_text = nullptr;
};

struct ItemType {
    int16_t kind = 0;
    Text name = nullptr;
    Text description = nullptr;
    uint16_t price = 0;
    int16_t damage = 0;
};

struct MonsterAttack {
    int16_t damage = 0;
    Text text = nullptr;
};

struct Monster {
    Text name = nullptr;
    Text description = nullptr;
    int16_t o_value = 0;
    int16_t hit_points = 0;
    uint8_t experience_rate = 0;
    uint8_t armor = 0;
    uint8_t c_value = 0;
    uint8_t f_value = 0;
    uint8_t attack_count = 0;
    Text o_text = nullptr;
    const MonsterAttack* attacks = nullptr;
};

struct Shop {
    Text name = nullptr;
};

struct HelpTopic {
    Text keyword = nullptr;
    Text text = nullptr;
};

// The tables. maps[m] is a block of AREAS_PER_MAP areas once allocate_maps has run.
extern Area* maps[MAP_COUNT];
extern Person persons[PERSON_COUNT];
extern ItemType item_types[ITEM_TYPE_COUNT];
extern Monster monster_kinds[MONSTER_COUNT];
extern Shop shops[SHOP_COUNT];
extern HelpTopic help_topics[HELP_TOPIC_SLOTS];
extern int help_topic_count;

// 0 when both map blocks exist and are cleared, -1 otherwise; prints the memory line.
int16_t allocate_maps();
Area& area_at(uint8_t map, uint8_t area);
// Clears every table, frees every monster and text: a fresh world (for tests and tools).
void reset_world();

// Counted lists: the count and the entry i (0-based) of an index_list; 0 for an absent list.
uint8_t list_count(Text list);
uint8_t list_entry(Text list, int i);

// The name or description of a table entry, "" when absent: safe to print or compare.
inline const char* text_or_empty(Text text) { return text != nullptr ? text : ""; }

// Loader.
enum WorldError : int {
    WORLD_OK = 0,
    WORLD_CANNOT_OPEN = -1,
    WORLD_BAD_VALUE = -2,
    WORLD_UNEXPECTED_EOF = -3,
    WORLD_SYNTAX = -4,
    WORLD_MAP_TOO_HIGH = -5,
    WORLD_AREA_TOO_HIGH = -6,
    WORLD_UNKNOWN_COMMAND = -10,
};

// The game's message for an error code; nullptr for 0 and -2, which have none.
const char* world_error_message(int code);

// Where a load stopped, for the authoring tools: file, line and column (from 1) and why.
struct WorldDiagnostic {
    std::string file;
    int line = 0;
    int column = 0;
    int code = 0;
    std::string explanation;
};

// Reads one world file into the tables. Returns the WorldError code; fills `where` when given.
int parse_world_file(const char* name, WorldDiagnostic* where = nullptr);
// The game's loader: every *.MRV of the current directory, progress lines, "Press a key...".
void load_world();

}  // namespace morvel
