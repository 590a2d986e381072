// Character creation: the dialogue's aborts and repeated prompts, and the starting state.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "console/console.h"
#include "shell/shell.h"
#include "support/fake_host.h"
#include "support/scratch_directory.h"

namespace morvel {
namespace {

int count_of(const std::string& text, const std::string& part) {
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

struct DialogueCase {
    const char* keys;
    int result;
    const char* name;
    int race;  // -1: not chosen
    int order;
    int race_prompts;
    int order_prompts;
    int beeps;
};

const DialogueCase DIALOGUE_CASES[] = {
    {"\n", 1, "", -1, -1, 0, 0, 0},                 // Enter alone
    {"   \x1b\t\n0\n", 1, "   ", -1, -1, 1, 0, 1},  // blanks make a name; Esc and Tab are not stored
    {"Tarn\n0\n", 1, "Tarn", -1, -1, 1, 0, 1},
    {"Tarn\nq\n", 1, "Tarn", -1, -1, 1, 0, 1},  // a letter reads as 0
    {"Tarn\n\n", 1, "Tarn", -1, -1, 1, 0, 1},
    {"Tarn\n7\n-1\n0\n", 1, "Tarn", -1, -1, 3, 0, 1},
    {"Tarn\n4\n0\n", 1, "Tarn", 3, -1, 1, 1, 2},
    {"Tarn\n4\nx\n", 1, "Tarn", 3, -1, 1, 1, 2},
    {"Tarn\n7\n-1\n4\n7\n-1\n1\n", 0, "Tarn", 3, 0, 3, 3, 3},
    {"Longername\n6\n6\n", 0, "Longerna", 5, 5, 1, 1, 3},
    {"Ab\b\bTom\n+2\n 3x\n", 0, "Tom", 1, 2, 1, 1, 3},
    {"Tarnabcdef\b\b\b\b\b\b\n4\n1\n", 0, "Tarn", 3, 0, 1, 1, 3},  // letters erased past the limit
};

TEST(Creation, AbortsAndRepeatedPrompts) {
    testing::ScratchDirectory directory;  // creation looks for the file name it would take
    for (const DialogueCase& c : DIALOGUE_CASES) {
        SCOPED_TRACE(std::string("keys ") + c.keys);
        testing::FakeHost host;
        testing::set_up_game_screen(host);
        host.type(c.keys);
        Character character;
        character.gold = 99;  // the dialogue starts from a cleared record
        EXPECT_EQ(create_character(character), c.result);
        EXPECT_TRUE(host.keys.empty());
        EXPECT_EQ(std::string(character.name), c.name);
        // Erased letters leave nothing behind the name's end: those bytes go into the file.
        for (size_t i = std::strlen(character.name); i < sizeof character.name; ++i)
            EXPECT_EQ(character.name[i], '\0') << "name byte " << i;
        EXPECT_EQ(character.gold, 0u);
        if (c.race >= 0) {
            EXPECT_EQ(character.race, c.race);
        }
        if (c.order >= 0) {
            EXPECT_EQ(character.order, c.order);
        }
        std::string text = testing::window_text();
        EXPECT_EQ(count_of(text, "Select race:"), c.race_prompts);
        EXPECT_EQ(count_of(text, "Select order:"), c.order_prompts);
        EXPECT_EQ(host.tones.size(), static_cast<size_t>(3 * c.beeps));
    }
}

TEST(Creation, TheDialogueAsItIsShown) {
    testing::ScratchDirectory directory;  // creation looks for the file name it would take
    testing::FakeHost host;
    testing::set_up_game_screen(host);
    host.type("Tarn\n7\n4\n1\n");
    Character character;
    ASSERT_EQ(create_character(character), 0);
    EXPECT_EQ(testing::window_text(),
              "\n"
              "NEW CHARACTER:\n"
              "\n"
              "Enter Name (8 letters): Tarn\n"
              "\n"
              "\n"
              "1:Human 2:Elf 3:Gnome 4:Dwarf 5:Goblin 6:Half-Ogre\n"
              "Select race: 7\n"
              "\n"
              "Select race: 4\n"
              "Dwarf\n"
              "\n"
              "1:Fighter 2:Hunter 3:Thief 4:Healer 5:Frair 6:Magician\n"
              "Select order: 1\n"
              "Fighter");
    EXPECT_EQ(text_window.row, 16);
    EXPECT_EQ(text_window.column, 1);
    EXPECT_EQ(screen.cells[2][1].attr, 12);   // NEW CHARACTER:
    EXPECT_EQ(screen.cells[4][1].attr, 14);   // Enter Name
    EXPECT_EQ(screen.cells[4][25].attr, 15);  // the typed name
    EXPECT_EQ(screen.cells[7][1].attr, 13);   // the races
    EXPECT_EQ(screen.cells[8][1].attr, 14);   // Select race
    EXPECT_EQ(screen.cells[11][1].attr, 15);  // Dwarf
    EXPECT_EQ(screen.cells[13][1].attr, 13);  // the orders
    EXPECT_EQ(screen.cells[15][1].attr, 15);  // Fighter
}

TEST(Creation, ADwarfFighterFromTheUnseededRandomSource) {
    testing::ScratchDirectory directory;  // creation looks for the file name it would take
    Character c;
    std::strcpy(c.name, "Tarn");
    c.race = 3;
    c.order = 0;
    random_state = 0;
    init_new_character(c);
    const uint8_t stats[STAT_COUNT] = {9, 11, 28, 25, 24, 12};
    for (int i = 0; i < STAT_COUNT; ++i) EXPECT_EQ(c.stats[i], stats[i]) << "stat " << i;
    EXPECT_EQ(c.health_max, 25 + 12 + 2);  // the first draw from state 0 is 2
    EXPECT_EQ(c.health, c.health_max);
    EXPECT_EQ(random_state, 97177u);
    EXPECT_EQ(c.encumbrance_max, 1360);
    EXPECT_EQ(c.encumbrance, 0);
    EXPECT_EQ(c.magic_max, 0);
    EXPECT_EQ(c.magic, 0);
    EXPECT_EQ(c.experience, 0);
    EXPECT_EQ(c.level, 1);
    EXPECT_EQ(c.rank, 0);
    EXPECT_EQ(c.gold, 500u);
    EXPECT_EQ(c.vault_gold, 0u);
    EXPECT_EQ(c.options, OPTION_LONG_DESCRIPTIONS);
    EXPECT_EQ(c.attacks_per_cycle, 2);
    EXPECT_EQ(c.attacks_left, 2);
    EXPECT_EQ(c.weapon, 1);
    EXPECT_EQ(c.armor, 30);
    EXPECT_EQ(c.map, 0);
    EXPECT_EQ(c.area, 1);
    EXPECT_EQ(c.condition, 0);
    for (uint8_t item : c.carried) EXPECT_EQ(item, 0);
    for (uint8_t item : c.vault_items) EXPECT_EQ(item, 0);
}

TEST(Creation, StartingStateByRaceAndOrder) {
    testing::ScratchDirectory directory;  // creation looks for the file name it would take
    struct OrderCase {
        int race, order;
        uint8_t stats[STAT_COUNT];
        int magic, weapon, armor, area;
    };
    const OrderCase cases[] = {
        {5, 5, {15, 15, 28, 28, 13, 20}, 2, 2, 40, 51}, {0, 1, {17, 20, 19, 17, 21, 15}, 0, 1, 30, 1},
        {1, 2, {28, 28, 18, 16, 20, 20}, 0, 1, 30, 1},  {2, 3, {26, 25, 15, 15, 21, 24}, 1, 2, 40, 51},
        {4, 4, {24, 19, 22, 18, 28, 15}, 1, 2, 40, 51},
    };
    for (const OrderCase& oc : cases) {
        SCOPED_TRACE("race " + std::to_string(oc.race) + " order " + std::to_string(oc.order));
        Character c;
        c.race = static_cast<uint8_t>(oc.race);
        c.order = static_cast<uint8_t>(oc.order);
        random_state = 0;
        init_new_character(c);
        for (int i = 0; i < STAT_COUNT; ++i) EXPECT_EQ(c.stats[i], oc.stats[i]) << "stat " << i;
        EXPECT_EQ(c.magic_max, oc.magic);
        EXPECT_EQ(c.magic, oc.magic);
        EXPECT_EQ(c.weapon, oc.weapon);
        EXPECT_EQ(c.armor, oc.armor);
        EXPECT_EQ(c.area, oc.area);
        int strength = oc.stats[STAT_STRENGTH];
        EXPECT_EQ(c.encumbrance_max, strength * 40 + oc.stats[STAT_AGILITY] * 15);
        // Physique / 2 is above 2 for all of these, so the first draw from state 0 gives 2.
        EXPECT_EQ(c.health_max, strength + strength / 2 + 2);
    }
}

TEST(Creation, TheRandomPartOfHealthIsBelowHalfThePhysiqueAndAtMostSeven) {
    testing::ScratchDirectory directory;  // creation looks for the file name it would take
    for (uint32_t state : {0u, 1u, 12345u, 0x80000000u, 0xFFFFFFFFu, 987654321u}) {
        Character c;
        c.race = 1;  // Elf Magician: Physique 13, so the part is below 6
        c.order = 5;
        random_state = state;
        init_new_character(c);
        uint32_t next = state * 1107030247u + 97177u;
        int part = static_cast<int>(((next >> 15) & 7) % 6);
        EXPECT_EQ(c.health_max, 13 + 6 + part) << "state " << state;
    }
}

}  // namespace
}  // namespace morvel
