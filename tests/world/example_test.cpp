// The small example world, loaded the way the game loads it, with every field it sets.
#include <gtest/gtest.h>

#include <cstring>

#include "world_support.h"

namespace morvel::testing {
namespace {

// Loads EXAMPLE.MRV through load_world before each test and compares the global tables with what
// the file should have put there. The tests only read: areas through area_at(map, area), and
// persons, items, monsters, shops and help topics by their number. Areas refer to the other tables
// by such numbers, so the checks on an area's persons and lists fit together with those on the
// tables further down. Tearing down resets the tables, which outlive the fixture.
class ExampleWorld : public ::testing::Test {
protected:
    void SetUp() override {
        fresh_world(host);
        directory.copy(fixture("world-example/EXAMPLE.MRV"), "EXAMPLE.MRV");
        // Has to be queued before load_world, which asks for a key once the files are loaded.
        host.keys.push_back(make_key(0x39, ' '));
        load_world();
    }
    void TearDown() override { reset_world(); }

    FakeHost host;
    ScratchDirectory directory;
};

TEST_F(ExampleWorld, PrintsProgressAndWaitsForOneKey) {
    EXPECT_EQ(host.plain, "Allocating memory: 76800\nLoaDiNG: EXAMPLE.MRV\nPress a key...");
    // An empty queue shows that the one key was taken.
    EXPECT_TRUE(host.keys.empty());
}

TEST_F(ExampleWorld, MarketSquare) {
    const Area& a = area_at(0, 1);
    EXPECT_STREQ(a.name, "in the market square");
    EXPECT_STREQ(a.description, "Stalls and carts fill the square.");
    EXPECT_EQ(a.index_list, nullptr);
    EXPECT_EQ(a.type, 1);
    // Number 1 is Old Tom in the persons table; slots that the file leaves out stay 0.
    EXPECT_EQ(a.persons[0], 1);
    EXPECT_EQ(a.persons[1], 0);
    EXPECT_EQ(a.persons[2], 0);

    struct ExpectedExit {
        int slot;
        uint8_t map, area;
        const char* text;
        int16_t state;
    };
    // Slots follow the digits of the numeric keypad: 8 is north, 2 south and 6 east. Slot 2 has a
    // text but no way through, and slot 4 a state but no target, so text, target and state are
    // checked separately.
    const ExpectedExit exits[] = {
        {0, 0, 0, nullptr, 0},
        {1, 0, 0, nullptr, 0},
        {2, 0, 0, "The city wall blocks your way.", 0},
        {3, 0, 0, nullptr, 0},
        {4, 0, 0, nullptr, 5},
        {5, 0, 0, nullptr, 0},
        {6, 0, 4, nullptr, 1},
        {7, 0, 0, nullptr, 0},
        {8, 0, 2, nullptr, 1},
        {9, 0, 3, "You squeeze through the crowd.", 1},
    };
    for (const ExpectedExit& e : exits) {
        SCOPED_TRACE(e.slot);
        const Exit& exit = a.exits[e.slot];
        EXPECT_EQ(exit.map, e.map);
        EXPECT_EQ(exit.area, e.area);
        EXPECT_STREQ(text_or_empty(exit.text), text_or_empty(e.text));
        // An empty text and an absent one are different things to the loader, so being null is
        // compared on its own.
        EXPECT_EQ(exit.text == nullptr, e.text == nullptr);
        EXPECT_EQ(exit.state, e.state);
        EXPECT_EQ(exit.c_value, 0);
    }
    for (uint8_t item : a.floor_items) EXPECT_EQ(item, 0);
    // Loading places no monster instances; an area's list only names kinds.
    for (MonsterInstance* m : a.monsters) EXPECT_EQ(m, nullptr);
}

TEST_F(ExampleWorld, WeaponShopWithSeparator) {
    const Area& a = area_at(0, 2);
    EXPECT_STREQ(a.name, "in the weapon shop");
    EXPECT_EQ(a.description, nullptr);
    EXPECT_EQ(a.type, AREA_SHOP);
    EXPECT_EQ(a.persons[0], 2);
    // Byte 0 of a list is its count and the entries follow, so three entries fill bytes 1 to 3.
    // The count is asserted first because the reads below rely on it.
    ASSERT_EQ(list_count(a.index_list), 3);
    EXPECT_EQ(list_entry(a.index_list, 0), 1);
    // A 0 may stand inside a list, here between Dagger (1) and Leather armor (2), so a reader has
    // to go by the count and not stop at the first 0.
    EXPECT_EQ(list_entry(a.index_list, 1), 0);
    EXPECT_EQ(list_entry(a.index_list, 2), 2);
    EXPECT_EQ(a.index_list[4], 0);  // the terminating 0
    EXPECT_EQ(a.exits[2].state, EXIT_OPEN);
    EXPECT_EQ(a.exits[2].area, 1);
    EXPECT_EQ(shops[0].name, std::string("Weapon shop"));
}

TEST_F(ExampleWorld, ArenaAndSharedTexts) {
    const Area& arena = area_at(0, 3);
    EXPECT_STREQ(arena.name, "in the arena");
    EXPECT_EQ(arena.type, AREA_ARENA);
    ASSERT_EQ(list_count(arena.index_list), 1);
    // In an arena the numbers are monster kinds, not items: 1 is the Rat.
    EXPECT_EQ(list_entry(arena.index_list, 0), 1);
    EXPECT_EQ(arena.exits[1].area, 1);
    EXPECT_EQ(arena.exits[1].state, EXIT_OPEN);

    const Area& shared = area_at(0, 4);
    // EXPECT_EQ compares the two addresses; EXPECT_STREQ would accept a copy as well.
    EXPECT_EQ(shared.name, area_at(0, 1).name);  // the very same text, not a copy
    EXPECT_EQ(shared.description, area_at(0, 1).description);
    EXPECT_EQ(shared.type, 0);
    EXPECT_EQ(shared.exits[4].area, 1);
    EXPECT_EQ(shared.exits[4].state, EXIT_OPEN);
    // Areas that the file doesn't mention keep a null name, on map 0 as on map 1.
    EXPECT_EQ(area_at(0, 5).name, nullptr);
    EXPECT_EQ(area_at(1, 1).name, nullptr);
}

TEST_F(ExampleWorld, PersonsAndItems) {
    EXPECT_STREQ(persons[1].name, "Old Tom");
    EXPECT_STREQ(persons[1].description, "A grey-bearded trader.");
    EXPECT_STREQ(persons[1].talk_text, "Fine weather today!");
    EXPECT_EQ(persons[1].kind, 0);
    EXPECT_STREQ(persons[2].name, "Mara");
    EXPECT_EQ(persons[2].kind, 1);
    EXPECT_EQ(persons[2].talk_text, nullptr);

    const ItemType& dagger = item_types[1];
    EXPECT_STREQ(dagger.name, "Dagger");
    EXPECT_STREQ(dagger.description, "A short blade.");
    EXPECT_EQ(dagger.kind, ITEM_WEAPON);
    EXPECT_EQ(dagger.price, 20);
    EXPECT_EQ(dagger.damage, 4);
    const ItemType& armor = item_types[2];
    EXPECT_STREQ(armor.name, "Leather armor");
    EXPECT_EQ(armor.description, nullptr);
    EXPECT_EQ(armor.kind, ITEM_ARMOR);
    EXPECT_EQ(armor.price, 45);
    EXPECT_EQ(armor.damage, 0);
}

TEST_F(ExampleWorld, RatNumbersAndAttacks) {
    const Monster& rat = monster_kinds[1];
    EXPECT_STREQ(rat.name, "Rat");
    EXPECT_STREQ(rat.description, "A fat grey rat.");
    EXPECT_EQ(rat.hit_points, 6);
    EXPECT_EQ(rat.experience_rate, 2);
    EXPECT_EQ(rat.armor, 1);
    EXPECT_EQ(rat.o_value, 3);
    EXPECT_EQ(rat.c_value, 0);
    EXPECT_EQ(rat.f_value, 1);
    // Both asserts guard the indexing below, which would read past the array if fewer attacks were
    // loaded.
    ASSERT_EQ(rat.attack_count, 2);
    ASSERT_NE(rat.attacks, nullptr);
    EXPECT_EQ(rat.attacks[0].damage, 1);
    EXPECT_STREQ(rat.attacks[0].text, "bites");
    EXPECT_EQ(rat.attacks[1].damage, 2);
    EXPECT_STREQ(rat.attacks[1].text, "scratches");
    EXPECT_STREQ(rat.o_text, "squeaks");
}

TEST_F(ExampleWorld, HelpTopics) {
    EXPECT_STREQ(help_topics[0].keyword, "Help");
    EXPECT_STREQ(help_topics[0].text, "Type a command and press Enter.");
    EXPECT_STREQ(help_topics[1].keyword, "north");
    EXPECT_STREQ(help_topics[1].text, "Walks one area to the north.");
    // This isn't a tally of the topics, since two are loaded here. It is a number that a help
    // block can set, as "@H 3 { #T { *F 4 } }" sets it to 4.
    EXPECT_EQ(help_topic_count, 1);
}

}  // namespace
}  // namespace morvel::testing
