// The vault: gold and up to five items kept in the character's own record.
#include <cstdint>
#include <cstdlib>

#include "character/character.h"
#include "console/console.h"
#include "explore/explore.h"
#include "town/town.h"
#include "town/town_internal.h"
#include "words/words.h"
#include "world/world.h"

namespace morvel {

using town_detail::room_for;

namespace {

// The amount in an argument, read as text-to-long does: leading blanks, a sign, digits, the
// rest ignored. Kept wide, so a number too large for a purse is refused rather than cut short.
int64_t read_amount(const char* argument) {
    if (argument == nullptr) return 0;
    return std::strtoll(argument, nullptr, 10);
}

// What a move of gold between the purse and the vault says.
struct GoldMove {
    const char* no_room;  // the coins would not fit where they go
    const char* done;     // before the amount as typed
    const char* done_end;
};

const GoldMove DEPOSIT = {"Your vault can't hold that much gold!\n", "You deposit ", " gold coins in your vault.\n"};
const GoldMove WITHDRAWAL = {town_detail::PURSE_FULL_TEXT, "You withdraw ", " gold coins from your vault.\n"};

// The amount from one purse to the other: refused when there is not that much, or when it
// would not fit whole.
void move_gold(uint32_t& from, uint32_t& to, int64_t amount, const char* argument, const GoldMove& words) {
    if (amount < 0 || amount > from) {
        put_text("You don't have that much gold!\n", LIGHT_MAGENTA);
        return;
    }
    if (!room_for(to, static_cast<uint64_t>(amount))) {
        put_text(words.no_room, LIGHT_MAGENTA);
        return;
    }
    put_text(words.done, LIGHT_MAGENTA);
    put_text(argument, WHITE);
    put_text(words.done_end, LIGHT_MAGENTA);
    from -= static_cast<uint32_t>(amount);
    to = add_gold(to, static_cast<uint64_t>(amount));
}

}  // namespace

void deposit(Character& character, const char* argument) {
    const int64_t amount = read_amount(argument);
    if (amount == 0) {
        store_item(character, argument);
        return;
    }
    move_gold(character.gold, character.vault_gold, amount, argument, DEPOSIT);
}

void withdraw(Character& character, const char* argument) {
    const int64_t amount = read_amount(argument);
    if (amount == 0) {
        retrieve_item(character, argument);
        return;
    }
    move_gold(character.vault_gold, character.gold, amount, argument, WITHDRAWAL);
}

void store_item(Character& character, const char* argument) {
    if (is_empty(argument)) {
        put_text("Please enter proper amount or item.\n", LIGHT_MAGENTA);
        return;
    }
    const uint8_t item = carried_item(character, argument);
    if (item == 0) return;
    const int slot = first_free_slot(character.vault_items, VAULT_SLOTS);
    if (slot < 0) {
        put_text("You vault is full of items.\n", LIGHT_CYAN);
        return;
    }
    remove_from_pack(character, item);
    put_sentence("You store your ", item_name(item), " into the vaults.\n", LIGHT_CYAN, WHITE);
    character.vault_items[slot] = item;
}

void retrieve_item(Character& character, const char* argument) {
    if (is_empty(argument)) {
        put_text("Please enter proper amount or item.\n", LIGHT_MAGENTA);
        return;
    }
    int slot = VAULT_SLOTS - 1;
    while (slot >= 0 &&
           (character.vault_items[slot] == 0 || !matches_any_word(argument, item_name(character.vault_items[slot])))) {
        --slot;
    }
    if (slot < 0) {
        put_text("You can't seem to find that item in your vault.\n", LIGHT_MAGENTA);
        return;
    }
    const uint8_t item = character.vault_items[slot];
    if (!add_to_pack(character, item)) return;
    put_sentence("You remove your ", item_name(item), " from the vaults.\n", LIGHT_CYAN, WHITE);
    remove_slot(character.vault_items, VAULT_SLOTS, slot);
}

void show_balance(const Character& character) {
    put_text("You have ", LIGHT_MAGENTA);
    put_number(character.vault_gold, WHITE);
    put_text(" gold coins in the vault.\n", LIGHT_MAGENTA);

    put_text("You have ", LIGHT_CYAN);
    bool any = false;
    for (int i = 0; i < VAULT_SLOTS; ++i) {
        const uint8_t item = character.vault_items[i];
        if (item == 0) continue;
        any = true;
        if (i > 0) put_text(", ", LIGHT_CYAN);
        if (i == VAULT_SLOTS - 1 || (i > 0 && character.vault_items[i + 1] == 0)) put_text("and ", LIGHT_CYAN);
        put_article(item_name(item)[0], LIGHT_CYAN);
        put_name_lowered(item_name(item), WHITE);
    }
    if (!any) put_text("crap", LIGHT_CYAN);
    put_text(" in your vault.\n", LIGHT_CYAN);
}

}  // namespace morvel
