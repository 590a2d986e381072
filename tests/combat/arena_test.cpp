// The arena challenge: declaration, the draw of the kind, the new monster, and the refusals.
#include <cstring>

#include "combat_fixture.h"

namespace morvel::testing {
// Drives challenge() against one arena and checks the lines it prints, the slots it fills and the
// random draws it spends. An accepted challenge costs two draws, first the kind out of the area's
// index list, then the gold of the new monster. A full arena, a list without entries and a failed
// allocation all give the same three lines, so the tests also count draws and monsters. Placing a
// monster directly draws as well, so random_state has to be set after that.
extern bool fail_next_allocation;
}

namespace morvel::testing {
namespace {

class ArenaTest : public CombatTest {
protected:
    Area* area = nullptr;

    void SetUp() override {
        CombatTest::SetUp();
        define_kind(10, "Orc", 20, 3, 2);
        define_kind(11, "Cave spider", 9, 0, 1);
        define_kind(12, "Ghoul", 30, 5, 4);
        area = &arena();
        // The first byte counts the entries and the kinds follow it. With the single entry 10 the
        // orc accepts whatever is drawn.
        area->index_list = "\x01\x0A";
    }
    // Removal packs the later slots down, so taking slot 0 until it is null empties the area.
    void clear_arena() {
        while (area->monsters[0] != nullptr) ASSERT_EQ(remove_monster(*area, area->monsters[0]), 0);
    }
    // The coloured pieces pin each line, and the comparison of the whole window shows that nothing
    // follows them.
    void expect_refused() {
        expect_line(0, {{"You declared a challenge!", 12}});
        expect_line(1, {{"***", 7}});
        expect_line(2, {{"The arena is too crowded!", 13}});
        EXPECT_EQ(window_text(), "You declared a challenge!\n***\nThe arena is too crowded!");
    }
};

TEST_F(ArenaTest, AnAcceptedChallengeBringsInOneMonsterWithItsGold) {
    const uint32_t start = 4321;
    random_state = start;
    challenge(*area, hero, "");

    expect_line(0, {{"You declared a challenge!", 12}});
    expect_line(1, {{"***", 7}});
    expect_line(2, {{"An orc accepts your challenge.", 10}});
    EXPECT_EQ(window_text(), "You declared a challenge!\n***\nAn orc accepts your challenge.");
    ASSERT_EQ(monster_count(*area), 1);
    EXPECT_EQ(area->monsters[0]->kind, 10);
    EXPECT_EQ(area->monsters[0]->hit_points, 20);

    // The kind is drawn first, the gold right after it.
    EXPECT_EQ(draws_between(start, random_state), 2);
    const uint32_t after = random_state;
    // Goes back to the state between the two draws to repeat the gold draw alone: range 20 from
    // the orc's hit points, mask 15, so 0..15.
    random_state = state_after_draws(start, 1);
    const uint16_t gold = random_below(20, 15);
    EXPECT_EQ(area->monsters[0]->gold, gold);
    random_state = after;

    // A second challenge accepted by the same kind brings a monster of its own.
    challenge(*area, hero, nullptr);
    ASSERT_EQ(monster_count(*area), 2);
    EXPECT_NE(area->monsters[0], area->monsters[1]);
    EXPECT_EQ(area->monsters[1]->kind, 10);
    EXPECT_EQ(area->monsters[0]->hit_points, 20);
    EXPECT_EQ(area->monsters[1]->hit_points, 20);
}

// Neither the window nor the random state may change, so the argument has to be looked at before
// the first draw.
TEST_F(ArenaTest, AChallengeWithAnArgumentIsSilent) {
    random_state = 4321;
    challenge(*area, hero, "orc");
    EXPECT_EQ(window_text(), "");
    EXPECT_EQ(random_state, 4321u);
    EXPECT_EQ(monster_count(*area), 0);
}

TEST_F(ArenaTest, ThreeKindsComeUpSixFiveAndFiveTimesInSixteen) {
    area->index_list = "\x03\x0A\x0B\x0C";
    int accepted[3] = {0, 0, 0};
    for (uint32_t low = 0; low < 16; ++low) {
        // Bits above the low four do not count.
        random_state = state_drawing(0x150 | low);
        challenge(*area, hero, "");
        ASSERT_EQ(monster_count(*area), 1);
        const int kind = area->monsters[0]->kind;
        ASSERT_GE(kind, 10);
        ASSERT_LE(kind, 12);
        // The low four bits modulo 3 pick the entry: 0, 3, 6, 9, 12 and 15 give the first kind,
        // which is why it gets six of the sixteen.
        EXPECT_EQ(kind, 10 + static_cast<int>(low % 3)) << "low bits " << low;
        ++accepted[kind - 10];
        clear_arena();
    }
    EXPECT_EQ(accepted[0], 6);
    EXPECT_EQ(accepted[1], 5);
    EXPECT_EQ(accepted[2], 5);
}

TEST_F(ArenaTest, OfTwentyKindsOnlyTheFirstSixteenCanAccept) {
    // A count of 20, then fifteen orcs, one spider as the sixteenth and four ghouls. The mask 15
    // keeps the drawn index at 0..15, so the ghouls at 16..19 are out of reach.
    static const char list[] = "\x14\x0A\x0A\x0A\x0A\x0A\x0A\x0A\x0A\x0A\x0A\x0A\x0A\x0A\x0A\x0A\x0B\x0C\x0C\x0C\x0C";
    area->index_list = list;
    bool sixteenth_seen = false;
    for (uint32_t low = 0; low < 16; ++low) {
        random_state = state_drawing(0x1F0 | low);
        challenge(*area, hero, "");
        ASSERT_EQ(monster_count(*area), 1);
        EXPECT_NE(area->monsters[0]->kind, 12);
        if (area->monsters[0]->kind == 11) sixteenth_seen = true;
        clear_arena();
    }
    EXPECT_TRUE(sixteenth_seen);
}

TEST_F(ArenaTest, AFullArenaStillDrawsAndAcceptsAgainAfterADeath) {
    for (int i = 0; i < MONSTER_SLOTS; ++i) ASSERT_EQ(spawn_monster(*area, 11), 0);
    MonsterInstance* before[MONSTER_SLOTS];
    for (int i = 0; i < MONSTER_SLOTS; ++i) before[i] = area->monsters[i];

    random_state = 4321;
    challenge(*area, hero, "");
    expect_refused();
    // Only the kind was drawn; the missing slot is noticed before the gold.
    EXPECT_EQ(draws_between(4321, random_state), 1);
    for (int i = 0; i < MONSTER_SLOTS; ++i) EXPECT_EQ(area->monsters[i], before[i]);

    // The six monsters behind slot 3 move down one, which leaves slot 9 free for the newcomer.
    ASSERT_EQ(remove_monster(*area, before[3]), 0);
    set_up_game_screen(host);
    challenge(*area, hero, "");
    EXPECT_EQ(window_text(), "You declared a challenge!\n***\nAn orc accepts your challenge.");
    ASSERT_NE(area->monsters[9], nullptr);
    EXPECT_EQ(area->monsters[9]->kind, 10);
}

TEST_F(ArenaTest, AnArenaWithoutChallengersAnswersAsAFullOne) {
    const Text lists[] = {nullptr, "\x00"};
    for (Text list : lists) {
        set_up_game_screen(host);
        area->index_list = list;
        random_state = 4321;
        challenge(*area, hero, "");
        expect_refused();
        EXPECT_EQ(random_state, 4321u);  // a range of 0 draws nothing
        EXPECT_EQ(monster_count(*area), 0);
    }
}

TEST_F(ArenaTest, ARecordThatCannotBeAllocatedIsACrowdedArena) {
    random_state = 4321;
    fail_next_allocation = true;
    challenge(*area, hero, "");
    expect_refused();
    // The allocation comes between the draw of the kind and that of the gold, so the second draw
    // is never made.
    EXPECT_EQ(draws_between(4321, random_state), 1);
    EXPECT_EQ(monster_count(*area), 0);
}

}  // namespace
}  // namespace morvel::testing
