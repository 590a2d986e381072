// Shared set-up of the combat tests: the game tests' fresh world and game screen, a hero, and
// ways to read the lines of the text window with their colours and to steer the random source.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "character/character.h"
#include "combat/combat.h"
#include "console/console.h"
#include "support/game_test.h"
#include "support/screen_lines.h"
#include "world/world.h"

namespace morvel::testing {

// The generator run backwards: the state that makes the next draw start from `next`.
inline uint32_t state_before(uint32_t next) {
    uint32_t inverse = RANDOM_MULTIPLIER;  // Newton's steps to its inverse modulo 2^32
    for (int i = 0; i < 5; ++i) inverse *= 2u - RANDOM_MULTIPLIER * inverse;
    return (next - RANDOM_INCREMENT) * inverse;
}

// A state whose next draw yields the raw value `raw` before the mask and modulo are applied.
inline uint32_t state_drawing(uint32_t raw) { return state_before(raw << 15); }

inline uint32_t state_after_draws(uint32_t state, int draws) {
    for (int i = 0; i < draws; ++i) state = next_random_state(state);
    return state;
}

// How many draws lead from one random state to another (-1 beyond 64).
inline int draws_between(uint32_t before, uint32_t after) {
    for (int draws = 0; draws <= 64; ++draws) {
        if (before == after) return draws;
        before = state_after_draws(before, 1);
    }
    return -1;
}

class CombatTest : public GameTest {
protected:
    Character hero;

    void SetUp() override {
        GameTest::SetUp();
        hero = Character{};
        hero.stats[STAT_STRENGTH] = 20;
        hero.stats[STAT_AGILITY] = 12;
        hero.level = 1;
        hero.attacks_left = 2;
        hero.attacks_per_cycle = 2;
    }
    // A monster kind with the numbers combat reads.
    static void define_kind(int index, const char* name, int16_t hit_points, uint8_t armor, uint8_t rate) {
        monster_kinds[index].name = name;
        monster_kinds[index].hit_points = hit_points;
        monster_kinds[index].armor = armor;
        monster_kinds[index].experience_rate = rate;
    }

    static Area& arena() {
        Area& area = area_at(0, 7);
        area.type = AREA_ARENA;
        return area;
    }

    static int monster_count(const Area& area) {
        int count = 0;
        while (count < MONSTER_SLOTS && area.monsters[count] != nullptr) ++count;
        return count;
    }
};

}  // namespace morvel::testing
