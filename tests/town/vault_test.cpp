// The vault: gold in and out by amount, items stored and taken back, the balance lines.
#include <string>

#include "town_fixture.h"

namespace morvel::testing {
namespace {

// Fixes six item types whose names overlap on purpose: "sword" is found in both item 1 and item 6,
// and "sh" begins both item 2 and item 6. The tests below refer to these by number, so a new name
// that shares letters with them can change which item a search finds.
class TownVaultTest : public TownTest {
protected:
    void SetUp() override {
        TownTest::SetUp();
        define_item(1, "Sword", 100);
        define_item(2, "Shield", 60);
        define_item(3, "Ring", 300);
        define_item(4, "Axe", 90);
        define_item(5, "Helm", 40);
        define_item(6, "Short sword", 80);
    }

    // Writes from slot 0 on without clearing or checking a limit, so it relies on SetUp having
    // just emptied the hero and on the caller giving no more than the five items a vault takes.
    void store(std::initializer_list<uint8_t> items) {
        int slot = 0;
        for (uint8_t item : items) hero.vault_items[slot++] = item;
    }
};

TEST_F(TownVaultTest, DepositReadsTheAmountAndEchoesTheArgument) {
    const struct {
        const char* argument;
        uint32_t gold_after;
        const char* answer;
    } cases[] = {
        {"500", 0, "You deposit 500 gold coins in your vault."},
        {"501", 500, "You don't have that much gold!"},
        {"-5", 500, "You don't have that much gold!"},
        {"10 coins", 490, "You deposit 10 coins gold coins in your vault."},
        {"+7x", 493, "You deposit +7x gold coins in your vault."},
        {"  3", 497, "You deposit   3 gold coins in your vault."},
        {"99999999999999999999", 500, "You don't have that much gold!"},
        {"4294967306", 500, "You don't have that much gold!"},
        {"0", 500, "You don't have that item."},
        {"", 500, "Please enter proper amount or item."},
    };
    // Gold only moves between purse and vault, so their sum stays 1500: "10 coins" leaves 490 and
    // 1010. The digits are read up to the first other character, but the answer repeats the whole
    // argument. 4294967306 is 2^32 + 10, which would pass as 10 if it were cut to 32 bits. "0" is
    // no amount and is looked up as an item.
    for (const auto& c : cases) {
        // Each case needs the hero and the window as new, because window_text() is compared with a
        // single answer.
        SetUp();
        hero.vault_gold = 1000;
        deposit(hero, c.argument);
        EXPECT_EQ(hero.gold, c.gold_after) << c.argument;
        EXPECT_EQ(hero.vault_gold, 1000 + 500 - c.gold_after) << c.argument;
        EXPECT_EQ(window_text(), c.answer) << c.argument;
    }
}

TEST_F(TownVaultTest, DepositAndWithdrawColours) {
    // The vault goes from 20 to 30, so withdrawing 30 empties it exactly and the next coin is
    // refused. The purse ends at 500 - 10 + 30 = 520.
    hero.vault_gold = 20;
    deposit(hero, "10 coins");
    withdraw(hero, "30");
    withdraw(hero, "1");
    expect_line(0, {{"You deposit ", 13}, {"10 coins", 15}, {" gold coins in your vault.", 13}});
    expect_line(1, {{"You withdraw ", 13}, {"30", 15}, {" gold coins from your vault.", 13}});
    expect_line(2, {{"You don't have that much gold!", 13}});
    EXPECT_EQ(hero.gold, 520u);
    EXPECT_EQ(hero.vault_gold, 0u);
}

TEST_F(TownVaultTest, WithdrawRefusals) {
    hero.vault_gold = 100;
    // The five arguments give one line each, in this order. A negative number counts as too much
    // gold, an empty argument gets the prompt, and "0" is searched for as an item just as "sword"
    // is.
    for (const char* argument : {"-5", "101", "", "0", "sword"}) withdraw(hero, argument);
    expect_line(0, {{"You don't have that much gold!", 13}});
    expect_line(1, {{"You don't have that much gold!", 13}});
    expect_line(2, {{"Please enter proper amount or item.", 13}});
    expect_line(3, {{"You can't seem to find that item in your vault.", 13}});
    expect_line(4, {{"You can't seem to find that item in your vault.", 13}});
    EXPECT_EQ(hero.vault_gold, 100u);
    EXPECT_EQ(hero.gold, 500u);
}

TEST_F(TownVaultTest, GoldNearTheLargest32BitNumberIsNeverWrapped) {
    // The purse has room for exactly 295 more, and the vault starts at the largest value, so both
    // limits are met from each side.
    hero.gold = 4294967000u;
    hero.vault_gold = 4294967295u;
    withdraw(hero, "295");  // the purse fills exactly
    EXPECT_EQ(hero.gold, 4294967295u);
    withdraw(hero, "1");  // one more would wrap: refused
    EXPECT_EQ(hero.gold, 4294967295u);
    deposit(hero, "296");  // the vault has room for 295 only
    EXPECT_EQ(hero.vault_gold, 4294967000u);
    deposit(hero, "295");
    EXPECT_EQ(hero.vault_gold, 4294967295u);
    EXPECT_EQ(hero.gold, 4294967000u);
    expect_line(1, {{"You can't carry that much gold!", 13}});
    expect_line(2, {{"Your vault can't hold that much gold!", 13}});
    // The vault does hold this much, but the purse at 4294967000 cannot take it, so nothing moves.
    withdraw(hero, "4294967295");
    EXPECT_EQ(hero.vault_gold, 4294967295u);
}

TEST_F(TownVaultTest, StoreAndRetrieveKeepTheVaultPacked) {
    carry(hero, {1, 2, 3, 4});
    deposit(hero, "sword");
    deposit(hero, "shield");
    deposit(hero, "ring");
    // The vault holds 1, 2, 3 here. Taking out the shield moves the ring down to the second slot,
    // and the axe then goes in behind it, giving 1, 3, 4. The answer names the item found, not the
    // "sh" that was typed.
    withdraw(hero, "sh");
    deposit(hero, "axe");
    // The length is given because the zero bytes of the empty slots would otherwise end the
    // string.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(hero.vault_items), 5), std::string("\1\3\4\0\0", 5));
    EXPECT_EQ(hero.carried[0], 2);
    EXPECT_EQ(carried_count(hero), 1);
    expect_line(0, {{"You store your ", 11}, {"sword", 15}, {" into the vaults.", 11}});
    expect_line(3, {{"You remove your ", 11}, {"shield", 15}, {" from the vaults.", 11}});
}

TEST_F(TownVaultTest, RetrieveTakesTheLaterOfTwoMatches) {
    // Both "Short sword" in the first slot and "Sword" in the third match, and the one in the
    // third is taken.
    store({6, 2, 1});
    withdraw(hero, "sword");
    EXPECT_EQ(hero.carried[0], 1);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(hero.vault_items), 5), std::string("\6\2\0\0\0", 5));
}

TEST_F(TownVaultTest, AFullVaultOrAFullPackKeepsTheItemWhereItIs) {
    store({2, 3, 4, 5, 2});
    carry(hero, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1});
    deposit(hero, "sword");
    withdraw(hero, "axe");
    expect_line(0, {{"You vault is full of items.", 11}});
    expect_line(1, {{"Your are carrying too many items.", 13}});
    // No third line yet: each refusal wrote just one.
    expect_line(2, {});
    EXPECT_EQ(carried_count(hero), 10);
    EXPECT_EQ(hero.vault_items[2], 4);
    // The vault is still full, yet the answer is about the missing item, so the pack is searched
    // before the room is checked.
    deposit(hero, "lamp");
    expect_line(2, {{"You don't have that item.", 13}});
}

TEST_F(TownVaultTest, BalanceListsTheItemsWithCommasAndAnd) {
    const struct {
        std::initializer_list<uint8_t> items;
        const char* line;
    } cases[] = {
        {{}, "You have crap in your vault."},
        {{1}, "You have a sword in your vault."},
        {{1, 4}, "You have a sword, and an axe in your vault."},
        {{1, 2, 4}, "You have a sword, a shield, and an axe in your vault."},
        {{1, 2, 3, 4, 5}, "You have a sword, a shield, a ring, an axe, and a helm in your vault."},
    };
    for (const auto& c : cases) {
        SetUp();
        store(c.items);
        hero.vault_gold = 4294967295u;
        show_balance(hero);
        EXPECT_EQ(window_text(), std::string("You have 4294967295 gold coins in the vault.\n") + c.line);
    }
    // Read after the loop, so these are the colours of the last case, the one with five items.
    expect_line(0, {{"You have ", 13}, {"4294967295", 15}, {" gold coins in the vault.", 13}});
    expect_line(1, {{"You have ", 11},
                    {"a ", 11},
                    {"sword", 15},
                    {", ", 11},
                    {"a ", 11},
                    {"shield", 15},
                    {", ", 11},
                    {"a ", 11},
                    {"ring", 15},
                    {", ", 11},
                    {"an ", 11},
                    {"axe", 15},
                    {", ", 11},
                    {"and ", 11},
                    {"a ", 11},
                    {"helm", 15},
                    {" in your vault.", 11}});
}

}  // namespace
}  // namespace morvel::testing
