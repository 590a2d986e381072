// The monsters present in an area: placing a new one in the first free slot and removing one.
#include <new>

#include "combat/combat.h"
#include "console/console.h"
#include "world/world.h"

namespace morvel {

// Finds the slot before allocating, so a bad kind or a full area returns with nothing to free.
SpawnResult spawn_monster(Area& area, int kind) {
    if (kind < 0 || kind >= MONSTER_COUNT) return AREA_FULL;
    const int slot = first_free_slot(area.monsters, MONSTER_SLOTS);
    if (slot < 0) return AREA_FULL;

    auto* monster = new (std::nothrow) MonsterInstance;
    if (monster == nullptr) return NO_MEMORY;
    area.monsters[slot] = monster;

    const Monster& kind_record = monster_kinds[kind];
    monster->kind = static_cast<int16_t>(kind);
    monster->o_value = kind_record.o_value;
    monster->hit_points = kind_record.hit_points;
    // Reads the hit_points set just above, so the order of the two lines matters.
    monster->gold = static_cast<int16_t>(random_below(monster->hit_points, 15));
    monster->reserved = 0;
    return SPAWNED;
}

RemoveResult remove_monster(Area& area, MonsterInstance* instance) {
    // Without this test a null instance would match a slot that holds a null pointer.
    if (instance == nullptr) return NOT_IN_AREA;
    int slot = 0;
    while (slot < MONSTER_SLOTS && area.monsters[slot] != instance) ++slot;
    if (slot == MONSTER_SLOTS) return NOT_IN_AREA;

    // The slot keeps the freed address until remove_slot runs; the caller's pointer is dead after
    // REMOVED.
    delete instance;
    remove_slot(area.monsters, MONSTER_SLOTS, slot);
    return REMOVED;
}

}  // namespace morvel
