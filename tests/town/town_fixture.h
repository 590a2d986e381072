// Shared set-up of the town tests: the game tests' fresh world and game screen, a hero, and
// ways to read the window's lines with their colours and to choose what the random draws give.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <string>

#include "character/character.h"
#include "console/console.h"
#include "support/game_test.h"
#include "support/screen_lines.h"
#include "town/town.h"
#include "world/world.h"

namespace morvel::testing {

// A random state from which the next two draws of training (random_below(16, 15), then
// random_below(10, 15)) give `health` and `stat`.
inline uint32_t state_for_training(uint16_t health, uint16_t stat) {
    for (uint32_t seed = 0;; ++seed) {
        random_state = seed;
        const uint16_t first = random_below(16, 15);
        const uint16_t second = random_below(10, 15);
        if (first == health && second == stat) return seed;
    }
}

class TownTest : public GameTest {
protected:
    Character hero;

    void SetUp() override {
        GameTest::SetUp();
        hero = Character{};
        std::strcpy(hero.name, "Arthur");
        hero.level = 1;
        hero.gold = 500;
        hero.attacks_left = 2;
        hero.attacks_per_cycle = 2;
    }

    // A keeper and an area of the type with that keeper in its first slot.
    static Area place(uint8_t type) {
        persons[1].name = "Master Oren";
        Area area;
        area.type = type;
        area.persons[0] = 1;
        return area;
    }

    static void define_item(uint8_t index, const char* name, uint16_t price) {
        item_types[index].name = name;
        item_types[index].price = price;
    }
};

}  // namespace morvel::testing
