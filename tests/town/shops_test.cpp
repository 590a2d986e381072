// The shop's framed table, buying and selling.
#include <string>

#include "town_fixture.h"

namespace morvel::testing {
namespace {

// A drawn row in the test's own spelling (UTF-8 box glyphs) turned into the code page 437 bytes
// of the screen.
std::string cp437(const std::string& drawn) {
    // Covers the glyphs drawn in this file's tables. One that is missing here would pass through
    // as its separate UTF-8 bytes and never equal the single byte on the screen.
    const struct {
        const char* glyph;
        char byte;
    } glyphs[] = {
        {"╔", '\xC9'}, {"╦", '\xCB'}, {"╗", '\xBB'}, {"╟", '\xC7'}, {"╫", '\xD7'}, {"╢", '\xB6'},
        {"╚", '\xC8'}, {"╩", '\xCA'}, {"╝", '\xBC'}, {"═", '\xCD'}, {"║", '\xBA'},
    };
    std::string out;
    // The index moves in the body: by the glyph's full length after a replacement, otherwise by
    // one byte for letters, blanks and line ends.
    for (size_t i = 0; i < drawn.size();) {
        bool replaced = false;
        for (const auto& g : glyphs) {
            const size_t n = std::strlen(g.glyph);
            // compare shortens the range at the end of the string, so a glyph longer than what is
            // left simply does not match.
            if (drawn.compare(i, n, g.glyph) == 0) {
                out += g.byte;
                i += n;
                replaced = true;
                break;
            }
        }
        if (!replaced) out += drawn[i++];
    }
    return out;
}

// Gives each test a shop with known wares. Selling and buying are checked against these prices and
// against the hero's 500 gold.
class TownShopsTest : public TownTest {
protected:
    // Long sword 100, Short sword 80, a separator, dagger 25, Long bow 12345.
    const char stock[7] = {5, 1, 2, 0, 3, 4, 0};
    // This initialiser runs when the fixture is constructed, before any SetUp. The shop is
    // therefore placed again below, once the base fixture is ready.
    Area shop = place(AREA_SHOP);

    void SetUp() override {
        TownTest::SetUp();
        define_item(1, "Long sword", 100);
        define_item(2, "Short sword", 80);
        define_item(3, "dagger", 25);
        define_item(4, "Long bow", 12345);
        // Defined but not stocked, for the tests that need an item the shop does not handle.
        define_item(5, "Rope", 3);
        shop = place(AREA_SHOP);
        // The list's first byte is a count and not a ware. In stock, 5 covers the four wares and
        // the separator, and the closing 0 lies outside it. The array is a member, so it lives as
        // long as the shop that refers to it.
        shop.index_list = stock;
    }
};

// The whole start of a line spoken by the shop's keeper. Refusals without it are plain messages in
// colour 13.
constexpr Piece FROM[] = {{"FR", 13}, {"oM ", 5}, {"Master Oren", 10}, {" : ", 13}};

// The name column is the longest name plus a blank on each side: "Short sword" has 11 letters,
// which makes 13. The 0 inside the stock becomes a rule, and "dagger" is shown with a capital
// although it is defined without one.
TEST_F(TownShopsTest, ListDrawsTheFramedTableWithSeparatorsAndRaisedFirstLetters) {
    list_stock(shop);
    EXPECT_EQ(window_text(), cp437("╔═════════════╦═══════╗\n"
                                   "║ Name        ║ Price ║\n"
                                   "╟═════════════╫═══════╢\n"
                                   "║ Long sword  ║   100 ║\n"
                                   "║ Short sword ║    80 ║\n"
                                   "╟═════════════╫═══════╢\n"
                                   "║ Dagger      ║    25 ║\n"
                                   "║ Long bow    ║ 12345 ║\n"
                                   "╚═════════════╩═══════╝"));
    // Frame in white, names and prices in light cyan, the blank after a border in white.
    std::string colours;
    // Row 7 is the dagger's. The price is padded to five places and coloured as a whole, so its
    // leading blanks are in B too, while the cells skipped after the name keep the window's 7.
    for (int col = 1; col <= 23; ++col) colours += colour_digit(screen.cells[7][col].attr);
    EXPECT_EQ(colours, "FFBBBBBB777777FFBBBBB7F");
    for (int col = 1; col <= 23; ++col) EXPECT_EQ(screen.cells[1][col].attr, 15) << "top rule column " << col;
}

// With no wares the name column is two wide: the header keeps what fits before the junction.
TEST_F(TownShopsTest, ListOfAnEmptyStockAndOfNone) {
    // A count of 0 still draws the frame and the header, just without wares. A null list draws no
    // table and gives the message instead.
    const char empty[2] = {0, 0};
    shop.index_list = empty;
    list_stock(shop);
    shop.index_list = nullptr;
    list_stock(shop);
    EXPECT_EQ(window_text(), cp437("╔══╦═══════╗\n"
                                   "║ N║ Price ║\n"
                                   "╟══╫═══════╢\n"
                                   "╚══╩═══════╝\n"
                                   "There is crap here."));
    expect_line(4, {{"There is crap here.", 13}});
}

TEST_F(TownShopsTest, TableRowsPlaceTheirBordersAtAbsoluteColumns) {
    put_table_rule(10, PRICE_COLUMN_WIDTH, RULE_TOP);
    put_table_row(10, PRICE_COLUMN_WIDTH, "Sword", "  250");
    put_table_rule(10, PRICE_COLUMN_WIDTH, RULE_BOTTOM);
    EXPECT_EQ(window_text(), cp437("╔══════════╦═══════╗\n"
                                   "║ Sword    ║   250 ║\n"
                                   "╚══════════╩═══════╝"));
    // The left border is in column 1, so ten columns of name put the junction at 12 and seven of
    // price put the right border at 20. A short name such as "Sword" does not pull them in.
    EXPECT_EQ(screen.cells[2][12].ch, 0xBA);
    EXPECT_EQ(screen.cells[2][20].ch, 0xBA);
    EXPECT_EQ(text_window.row, 4);  // each rule and row ends its line
    EXPECT_EQ(text_window.column, 1);
}

// A word must match from the start of a word in the name: "sword" fits two wares, while "ord" lies
// inside a word and fits none. Rope is a defined item, but its number 5 occurs in the list only as
// the count, so it is not for sale.
TEST_F(TownShopsTest, BuyAsksAndRefusesUnknownOrAmbiguousWares) {
    const struct {
        const char* argument;
        const char* answer;
    } cases[] = {
        {"", "You wish to buy something?"},         {"sword", "Please be more specific."},
        {"s", "Please be more specific."},          {"long", "Please be more specific."},  // Long sword and Long bow
        {"ord", "I don't seem to have that item."}, {"rope", "I don't seem to have that item."},
    };
    int line = 0;
    for (const auto& c : cases) {
        buy(shop, hero, c.argument);
        expect_line(line++, {FROM[0], FROM[1], FROM[2], FROM[3], {c.answer, 15}});
    }
    EXPECT_EQ(hero.gold, 500u);
    EXPECT_EQ(carried_count(hero), 0);
}

TEST_F(TownShopsTest, BuyAUniquePrefixWithExactlyEnoughGoldThenOneCoinShort) {
    // Exactly the price of both swords, 100 and 80, so the second purchase must be allowed to
    // bring the gold down to 0. "long s" runs across the blank and so tells Long sword from Long
    // bow.
    hero.gold = 180;
    buy(shop, hero, "long s");
    buy(shop, hero, "sh");
    buy(shop, hero, "d");
    // Messages give the name in small letters, unlike the table.
    expect_line(
        0,
        {{"You just brought ", 13}, {"a ", 13}, {"long sword", 15}, {" for ", 13}, {"100", 15}, {" gold coins.", 13}});
    expect_line(
        1,
        {{"You just brought ", 13}, {"a ", 13}, {"short sword", 15}, {" for ", 13}, {"80", 15}, {" gold coins.", 13}});
    expect_line(2, {{"You don't have that much gold!", 13}});
    EXPECT_EQ(hero.gold, 0u);
    EXPECT_EQ(hero.carried[0], 1);
    EXPECT_EQ(hero.carried[1], 2);
    EXPECT_EQ(carried_count(hero), 2);
}

TEST_F(TownShopsTest, BuyingLeavesTheWareInTheShop) {
    buy(shop, hero, "dagger");
    buy(shop, hero, "DAGGER");
    // Two daggers at 25 each from 500. The second purchase works only if the first left the list
    // unchanged.
    EXPECT_EQ(hero.gold, 450u);
    EXPECT_EQ(carried_count(hero), 2);
}

// The gold is looked at before the pack: a ware too dear for a full pack is refused for its price.
TEST_F(TownShopsTest, BuyWithAFullPackPaysNothing) {
    // Ten items fill the pack. The dagger at 25 is affordable and fails on space, while the long
    // bow at 12345 fails on the gold first.
    carry(hero, {5, 5, 5, 5, 5, 5, 5, 5, 5, 5});
    buy(shop, hero, "dagger");
    buy(shop, hero, "long bow");
    expect_line(0, {{"Your are carrying too many items.", 13}});
    expect_line(1, {{"You don't have that much gold!", 13}});
    expect_line(2, {});
    EXPECT_EQ(hero.gold, 500u);
}

// Matches are counted by entry in the list, not by distinct item, and a full name gets no
// preference, so two entries of item 3 remain ambiguous.
TEST_F(TownShopsTest, AWareListedTwiceIsAmbiguousEvenByItsFullName) {
    const char twice[4] = {2, 3, 3, 0};
    shop.index_list = twice;
    buy(shop, hero, "dagger");
    expect_line(0, {FROM[0], FROM[1], FROM[2], FROM[3], {"Please be more specific.", 15}});
}

TEST_F(TownShopsTest, SellBackAtFullPrice) {
    // Both calls accept the short form. 25 leaves the purse and comes back, and the pack is empty
    // again.
    buy(shop, hero, "dag");
    sell(shop, hero, "dag");
    expect_line(1,
                {{"You just sold ", 13}, {"a ", 13}, {"dagger", 15}, {" for ", 13}, {"25", 15}, {" gold coins.", 13}});
    EXPECT_EQ(hero.gold, 500u);
    EXPECT_EQ(carried_count(hero), 0);
}

// The first two refusals come before the keeper has a say and are plain lines. He speaks only
// about the rope, which the hero does carry.
TEST_F(TownShopsTest, SellRefusals) {
    carry(hero, {5});
    sell(shop, hero, "");
    sell(shop, hero, "lamp");
    sell(shop, hero, "rope");
    expect_line(0, {{"You need to specify an item.", 13}});
    expect_line(1, {{"You don't have that item.", 13}});
    expect_line(2, {FROM[0], FROM[1], FROM[2], FROM[3], {"Sorry, we don't handle that item.", 15}});
    EXPECT_EQ(hero.carried[0], 5);
    EXPECT_EQ(hero.gold, 500u);
}

TEST_F(TownShopsTest, SellMatchesByWholeNameAndPaysTheCarriedItemsOwnPrice) {
    define_item(9, "DAGGER", 7);  // another kind of the same name
    define_item(10, "Dagger of Eld", 900);
    carry(hero, {10, 9});
    // Both carried names begin with the word, and the search settles on the later slot. The shop
    // accepts item 9 because its name equals that of its own item 3 apart from case, but pays 7,
    // the price of item 9, and not 25.
    sell(shop, hero, "dagger");  // the higher slot: the plain DAGGER
    EXPECT_EQ(hero.gold, 507u);
    EXPECT_EQ(hero.carried[0], 10);
    // Now the word finds item 10 in the pack. The comparison with the stock uses that item's full
    // name, not the typed word, so the shop's dagger does not count.
    sell(shop, hero, "dagger");  // "Dagger of Eld" is no whole-name match
    expect_line(1, {FROM[0], FROM[1], FROM[2], FROM[3], {"Sorry, we don't handle that item.", 15}});
    EXPECT_EQ(hero.carried[0], 10);
}

TEST_F(TownShopsTest, SellOfAWareListedTwiceIsAPlainRefusal) {
    const char twice[4] = {2, 3, 3, 0};
    shop.index_list = twice;
    carry(hero, {3});
    sell(shop, hero, "dagger");
    // The same words as when buying, but as a plain message without the keeper's name.
    expect_line(0, {{"Please be more specific.", 13}});
    EXPECT_EQ(hero.carried[0], 3);
}

// Two fitting items in the pack are not ambiguous: the short sword in slot 1 goes for 80, which
// makes 580, and the long sword stays.
TEST_F(TownShopsTest, SellSellsTheLaterOfTwoMatchingItems) {
    carry(hero, {1, 2});
    sell(shop, hero, "sword");
    EXPECT_EQ(hero.carried[0], 1);
    EXPECT_EQ(hero.carried[1], 0);
    EXPECT_EQ(hero.gold, 580u);
}

// A purse that cannot take the whole price keeps the item: no coin of the price is lost.
TEST_F(TownShopsTest, ASaleThePurseCannotHoldIsRefusedAndOneThatFillsItGoesThrough) {
    // Five below the largest 32-bit value. Adding 12345 would wrap round to a small sum, so the
    // sale has to be refused before gold or pack changes.
    hero.gold = 4294967290u;
    carry(hero, {4, 3});
    sell(shop, hero, "long bow");
    EXPECT_EQ(hero.gold, 4294967290u);
    EXPECT_EQ(hero.carried[0], 4);
    // Leaves room for exactly 25, so the dagger's price fills the purse to the limit and is still
    // accepted.
    hero.gold = 4294967295u - 25u;
    sell(shop, hero, "dagger");
    EXPECT_EQ(hero.gold, 4294967295u);
    EXPECT_EQ(hero.carried[1], 0);
    expect_line(0, {{"You can't carry that much gold!", 13}});
    expect_line(1,
                {{"You just sold ", 13}, {"a ", 13}, {"dagger", 15}, {" for ", 13}, {"25", 15}, {" gold coins.", 13}});
}

}  // namespace
}  // namespace morvel::testing
