// The world tables: the two map blocks, persons, item kinds, monster kinds, shops, help topics,
// and the counted lists that areas hold.
#include <cstdio>
#include <iterator>
#include <new>

#include "console/console.h"
#include "world/storage.h"
#include "world/world.h"

namespace morvel {

// Defines the world's global tables and takes them from allocation to reset: allocate_maps obtains
// or clears the two map blocks, and reset_world empties everything again. area_at indexes maps
// without a check, so allocate_maps must have succeeded first. The lookups for area types and
// counted lists have an answer for every type and every entry number.
Area* maps[MAP_COUNT] = {};
Person persons[PERSON_COUNT];
ItemType item_types[ITEM_TYPE_COUNT];
Monster monster_kinds[MONSTER_COUNT];
Shop shops[SHOP_COUNT];
HelpTopic help_topics[HELP_TOPIC_SLOTS];
int help_topic_count = 0;

int16_t allocate_maps() {
    long total = 0;
    for (Area*& block : maps) {
        // A block that is already there is used again, so a second call clears its areas without a
        // new allocation. If the second block cannot be had, the first stays in maps for the next
        // call or for reset_world.
        if (block == nullptr) block = new (std::nothrow) Area[AREAS_PER_MAP];
        if (block == nullptr) return -1;
        for (int i = 0; i < AREAS_PER_MAP; ++i) block[i] = Area{};
        // Adds the fixed 38400 per block rather than the real size of the areas, so the line shows
        // 76800 whatever the platform's pointer size.
        total += MAP_BLOCK_BYTES;
    }
    char line[48];
    std::snprintf(line, sizeof line, "Allocating memory: %ld\n", total);
    write_plain(line);
    return 0;
}

Area& area_at(uint8_t map, uint8_t area) { return maps[map][area]; }

const AreaTypeSpec AREA_TYPES[] = {
    {0, 1, PLACE_PLAIN, "a plain place", false, NAMES_NOTHING, false},
    {AREA_SHOP, AREA_SHOP, PLACE_SHOP, "a shop", true, NAMES_ITEM, false},
    {AREA_TRAINING, AREA_TRAINING, PLACE_TRAINING, "training grounds", true, NAMES_NOTHING, false},
    {AREA_TEMPLE, AREA_TEMPLE, PLACE_TEMPLE, "a temple", true, NAMES_NOTHING, false},
    {AREA_TAVERN, AREA_TAVERN, PLACE_TAVERN, "a tavern", true, NAMES_NOTHING, false},
    {AREA_VAULT, AREA_VAULT, PLACE_VAULT, "a vault", true, NAMES_NOTHING, false},
    {AREA_VAULT + 1, AREA_RIDES - 1, PLACE_PLAIN, "a plain place", false, NAMES_NOTHING, false},
    {AREA_RIDES, AREA_RIDES, PLACE_RIDES, "rides", true, NAMES_NOTHING, false},
    {AREA_RIDES + 1, AREA_ARENA - 1, PLACE_PLAIN, "a plain place", false, NAMES_NOTHING, false},
    {AREA_ARENA, AREA_ARENA, PLACE_ARENA, "an arena", false, NAMES_MONSTER, false},
    {AREA_ARENA + 1, 255, PLACE_COMBAT, "a combat place", false, NAMES_NOTHING, true},
};
const int AREA_TYPE_ROWS = static_cast<int>(std::size(AREA_TYPES));

const AreaTypeSpec& area_type_spec(uint8_t type) {
    // Both ends belong to the row: type 8 passes the single-value rows and stops at AREA_VAULT + 1
    // to AREA_RIDES - 1, that is 7 to 8, a plain place.
    for (const AreaTypeSpec& row : AREA_TYPES) {
        if (type >= row.first && type <= row.last) return row;
    }
    return AREA_TYPES[0];  // the rows cover every value
}

void reset_world() {
    for (Area*& block : maps) {
        if (block == nullptr) continue;
        for (int i = 0; i < AREAS_PER_MAP; ++i) {
            // Area has no destructor that deletes its monsters, so they must go before the block
            // that holds the only pointers to them.
            for (MonsterInstance*& monster : block[i].monsters) {
                delete monster;
                monster = nullptr;
            }
        }
        delete[] block;
        block = nullptr;
    }
    for (Person& p : persons) p = Person{};
    for (ItemType& t : item_types) t = ItemType{};
    for (Monster& m : monster_kinds) m = Monster{};
    for (Shop& s : shops) s = Shop{};
    for (HelpTopic& h : help_topics) h = HelpTopic{};
    help_topic_count = 0;
    // Comes after the tables have dropped their texts, so no entry is left pointing into freed
    // chunks.
    free_world_storage();
}

// The cast keeps a count above 127 from turning negative where char is signed: the byte 0xC8 reads
// as 200.
uint8_t list_count(Text list) { return list != nullptr ? static_cast<uint8_t>(list[0]) : 0; }

uint8_t list_entry(Text list, int i) {
    // For the bytes 2, 7, 9, 0 the entry 1 is 9, while entry 2 gives 0 without reading on.
    if (i < 0 || i >= list_count(list)) return 0;
    return static_cast<uint8_t>(list[1 + i]);
}

}  // namespace morvel
