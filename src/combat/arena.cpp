// The arena challenge: a kind drawn from the arena's list accepts and a new monster enters.
#include "combat/combat.h"
#include "console/console.h"
#include "explore/explore.h"
#include "world/world.h"

namespace morvel {

void challenge(Area& area, Character& /*character*/, const char* argument) {
    if (argument != nullptr && argument[0] != '\0') return;

    put_text("You declared a challenge!\n", LIGHT_RED);
    put_text("***\n", LIGHT_GREY);

    const uint8_t count = list_count(area.index_list);
    const uint16_t drawn = random_below(count, 15);
    // An arena without challengers has no kind to draw; it answers as a full one.
    SpawnResult placed = AREA_FULL;
    int kind = 0;
    if (drawn < count) {
        kind = list_entry(area.index_list, drawn);
        placed = spawn_monster(area, kind);
    }
    if (placed != SPAWNED) {
        put_text("The arena is too crowded!\n", LIGHT_MAGENTA);
        return;
    }
    put_article_and_name(text_or_empty(monster_kinds[kind].name), LIGHT_GREEN);
    put_text(" accepts your challenge.\n", LIGHT_GREEN);
}

}  // namespace morvel
