// Placing monsters in an area's slots and removing them: order, numbers, the gold draw, failures.
#include "combat_fixture.h"

namespace morvel::testing {
// Checks the two calls that change an area's monster slots. spawn_monster() puts a new record of
// the given kind into the first free slot and draws its gold; remove_monster() takes out one
// record by its address and closes the gap. Together they keep the monsters packed at the front in
// order of arrival, with null behind them, which monster_count() relies on. When either call
// fails, the slots must stay as they were, and a failed spawn must not draw either.
extern bool fail_next_allocation;
}

namespace morvel::testing {
namespace {

using MonstersTest = CombatTest;

TEST_F(MonstersTest, SpawnTakesTheFirstFreeSlotWithTheKindsNumbersAndAGoldDraw) {
    define_kind(3, "Giant rat", 12, 2, 1);
    monster_kinds[3].o_value = 7;
    Area& area = arena();

    // Raw draw 31: the mask 15 leaves 15, and 15 modulo the 12 hit points is 3.
    const uint32_t start = state_drawing(31);
    random_state = start;
    ASSERT_EQ(spawn_monster(area, 3), 0);
    ASSERT_NE(area.monsters[0], nullptr);
    EXPECT_EQ(area.monsters[0]->kind, 3);
    EXPECT_EQ(area.monsters[0]->o_value, 7);
    EXPECT_EQ(area.monsters[0]->hit_points, 12);
    EXPECT_EQ(area.monsters[0]->gold, 3);
    EXPECT_EQ(area.monsters[0]->reserved, 0);
    EXPECT_EQ(random_state, state_after_draws(start, 1));

    // Raw 5 passes the mask 15 and the range of 12 unchanged, so the gold is 5.
    random_state = state_drawing(5);
    ASSERT_EQ(spawn_monster(area, 3), 0);
    ASSERT_NE(area.monsters[1], nullptr);
    EXPECT_NE(area.monsters[1], area.monsters[0]);
    EXPECT_EQ(area.monsters[1]->gold, 5);
    EXPECT_EQ(monster_count(area), 2);
}

// The hit points are the range of the gold draw, and a range of 0 leaves the random state alone.
TEST_F(MonstersTest, AKindWithoutHitPointsCarriesNoGoldAndDrawsNothing) {
    define_kind(4, "Shade", 0, 0, 0);
    Area& area = arena();
    random_state = 1234;
    ASSERT_EQ(spawn_monster(area, 4), 0);
    EXPECT_EQ(area.monsters[0]->hit_points, 0);
    EXPECT_EQ(area.monsters[0]->gold, 0);
    EXPECT_EQ(random_state, 1234u);
}

TEST_F(MonstersTest, AFullAreaAndAFailedAllocationPlaceNothingAndDrawNothing) {
    define_kind(3, "Giant rat", 12, 2, 1);
    Area& area = arena();
    ASSERT_EQ(spawn_monster(area, 3), 0);

    fail_next_allocation = true;
    random_state = 99;
    // -2 stands for a failed allocation, -1 further down for an area without a free slot.
    EXPECT_EQ(spawn_monster(area, 3), -2);
    EXPECT_EQ(monster_count(area), 1);
    EXPECT_EQ(random_state, 99u);

    // Starts at 1 because one monster is already placed. The failing allocation has cleared its
    // own flag, so these spawns succeed.
    for (int i = 1; i < MONSTER_SLOTS; ++i) ASSERT_EQ(spawn_monster(area, 3), 0);
    MonsterInstance* before[MONSTER_SLOTS];
    for (int i = 0; i < MONSTER_SLOTS; ++i) before[i] = area.monsters[i];
    random_state = 99;
    EXPECT_EQ(spawn_monster(area, 3), -1);
    EXPECT_EQ(random_state, 99u);
    for (int i = 0; i < MONSTER_SLOTS; ++i) EXPECT_EQ(area.monsters[i], before[i]);
}

TEST_F(MonstersTest, RemovalFindsTheRecordItselfAndPacksTheLaterOnesDown) {
    define_kind(3, "Giant rat", 12, 2, 1);
    Area& area = arena();
    for (int i = 0; i < MONSTER_SLOTS; ++i) ASSERT_EQ(spawn_monster(area, 3), 0);
    MonsterInstance* before[MONSTER_SLOTS];
    for (int i = 0; i < MONSTER_SLOTS; ++i) before[i] = area.monsters[i];

    // All ten are of one kind: only the very record given goes.
    ASSERT_EQ(remove_monster(area, before[4]), 0);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(area.monsters[i], before[i]);
    for (int i = 4; i < MONSTER_SLOTS - 1; ++i) EXPECT_EQ(area.monsters[i], before[i + 1]);
    EXPECT_EQ(area.monsters[MONSTER_SLOTS - 1], nullptr);

    // Slots 0 to 7 now hold the old records 1, 2, 3, 5, 6, 7, 8 and 9.
    ASSERT_EQ(remove_monster(area, before[0]), 0);
    EXPECT_EQ(area.monsters[0], before[1]);
    EXPECT_EQ(monster_count(area), 8);

    // The last of the packed slots goes without moving anything.
    ASSERT_EQ(remove_monster(area, before[9]), 0);
    EXPECT_EQ(area.monsters[6], before[8]);
    EXPECT_EQ(monster_count(area), 7);
}

// Both areas hold a monster of the same kind with the same hit points, so only the address can
// tell that the record belongs elsewhere.
TEST_F(MonstersTest, ARecordOfAnotherAreaIsNotRemoved) {
    define_kind(3, "Giant rat", 12, 2, 1);
    Area& area = arena();
    Area& other = area_at(1, 7);
    other.type = AREA_ARENA;
    ASSERT_EQ(spawn_monster(area, 3), 0);
    ASSERT_EQ(spawn_monster(other, 3), 0);
    MonsterInstance* mine = area.monsters[0];

    EXPECT_EQ(remove_monster(area, other.monsters[0]), -1);
    // Free slots are null as well, so a null argument must not be taken for a match with one of
    // them.
    EXPECT_EQ(remove_monster(area, nullptr), -1);
    EXPECT_EQ(area.monsters[0], mine);
    EXPECT_EQ(monster_count(other), 1);
    EXPECT_EQ(other.monsters[0]->hit_points, 12);  // still a live record
}

}  // namespace
}  // namespace morvel::testing
