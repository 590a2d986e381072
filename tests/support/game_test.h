// The common start of the tests of the game's subsystems (exploration, town, combat): a fake host
// on the game screen over a fresh, empty world that is emptied again afterwards, and a pack filled
// and counted by hand.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>

#include "character/character.h"
#include "console/console.h"
#include "support/fake_host.h"
#include "support/game_state.h"
#include "world/world.h"

namespace morvel::testing {

class GameTest : public ::testing::Test {
protected:
    FakeHost host;

    void SetUp() override {
        install_host(&host);
        reset_game_state();
        ASSERT_EQ(allocate_maps(), 0);
        set_up_game_screen(host);
    }
    void TearDown() override { reset_game_state(); }

    // The pack's first slots, in order; the rest stay as they are.
    static void carry(Character& character, std::initializer_list<uint8_t> items) {
        int slot = 0;
        for (uint8_t item : items) character.carried[slot++] = item;
    }
    static int carried_count(const Character& character) {
        int count = 0;
        while (count < PACK_SLOTS && character.carried[count] != 0) ++count;
        return count;
    }
};

}  // namespace morvel::testing
