// Shared set-up of the combat tests: a fake host on the game screen, a fresh world, and ways to
// read the lines of the text window with their colours and to steer the random source.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "character/character.h"
#include "combat/combat.h"
#include "console/console.h"
#include "support/fake_host.h"
#include "support/game_state.h"
#include "support/screen_lines.h"
#include "world/world.h"

namespace morvel::testing {

// The generator run backwards: the state that makes the next draw start from `next`.
inline uint32_t state_before(uint32_t next) {
    const uint32_t multiplier = 0x41FBF0E7u;
    uint32_t inverse = multiplier;
    for (int i = 0; i < 5; ++i) inverse *= 2u - multiplier * inverse;
    return (next - 0x17B99u) * inverse;
}

// A state whose next draw yields the raw value `raw` before the mask and modulo are applied.
inline uint32_t state_drawing(uint32_t raw) { return state_before(raw << 15); }

inline uint32_t state_after_draws(uint32_t state, int draws) {
    for (int i = 0; i < draws; ++i) state = state * 0x41FBF0E7u + 0x17B99u;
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

class CombatTest : public ::testing::Test {
protected:
    FakeHost host;
    Character hero;

    void SetUp() override {
        install_host(&host);
        reset_game_state();
        if (maps[0] == nullptr) {
            ASSERT_EQ(allocate_maps(), 0);
        }
        set_up_game_screen(host);
        hero = Character{};
        hero.stats[STAT_STRENGTH] = 20;
        hero.stats[STAT_AGILITY] = 12;
        hero.level = 1;
        hero.attacks_left = 2;
        hero.attacks_per_cycle = 2;
    }
    void TearDown() override { reset_game_state(); }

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
