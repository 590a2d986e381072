// Shared set-up for the exploration tests: the game tests' fresh world and game screen, and
// hand-filled table entries.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "character/character.h"
#include "console/console.h"
#include "explore/explore.h"
#include "support/game_test.h"
#include "world/world.h"

namespace morvel::testing {

class ExploreTest : public GameTest {
protected:
    static Area& area(uint8_t index = 1) { return area_at(0, index); }

    static void item(uint8_t index, const char* name, int16_t kind = 0, const char* description = nullptr) {
        item_types[index].name = name;
        item_types[index].kind = kind;
        item_types[index].description = description;
    }
    static void monster(uint8_t index, const char* name, const char* description = nullptr) {
        monster_kinds[index].name = name;
        monster_kinds[index].description = description;
    }
    static void person(uint8_t index, const char* name, const char* description = nullptr) {
        persons[index].name = name;
        persons[index].description = description;
    }
    // A monster of the kind in the first free slot, owned by the area like a challenger.
    static void arrive(Area& where, int16_t kind) {
        int slot = 0;
        while (where.monsters[slot] != nullptr) ++slot;
        where.monsters[slot] = new MonsterInstance;
        where.monsters[slot]->kind = kind;
    }
    static std::vector<int> slots(const uint8_t (&array)[10]) { return std::vector<int>(array, array + 10); }
};

}  // namespace morvel::testing
