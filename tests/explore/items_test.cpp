// The item operations and the item commands, refusals included, on hand-filled item kinds.
#include "explore_test.h"

namespace morvel::testing {
namespace {

enum : uint8_t { LONG_SWORD = 1, SHORT_SWORD, DAGGER, POTION, BREAD, SHIELD, MAIL, COINS, RING, ASH_STAFF };

class ItemsTest : public ExploreTest {
protected:
    Character hero;

    void SetUp() override {
        ExploreTest::SetUp();
        item(LONG_SWORD, "Long sword", ITEM_WEAPON);
        item(SHORT_SWORD, "Short sword", ITEM_WEAPON);
        item(DAGGER, "Dagger", ITEM_WEAPON);
        item(POTION, "Potion", ITEM_DRINK);
        item(BREAD, "Bread", ITEM_FOOD);
        item(SHIELD, "Shield", ITEM_ARMOR);
        item(MAIL, "Elven mail", ITEM_ARMOR);
        item(COINS, "3 coins", ITEM_WEAPON);
        item(RING, "ring", 5);
        item(ASH_STAFF, "Ash staff", ITEM_WEAPON);
        area().type = 1;
    }
    static void fill(uint8_t (&slots)[10], uint8_t with) {
        for (uint8_t& slot : slots) slot = with;
    }
};

using Slots = std::vector<int>;

TEST_F(ItemsTest, PackAndFloorFillTheFirstFreeSlotAndRefuseWhenFull) {
    carry(hero, {DAGGER, 0, BREAD});
    EXPECT_TRUE(add_to_pack(hero, POTION));
    EXPECT_EQ(slots(hero.carried), (Slots{DAGGER, POTION, BREAD, 0, 0, 0, 0, 0, 0, 0}));
    fill(hero.carried, DAGGER);
    EXPECT_FALSE(add_to_pack(hero, POTION));
    EXPECT_EQ(slots(hero.carried), Slots(10, DAGGER));

    EXPECT_TRUE(put_on_floor(area(), RING));
    EXPECT_EQ(area().floor_items[0], RING);
    fill(area().floor_items, BREAD);
    EXPECT_FALSE(put_on_floor(area(), RING));
    EXPECT_EQ(slots(area().floor_items), Slots(10, BREAD));
    EXPECT_EQ(coloured_window(), "{13}Your are carrying too many items.\n{13}The room is full of items.");
}

TEST_F(ItemsTest, RemoveTakesTheHighestSlotAndClosesTheGap) {
    carry(hero, {DAGGER, POTION, DAGGER, BREAD});
    EXPECT_EQ(remove_from_pack(hero, DAGGER), DAGGER);
    EXPECT_EQ(slots(hero.carried), (Slots{DAGGER, POTION, BREAD, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(remove_from_pack(hero, DAGGER), DAGGER);
    EXPECT_EQ(slots(hero.carried), (Slots{POTION, BREAD, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(window_text(), "");
    EXPECT_EQ(remove_from_pack(hero, DAGGER), 0);
    EXPECT_EQ(coloured_window(), "{13}You don't have that item.");
    fill(hero.carried, RING);
    EXPECT_EQ(remove_from_pack(hero, RING), RING);
    EXPECT_EQ(slots(hero.carried), (Slots{RING, RING, RING, RING, RING, RING, RING, RING, RING, 0}));
}

TEST_F(ItemsTest, FindTakesTheHighestMatchingSlot) {
    carry(hero, {LONG_SWORD, POTION, SHORT_SWORD, BREAD});
    struct Case {
        const char* words;
        uint8_t item;
    };
    const Case cases[] = {{"sw", SHORT_SWORD}, {"long", LONG_SWORD}, {"LONG SW", LONG_SWORD},
                          {"ord", 0},          {"p", POTION},        {"", BREAD}};
    for (const Case& c : cases) EXPECT_EQ(find_in_pack(hero, c.words), c.item) << c.words;
    EXPECT_EQ(window_text(), "");
}

TEST_F(ItemsTest, Get) {
    area().floor_items[0] = BREAD;
    area().floor_items[1] = LONG_SWORD;
    area().floor_items[2] = SHORT_SWORD;
    area().floor_items[3] = POTION;
    get_item(area(), hero, "");
    get_item(area(), hero, "ord");
    get_item(area(), hero, "sw");
    EXPECT_EQ(slots(area().floor_items), (Slots{BREAD, SHORT_SWORD, POTION, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(slots(hero.carried), (Slots{LONG_SWORD, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(coloured_window(),
              "{13}You need to specify an item.\n"
              "{13}You don't see an ord on the floor.\n"
              "{10}You get a {11}long sword{10} off the floor.");
}

TEST_F(ItemsTest, GetWithAFullPackLeavesTheItemOnTheFloor) {
    fill(hero.carried, BREAD);
    area().floor_items[0] = COINS;
    get_item(area(), hero, "3");
    EXPECT_EQ(area().floor_items[0], COINS);
    EXPECT_EQ(slots(hero.carried), Slots(10, BREAD));
    hero.carried[9] = 0;
    get_item(area(), hero, "3");
    EXPECT_EQ(area().floor_items[0], 0);
    EXPECT_EQ(hero.carried[9], COINS);
    EXPECT_EQ(coloured_window(),
              "{13}Your are carrying too many items.\n"
              "{10}You get {11}3 coins{10} off the floor.");
}

TEST_F(ItemsTest, DropIsRefusedFromShopToArenaBeforeAnythingElse) {
    carry(hero, {DAGGER});
    for (int type : {2, 3, 6, 9, 20}) {
        clear_screen();
        go_to(1, 1);
        area().type = static_cast<uint8_t>(type);
        drop_item(area(), hero, "");
        drop_item(area(), hero, "dagger");
        EXPECT_EQ(coloured_window(), "{13}There's no littering here!\n{13}There's no littering here!") << type;
        EXPECT_EQ(hero.carried[0], DAGGER);
    }
    for (int type : {0, 1, 21}) {
        area().type = static_cast<uint8_t>(type);
        hero.carried[0] = DAGGER;
        area().floor_items[0] = 0;
        drop_item(area(), hero, "dag");
        EXPECT_EQ(area().floor_items[0], DAGGER) << type;
        EXPECT_EQ(hero.carried[0], 0) << type;
    }
}

TEST_F(ItemsTest, Drop) {
    carry(hero, {SHORT_SWORD, BREAD, LONG_SWORD, POTION});
    drop_item(area(), hero, "");
    drop_item(area(), hero, "ring");
    drop_item(area(), hero, "sword");
    EXPECT_EQ(slots(hero.carried), (Slots{SHORT_SWORD, BREAD, POTION, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(area().floor_items[0], LONG_SWORD);
    fill(area().floor_items, RING);
    drop_item(area(), hero, "bread");
    EXPECT_EQ(slots(hero.carried), (Slots{SHORT_SWORD, BREAD, POTION, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(slots(area().floor_items), Slots(10, RING));
    EXPECT_EQ(coloured_window(),
              "{13}You need to specify an item.\n"
              "{13}You don't have that item.\n"
              "{10}You drop a {11}long sword{10} on the floor.\n"
              "{13}The room is full of items.");
}

TEST_F(ItemsTest, DrinkAndEatUseUpOnlyTheirKind) {
    carry(hero, {POTION, BREAD, DAGGER, POTION});
    hero.health = 5;
    const Character before = hero;
    drink_item(area(), hero, "");
    drink_item(area(), hero, "ale");
    drink_item(area(), hero, "bread");
    eat_item(area(), hero, "");
    eat_item(area(), hero, "ale");
    eat_item(area(), hero, "potion");
    EXPECT_EQ(slots(hero.carried), slots(before.carried));
    drink_item(area(), hero, "pot");
    eat_item(area(), hero, "BREAD");
    EXPECT_EQ(slots(hero.carried), (Slots{POTION, DAGGER, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(hero.health, 5);
    EXPECT_EQ(coloured_window(),
              "{13}You need to specify an item.\n"
              "{13}You don't have that item.\n"
              "{12}You can't drink that!\n"
              "{13}You need to specify an item.\n"
              "{13}You don't have that item.\n"
              "{12}You can't eat that!\n"
              "{10}You drink the {11}potion{10}.\n"
              "{10}You eat the {11}bread{10}.");
}

TEST_F(ItemsTest, ArmRefusals) {
    carry(hero, {POTION});
    arm_weapon(hero, "");
    arm_weapon(hero, "sword");
    arm_weapon(hero, "potion");
    wear_armor(hero, "");
    wear_armor(hero, "shield");
    wear_armor(hero, "potion");
    unarm_weapon(hero);
    disrobe(hero);
    EXPECT_EQ(hero.carried[0], POTION);
    EXPECT_EQ(hero.weapon, 0);
    EXPECT_EQ(hero.armor, 0);
    EXPECT_EQ(coloured_window(),
              "{13}You need you specify a weapon.\n"
              "{13}You don't have that weapon.\n"
              "{13}That is not a weapon.\n"
              "{13}You need you specify an armor.\n"
              "{13}You don't have that armor.\n"
              "{13}That is not a armor.\n"
              "{13}You are not armed.\n"
              "{13}You have no armor.");
}

TEST_F(ItemsTest, ArmWithTenCarriedSwapsTheOldWeaponIntoThePack) {
    fill(hero.carried, BREAD);
    hero.carried[3] = ASH_STAFF;
    hero.carried[8] = COINS;
    hero.weapon = DAGGER;
    arm_weapon(hero, "ash");
    EXPECT_EQ(hero.weapon, ASH_STAFF);
    EXPECT_EQ(slots(hero.carried), (Slots{BREAD, BREAD, BREAD, BREAD, BREAD, BREAD, BREAD, COINS, BREAD, DAGGER}));
    arm_weapon(hero, "3");
    EXPECT_EQ(hero.weapon, COINS);
    EXPECT_EQ(hero.carried[9], ASH_STAFF);
    EXPECT_EQ(coloured_window(),
              "{10}You arm yourself with an {11}ash staff{10}.\n"
              "{10}You arm yourself with {11}3 coins{10}.");
}

TEST_F(ItemsTest, WearAndDisrobe) {
    carry(hero, {SHIELD, MAIL});
    wear_armor(hero, "shield");
    wear_armor(hero, "e");
    EXPECT_EQ(hero.armor, MAIL);
    EXPECT_EQ(slots(hero.carried), (Slots{SHIELD, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    disrobe(hero);
    EXPECT_EQ(hero.armor, 0);
    EXPECT_EQ(slots(hero.carried), (Slots{SHIELD, MAIL, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(coloured_window(),
              "{10}You put on a {11}shield{10}.\n"
              "{10}You put on an {11}elven mail{10}.\n"
              "{10}You take off your {11}elven mail{10}.");
}

TEST_F(ItemsTest, UnarmOrDisrobeWithAFullPackKeepsTheItemInUse) {
    fill(hero.carried, BREAD);
    hero.weapon = LONG_SWORD;
    hero.armor = SHIELD;
    unarm_weapon(hero);
    disrobe(hero);
    EXPECT_EQ(hero.weapon, LONG_SWORD);
    EXPECT_EQ(hero.armor, SHIELD);
    EXPECT_EQ(slots(hero.carried), Slots(10, BREAD));
    hero.carried[9] = 0;
    unarm_weapon(hero);
    EXPECT_EQ(hero.weapon, 0);
    EXPECT_EQ(hero.carried[9], LONG_SWORD);
    EXPECT_EQ(coloured_window(),
              "{13}Your are carrying too many items.\n"
              "{13}Your are carrying too many items.\n"
              "{10}You unarm your {11}long sword{10}.");
}

TEST_F(ItemsTest, ItemsListsGroupsInOrderOfFirstArrival) {
    struct Case {
        uint32_t gold;
        std::vector<uint8_t> carried;
        const char* expected;
    };
    const Case cases[] = {
        {120, {}, "You have 120 gold coins. You are carrying no items."},
        {0, {POTION, POTION}, "You have 0 gold coins. You are carrying two potions."},
        {4294967295u,
         {DAGGER, POTION, RING, POTION, RING},
         "You have 4294967295 gold coins. You are carrying a dagger, two potions, and two rings."},
        {7, {ASH_STAFF, COINS, RING}, "You have 7 gold coins. You are carrying an ash staff, a 3 coins, and a ring."},
    };
    for (const Case& c : cases) {
        clear_screen();
        go_to(1, 1);
        hero = Character{};
        hero.gold = c.gold;
        for (size_t i = 0; i < c.carried.size(); ++i) hero.carried[i] = c.carried[i];
        show_items(hero);
        std::string text = window_text();
        for (size_t at; (at = text.find('\n')) != std::string::npos;) text.erase(at, 1);
        EXPECT_EQ(text, c.expected);
    }
    clear_screen();
    go_to(1, 1);
    hero = Character{};
    hero.gold = 12;
    carry(hero, {SHIELD, POTION, POTION});
    show_items(hero);
    EXPECT_EQ(coloured_window(),
              "{14}You have {15}12{14} gold coins. You are carrying {11}a shield{14}, and {11}two{14} "
              "{11}potions{14}.");
}

}  // namespace
}  // namespace morvel::testing
