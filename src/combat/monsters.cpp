// The monsters present in an area: placing a new one in the first free slot and removing one.
#include "combat/combat.h"

#include <new>

#include "console/console.h"
#include "world/world.h"

namespace morvel {

int spawn_monster(Area& area, int kind) {
    if (kind < 0 || kind >= MONSTER_COUNT) return -1;
    const int slot = first_free_slot(area.monsters, MONSTER_SLOTS);
    if (slot < 0) return -1;

    auto* monster = new (std::nothrow) MonsterInstance;
    if (monster == nullptr) return -2;
    area.monsters[slot] = monster;

    const Monster& kind_record = monster_kinds[kind];
    monster->kind = static_cast<int16_t>(kind);
    monster->o_value = kind_record.o_value;
    monster->hit_points = kind_record.hit_points;
    monster->gold = static_cast<int16_t>(random_below(monster->hit_points, 15));
    monster->reserved = 0;
    return 0;
}

int remove_monster(Area& area, MonsterInstance* instance) {
    if (instance == nullptr) return -1;
    int slot = 0;
    while (slot < MONSTER_SLOTS && area.monsters[slot] != instance) ++slot;
    if (slot == MONSTER_SLOTS) return -1;

    delete instance;
    remove_slot(area.monsters, MONSTER_SLOTS, slot);
    return 0;
}

}  // namespace morvel
