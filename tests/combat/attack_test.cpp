// Attack and AutoAttack: the numbers of a blow, the refusals, the choice of the monster, the
// attack cycle, glance, dodge and hit, experience, death and gold.
#include <climits>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "combat_fixture.h"

namespace morvel::testing {
namespace {

// Checks attack() from the numbers behind a blow to the kill that ends a cycle. attack_numbers()
// turns the hero's stats and weapon into a damage range, a fixed bonus and a dodge range; a blow
// then glances, is dodged or hits, and a hit takes hit points and gives experience. The table
// tests the numbers alone, and the later tests seed random_state so that the two rolls of a blow
// are known. Placing a monster draws its gold from the same source, so each seed is set after the
// monsters are in place.
struct NumbersCase {
    uint8_t strength, level, agility;
    bool armed;
    int16_t weapon_damage;
    // Strength / 4 plus the weapon's damage, or plus 5 for bare hands: 25 with a weapon of 7 gives
    // 6 + 7 = 13.
    int16_t damage_range;
    // Strength x level / 32, but at least 5: 33 x 31 = 1023 gives 31, while 25 x 3 = 75 gives 2
    // and so becomes 5.
    int hit_bonus;
    // Agility plus Agility x level / 16: 24 at level 3 gives 24 + 4 = 28.
    int16_t dodge_range;
};

class AttackNumbersTest : public CombatTest, public ::testing::WithParamInterface<NumbersCase> {};

TEST_P(AttackNumbersTest, RangesAndBonusFollowStrengthLevelAgilityAndWeapon) {
    const NumbersCase& c = GetParam();
    hero.stats[STAT_STRENGTH] = c.strength;
    hero.stats[STAT_AGILITY] = c.agility;
    hero.level = c.level;
    // Without a weapon the fixture's fresh hero stays as it is and the name has to come out as
    // "hands".
    if (c.armed) {
        item_types[9].name = "Short sword";
        item_types[9].damage = c.weapon_damage;
        hero.weapon = 9;
    }
    const AttackNumbers numbers = attack_numbers(hero);
    EXPECT_STREQ(numbers.weapon_name, c.armed ? "Short sword" : "hands");
    EXPECT_EQ(numbers.damage_range, c.damage_range);
    EXPECT_EQ(numbers.hit_bonus, c.hit_bonus);
    EXPECT_EQ(numbers.dodge_range, c.dodge_range);
}

INSTANTIATE_TEST_SUITE_P(Table, AttackNumbersTest,
                         ::testing::Values(
                             // Bare hands: Strength / 4 + 5; the bonus never below 5.
                             NumbersCase{20, 1, 12, false, 0, 10, 5, 12}, NumbersCase{0, 0, 0, false, 0, 5, 5, 0},
                             NumbersCase{31, 1, 15, false, 0, 12, 5, 15},
                             // Strength x level / 32 and Agility x level / 16 drop their remainders.
                             NumbersCase{32, 5, 16, false, 0, 13, 5, 21}, NumbersCase{32, 6, 15, true, 7, 15, 6, 20},
                             NumbersCase{33, 31, 16, true, 12, 20, 31, 47}, NumbersCase{25, 3, 24, true, 7, 13, 5, 28},
                             NumbersCase{255, 255, 255, true, 20, 83, 2032, 4319},
                             // A weapon's own damage counts with its sign; a range beyond 16 bits stops at the largest.
                             NumbersCase{8, 1, 10, true, -20, -18, 5, 10},
                             NumbersCase{255, 1, 10, true, 32767, 32767, 7, 10}));

// The hero of the fixture: Strength 20, Agility 12, level 1, bare hands: damage 5 + 0..9,
// dodge roll 0..11. The rat's armour 8 turns away damage of 7 and less.
class AttackTest : public CombatTest {
protected:
    Area* area = nullptr;

    void SetUp() override {
        CombatTest::SetUp();
        define_kind(1, "Rat", 30, 8, 3);
        define_kind(2, "Giant rat", 40, 0, 1);
        define_kind(3, "Orc", 50, 0, 2);
        area = &arena();
    }
    // Slots fill from the front without gaps, so the newest monster is the last one counted.
    MonsterInstance* place(int kind) {
        EXPECT_EQ(spawn_monster(*area, kind), 0);
        return area->monsters[monster_count(*area) - 1];
    }
};

struct BlowCase {
    uint32_t seed;  // dodge roll and damage it gives, in the comment
    // The line in pieces, each with the colour of all its characters.
    std::vector<std::pair<std::string, uint8_t>> line;
    int16_t hit_points_after;
    int32_t experience_after;
};

// Damage below the armour glances, a dodge roll up to 4 dodges, the rest hits. The monster's name
// keeps its capital in the hit line and loses it in the other two. Experience is damage x rate: 8
// x 3 = 24 and 9 x 3 = 27.
TEST_F(AttackTest, GlanceDodgeAndHitWithTheirExactLines) {
    const BlowCase cases[] = {
        {7,  // dodge 10, damage 7: below the armour
         {{"Your ", 5}, {"hands", 11}, {" glances of the ", 5}, {"rat", 13}, {"'s armor.", 5}},
         30,
         0},
        {52,  // dodge 4, damage 13: the limit itself dodges
         {{"The ", 5}, {"rat", 13}, {" barely dodged your attack.", 5}},
         30,
         0},
        {47,  // dodge 5, damage 8: equal to the armour, and one above the dodge limit
         {{"You attack the ", 5}, {"Rat", 13}, {" for ", 5}, {"8", 11}, {" damages!", 5}},
         22,
         24},
        {3,  // dodge 6, damage 9
         {{"You attack the ", 5}, {"Rat", 13}, {" for ", 5}, {"9", 11}, {" damages!", 5}},
         21,
         27},
    };
    for (const BlowCase& c : cases) {
        reset_world();
        // Run again for each case, so that hit points and experience of the last blow do not carry
        // over; it also defines the kinds and the area after the reset.
        SetUp();
        MonsterInstance* rat = place(1);
        random_state = c.seed;
        attack(*area, hero, "", ATTACK_SINGLE);

        std::string text, colours;
        for (const auto& [piece, colour] : c.line) {
            text += piece;
            // One digit for each character, so that a wrong colour shows up in the failure message
            // at its place in the line.
            colours += std::string(piece.size(), colour_digit(colour));
        }
        std::string got_colours;
        // The window's first line is row 1 of the screen and its text begins in column 1.
        for (size_t i = 0; i < text.size(); ++i) got_colours += colour_digit(screen.cells[1][1 + i].attr);
        EXPECT_EQ(window_text(), text) << "seed " << c.seed;
        EXPECT_EQ(got_colours, colours) << "seed " << c.seed;
        EXPECT_EQ(rat->hit_points, c.hit_points_after) << "seed " << c.seed;
        EXPECT_EQ(hero.experience, c.experience_after) << "seed " << c.seed;
        // A glance or a dodge uses up as many draws as a hit, so the outcome of one blow does not
        // shift the rolls of the next.
        EXPECT_EQ(draws_between(c.seed, random_state), 2) << "both rolls drawn, seed " << c.seed;
    }
}

TEST_F(AttackTest, AWeaponGlancesUnderItsOwnName) {
    item_types[9].name = "Short sword";
    // Strength 20 / 4 + 1 gives a range of 6. The most it can do is 10, so the seed must give a
    // low roll to stay under the armour of 8.
    item_types[9].damage = 1;  // damage 5 + 0..5
    hero.weapon = 9;
    place(1);
    random_state = 2;  // dodge 2, damage 5
    attack(*area, hero, "", ATTACK_SINGLE);
    expect_line(0, {{"Your ", 5}, {"short sword", 11}, {" glances of the ", 5}, {"rat", 13}, {"'s armor.", 5}});
}

// With a range of 0 the dodge roll is 0, which lies within the limit of 4.
TEST_F(AttackTest, WithoutAgilityEveryBlowThatBitesIsDodged) {
    hero.stats[STAT_AGILITY] = 0;
    hero.attacks_left = 3;
    hero.attacks_per_cycle = 3;
    MonsterInstance* orc = place(3);  // armour 0: nothing glances
    const uint32_t start = 555;
    random_state = start;
    attack(*area, hero, "", ATTACK_FULL_CYCLE);
    EXPECT_EQ(window_text(),
              "The orc barely dodged your attack.\n***\n"
              "The orc barely dodged your attack.\n***\n"
              "The orc barely dodged your attack.");
    EXPECT_EQ(orc->hit_points, 50);
    // A dodge range of 0 draws nothing: one draw a blow, the damage roll.
    EXPECT_EQ(draws_between(start, random_state), 3);
}

// The type of the area is checked first, then whether any monster is there, then the target. A
// type of 19 still forbids violence. A named target gets its own refusal even where no monster
// stands, with "an" before orc and "a" before rat and dragon.
TEST_F(AttackTest, RefusalsChangeNothing) {
    struct Case {
        uint8_t type;
        int monsters;
        const char* target;
        const char* text;
        uint8_t colour;
    };
    const Case cases[] = {
        {19, 1, "", "No violence is allowed here.", 14},
        {0, 1, "rat", "No violence is allowed here.", 14},
        {AREA_ARENA, 0, "", "There are no monsters here.", 13},
        {AREA_ARENA, 0, "orc", "You don't see an orc here.", 13},
        {AREA_ARENA, 0, "rat", "You don't see a rat here.", 13},
        {AREA_ARENA, MONSTER_SLOTS, "orc", "You don't see an orc here.", 13},
        {30, MONSTER_SLOTS, "dragon", "You don't see a dragon here.", 13},
    };
    for (const Case& c : cases) {
        reset_world();
        SetUp();
        area->type = c.type;
        // Rats and giant rats take turns, so neither "orc" nor "dragon" finds a match even with
        // all slots taken.
        for (int i = 0; i < c.monsters; ++i) place(i % 2 == 0 ? 1 : 2);
        // One below the two of a full cycle, so that both a spent attack and a refilled cycle
        // would show.
        hero.attacks_left = 1;
        random_state = 77;
        attack(*area, hero, c.target, ATTACK_FULL_CYCLE);

        EXPECT_EQ(window_text(), c.text) << c.text;
        EXPECT_EQ(screen.cells[1][1].attr, c.colour) << c.text;
        // Text starts in column 1, so the column equal to the length holds the last character.
        EXPECT_EQ(screen.cells[1][static_cast<int>(strlen(c.text))].attr, c.colour) << c.text;
        EXPECT_EQ(random_state, 77u) << c.text;
        EXPECT_EQ(hero.attacks_left, 1) << c.text;
        EXPECT_EQ(hero.experience, 0) << c.text;
        for (int i = 0; i < c.monsters; ++i) EXPECT_EQ(area->monsters[i]->hit_points, i % 2 == 0 ? 30 : 40) << c.text;
    }
}

// "rat" matches the end of "Giant rat". The orc in slot 0 is passed over, and of the two equal
// rats only the earlier one loses 9 of its 40 hit points.
TEST_F(AttackTest, ATargetPicksTheFirstMatchingMonsterInSlotOrder) {
    MonsterInstance* orc = place(3);
    MonsterInstance* first_rat = place(2);
    MonsterInstance* second_rat = place(2);
    random_state = 3;  // dodge 6, damage 9
    attack(*area, hero, "rat", ATTACK_SINGLE);
    EXPECT_EQ(window_text(), "You attack the Giant rat for 9 damages!");
    EXPECT_EQ(orc->hit_points, 50);
    EXPECT_EQ(first_rat->hit_points, 31);
    EXPECT_EQ(second_rat->hit_points, 40);

    // Without a target the oldest monster is hit, in a combat area of any type from 20 on.
    area->type = 25;
    random_state = 3;
    attack(*area, hero, nullptr, ATTACK_SINGLE);
    EXPECT_EQ(orc->hit_points, 41);
}

// A single attack spends one of the attacks left, a full cycle spends all that remain, and the
// count returns to the full number once it reaches 0. With three in a cycle, single, full and
// single strike 1, 2 and 1 times and leave 2, 3 and 2.
TEST_F(AttackTest, SingleAndFullCycleShareTheCycle) {
    struct Case {
        uint8_t per_cycle;
        std::vector<AttackMode> commands;
        std::vector<int> blows;
        std::vector<int> left_after;
    };
    const Case cases[] = {
        {2, {ATTACK_SINGLE, ATTACK_SINGLE}, {1, 1}, {1, 2}},
        {2, {ATTACK_SINGLE, ATTACK_FULL_CYCLE}, {1, 1}, {1, 2}},
        {2, {ATTACK_FULL_CYCLE, ATTACK_FULL_CYCLE}, {2, 2}, {2, 2}},
        {3, {ATTACK_SINGLE, ATTACK_FULL_CYCLE, ATTACK_SINGLE}, {1, 2, 1}, {2, 3, 2}},
        {1, {ATTACK_SINGLE, ATTACK_FULL_CYCLE}, {1, 1}, {1, 1}},
    };
    for (const Case& c : cases) {
        reset_world();
        SetUp();
        // Enough hit points to outlive all blows, as a death would cut a cycle short and change
        // the count.
        define_kind(4, "Stone troll", 30000, 0, 0);
        place(4);
        hero.attacks_per_cycle = c.per_cycle;
        hero.attacks_left = c.per_cycle;
        for (size_t i = 0; i < c.commands.size(); ++i) {
            const uint32_t before = random_state;
            attack(*area, hero, "", c.commands[i]);
            // Each blow draws twice, so the number of draws gives the number of blows whether they
            // hit or are dodged.
            EXPECT_EQ(draws_between(before, random_state), 2 * c.blows[i]) << "command " << i;
            EXPECT_EQ(hero.attacks_left, c.left_after[i]) << "command " << i;
        }
    }
}

TEST_F(AttackTest, AFullCycleSeparatesItsBlows) {
    place(3);
    random_state = 3;  // two hits: 9, then dodge 10 and damage 8
    attack(*area, hero, "orc", ATTACK_FULL_CYCLE);
    expect_line(0, {{"You attack the ", 5}, {"Orc", 13}, {" for ", 5}, {"9", 11}, {" damages!", 5}});
    expect_line(1, {{"***", 7}});
    expect_line(2, {{"You attack the ", 5}, {"Orc", 13}, {" for ", 5}, {"8", 11}, {" damages!", 5}});
    // The first line is 33 characters long, so the separator starts right behind it. It ends at
    // 37, and the search from 40 shows that none follows the last blow.
    EXPECT_EQ(window_text().find("\n***\n"), 33u);
    EXPECT_EQ(window_text().find("***", 40), std::string::npos);
    EXPECT_EQ(area->monsters[0]->hit_points, 33);
    // Both hits count at the orc's rate of 2: (9 + 8) x 2 = 34.
    EXPECT_EQ(hero.experience, 34);
}

TEST_F(AttackTest, AKillEndsTheCycleWithTheDeathAndTheGold) {
    define_kind(5, "Rat", 10, 8, 2);
    hero.gold = 100;
    hero.attacks_left = 3;
    hero.attacks_per_cycle = 3;
    MonsterInstance* rat = place(5);
    // Replaces the gold drawn by the spawn, so that the line and the sum below are fixed.
    rat->gold = 4;
    MonsterInstance* orc = place(3);
    random_state = 3;  // 9, then 8 of the 1 left, then the third blow is lost
    attack(*area, hero, "", ATTACK_FULL_CYCLE);

    expect_line(0, {{"You attack the ", 5}, {"Rat", 13}, {" for ", 5}, {"9", 11}, {" damages!", 5}});
    expect_line(1, {{"***", 7}});
    expect_line(2, {{"You attack the ", 5}, {"Rat", 13}, {" for ", 5}, {"8", 11}, {" damages!", 5}});
    expect_line(3, {{"***", 7}});
    expect_line(4, {{"The ", 14}, {"rat", 14}, {" collapses to the ground lifeless.", 14}});
    expect_line(5, {{"***", 7}});
    expect_line(6, {{"You found ", 9}, {"4", 15}, {" gold coins!", 9}});
    // The lines above have compared the text itself; the equal length shows that nothing comes
    // after the gold.
    EXPECT_EQ(window_text().size(), std::string("You attack the Rat for 9 damages!\n***\n"
                                                "You attack the Rat for 8 damages!\n***\n"
                                                "The rat collapses to the ground lifeless.\n***\n"
                                                "You found 4 gold coins!")
                                        .size());
    // Two blows of two draws: the third blow is dropped before it rolls.
    EXPECT_EQ(draws_between(3, random_state), 4);
    EXPECT_EQ(hero.gold, 104u);
    EXPECT_EQ(hero.experience, 34);  // the full 8 counts, though 1 hit point was left
    // The blow not struck is not kept for later: the cycle starts over with all three.
    EXPECT_EQ(hero.attacks_left, 3);
    // The orc has moved down into the dead rat's slot, which makes it the oldest monster for the
    // next attack.
    EXPECT_EQ(area->monsters[0], orc);
    EXPECT_EQ(area->monsters[1], nullptr);

    // The next attack without a target hits the next oldest.
    random_state = 3;
    attack(*area, hero, "", ATTACK_SINGLE);
    EXPECT_EQ(orc->hit_points, 41);
}

TEST_F(AttackTest, AMonsterWithoutGoldDiesWithoutTheGoldLines) {
    define_kind(5, "Rat", 10, 8, 2);
    MonsterInstance* rat = place(5);
    // The spawn may have drawn some gold, and this test needs none.
    rat->gold = 0;
    hero.gold = 100;
    random_state = 12;  // dodge 9, damage 14
    attack(*area, hero, "rat", ATTACK_SINGLE);
    EXPECT_EQ(window_text(), "You attack the Rat for 14 damages!\n***\nThe rat collapses to the ground lifeless.");
    EXPECT_EQ(hero.gold, 100u);
    EXPECT_EQ(hero.experience, 28);
    EXPECT_EQ(area->monsters[0], nullptr);
}

// One kill pushes both totals over their limits. The blow of 56 + 2032 = 2088 at rate 255 is worth
// 532440 experience with room for only 1000, and 9 coins meet room for 1. Both must stop at the
// largest value instead of wrapping round.
TEST_F(AttackTest, ExperienceAndGoldStopAtTheirLargestValues) {
    define_kind(6, "Wyrm", 20, 0, 255);
    hero.stats[STAT_STRENGTH] = 255;
    hero.level = 255;  // hit bonus 2032
    hero.experience = INT32_MAX - 1000;
    hero.gold = UINT32_MAX - 1;
    MonsterInstance* wyrm = place(6);
    wyrm->gold = 9;
    random_state = 3;  // dodge 42, damage 56 + 2032
    attack(*area, hero, "", ATTACK_SINGLE);
    // rfind from position 0 matches only at the start, so this asks whether the window begins with
    // the line.
    EXPECT_EQ(window_text().rfind("You attack the Wyrm for 2088 damages!\n", 0), 0u);
    EXPECT_EQ(hero.experience, INT32_MAX);
    EXPECT_EQ(hero.gold, UINT32_MAX);
    // The line names what the monster carried, not the one coin that still fitted.
    EXPECT_NE(window_text().find("You found 9 gold coins!"), std::string::npos);
}

}  // namespace
}  // namespace morvel::testing
