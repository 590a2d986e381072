// Shops: the framed table of wares and prices, buying and selling.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "character/character.h"
#include "console/console.h"
#include "explore/explore.h"
#include "town/town.h"
#include "town/town_internal.h"
#include "words/words.h"
#include "world/world.h"

namespace morvel {

using town_detail::keeper_says;

namespace {

constexpr uint8_t FRAME_COLOUR = 15;
constexpr uint8_t CELL_COLOUR = 11;
constexpr char VERTICAL = static_cast<char>(186);
constexpr char FILL = static_cast<char>(205);

// Left, junction and right character of each rule, code page 437 double lines.
constexpr char RULE_CHARS[3][3] = {
    {static_cast<char>(201), static_cast<char>(203), static_cast<char>(187)},
    {static_cast<char>(199), static_cast<char>(215), static_cast<char>(182)},
    {static_cast<char>(200), static_cast<char>(202), static_cast<char>(188)},
};

// A count of zero or less draws nothing.
void put_fill(int count) {
    for (int i = 0; i < count; ++i) put_char(FILL, FRAME_COLOUR);
}

// At most `width` characters of the text, in the cell colour.
void put_cell_text(const char* text, int width) {
    // Long text is cut at the width and short text is not padded, so the cursor stops wherever the
    // text ends; put_table_row then sets the column itself.
    for (int i = 0; i < width && text[i] != '\0'; ++i) put_char(text[i], CELL_COLOUR);
}

// The end of a purchase or sale line: the price and " gold coins.".
void put_price(uint16_t price) {
    put_number(price, WHITE);
    put_text(" gold coins.\n", LIGHT_MAGENTA);
}

}  // namespace

// The widths count only the fill, so a rule is name_width + price_width + 3 characters wide. The
// rule's value picks the row of RULE_CHARS, which must therefore keep the order of TableRule.
void put_table_rule(int name_width, int price_width, TableRule rule) {
    const char* chars = RULE_CHARS[rule];
    put_char(chars[0], FRAME_COLOUR);
    put_fill(name_width);
    put_char(chars[1], FRAME_COLOUR);
    put_fill(price_width);
    put_char(chars[2], FRAME_COLOUR);
    new_line();
}

void put_table_row(int name_width, int price_width, const char* left_text, const char* right_text) {
    put_char(VERTICAL, FRAME_COLOUR);
    put_char(' ', FRAME_COLOUR);
    put_cell_text(text_or_empty(left_text), name_width);
    // Moves to the border whatever the length of the name. With widths 10 and 7 and columns
    // counted from 1, the borders stand at 1, 12 and 20, exactly where put_table_rule draws its
    // corners and junction.
    set_column(static_cast<int16_t>(name_width + 2));
    put_char(VERTICAL, FRAME_COLOUR);
    put_char(' ', FRAME_COLOUR);
    put_cell_text(text_or_empty(right_text), price_width);
    set_column(static_cast<int16_t>(name_width + price_width + 3));
    put_char(VERTICAL, FRAME_COLOUR);
    new_line();
}

// Goes through the list twice: the name column has to be as wide as the longest name before the
// first rule can be drawn.
void list_stock(const Area& area) {
    const Text list = area.index_list;
    if (list == nullptr) {
        put_text("There is crap here.\n", LIGHT_MAGENTA);
        return;
    }
    const int count = list_count(list);
    size_t longest = 0;
    for (int i = 0; i < count; ++i) {
        const uint8_t item = list_entry(list, i);
        if (item != 0) longest = std::max(longest, std::strlen(item_name(item)));
    }
    // The two extra columns leave one blank on either side of the longest name.
    const int name_width = static_cast<int>(longest) + 2;

    put_table_rule(name_width, PRICE_COLUMN_WIDTH, RULE_TOP);
    put_table_row(name_width, PRICE_COLUMN_WIDTH, "Name", "Price");
    put_table_rule(name_width, PRICE_COLUMN_WIDTH, RULE_MIDDLE);
    for (int i = 0; i < count; ++i) {
        const uint8_t item = list_entry(list, i);
        // A zero entry is no item but a divider between groups of wares, drawn as another middle
        // rule. The other loops over the stock must skip it too.
        if (item == 0) {
            put_table_rule(name_width, PRICE_COLUMN_WIDTH, RULE_MIDDLE);
            continue;
        }
        // Works on a copy, so the capital letter appears in the table only and the item type keeps
        // its own spelling.
        std::string name = item_name(item);
        if (!name.empty()) name[0] = static_cast<char>(ascii_upper(name[0]));
        char price[12];
        // A 16-bit price has at most five digits (65535), so "%5d" aligns all prices on the right
        // and leaves a blank before the border of the 7-wide column.
        std::snprintf(price, sizeof price, "%5d", static_cast<int>(item_types[item].price));
        put_table_row(name_width, PRICE_COLUMN_WIDTH, name.c_str(), price);
    }
    put_table_rule(name_width, PRICE_COLUMN_WIDTH, RULE_BOTTOM);
}

// Goes through the whole stock and sells only when exactly one entry matches. All refusals come
// before the gold is touched.
void buy(const Area& area, Character& character, const char* argument) {
    if (is_empty(argument)) {
        keeper_says(area, "You wish to buy something?\n");
        return;
    }
    const int count = list_count(area.index_list);
    int matches = 0;
    uint8_t chosen = 0;
    for (int i = 0; i < count; ++i) {
        const uint8_t item = list_entry(area.index_list, i);
        if (item == 0 || !matches_any_word(argument, item_types[item].name)) continue;
        ++matches;
        // Holds the last match, which is used only when it is also the single one. An item listed
        // twice counts as two matches.
        chosen = item;
    }
    if (matches == 0) {
        keeper_says(area, "I don't seem to have that item.\n");
        return;
    }
    if (matches > 1) {
        keeper_says(area, "Please be more specific.\n");
        return;
    }
    const uint16_t price = item_types[chosen].price;
    // Also guards the subtraction at the end, which would wrap below zero if the price were larger
    // than the purse.
    if (price > character.gold) {
        put_text("You don't have that much gold!\n", LIGHT_MAGENTA);
        return;
    }
    // The pack is filled before the gold is taken, so a purchase that add_to_pack refuses costs
    // nothing.
    if (!add_to_pack(character, chosen)) return;
    put_sentence_with_article("You just brought ", item_name(chosen), " for ", LIGHT_MAGENTA, WHITE);
    put_price(price);
    character.gold -= price;
}

// The words choose an item from the pack first, and only then is the shop's stock searched for it.
// When carried_item gives 0, nothing is sold.
void sell(const Area& area, Character& character, const char* argument) {
    const uint8_t carried = carried_item(character, argument);
    if (carried == 0) return;
    const int count = list_count(area.index_list);
    int matches = 0;
    for (int i = 0; i < count; ++i) {
        const uint8_t item = list_entry(area.index_list, i);
        // Compares names, not item numbers, so two item types with the same name count as the same
        // ware; more than one such entry in the stock ends in the request to be more specific.
        if (item != 0 && same_word(item_types[carried].name, item_types[item].name)) ++matches;
    }
    if (matches == 0) {
        keeper_says(area, "Sorry, we don't handle that item.\n");
        return;
    }
    if (matches > 1) {
        put_text("Please be more specific.\n", LIGHT_MAGENTA);
        return;
    }
    const uint16_t price = item_types[carried].price;
    // Asked before the item leaves the pack, so a seller whose purse is too full keeps both the
    // item and the gold. The shop pays the same price that buy charges.
    if (!town_detail::room_for(character.gold, price)) {
        put_text(town_detail::PURSE_FULL_TEXT, LIGHT_MAGENTA);
        return;
    }
    remove_from_pack(character, carried);
    put_sentence_with_article("You just sold ", item_name(carried), " for ", LIGHT_MAGENTA, WHITE);
    put_price(price);
    // room_for has already shown that the whole price fits, so nothing is cut off here.
    character.gold = add_gold(character.gold, price);
}

}  // namespace morvel
