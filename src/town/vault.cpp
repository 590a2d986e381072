// The vault: gold and up to five items kept in the character's own record.
#include <cstdint>
#include <cstdlib>

#include "commands/commands.h"
#include "console/console.h"
#include "explore/explore.h"
#include "shell/shell.h"
#include "town/town.h"
#include "town/town_internal.h"
#include "world/world.h"

namespace morvel {

using town_detail::is_empty;
using town_detail::item_name;
using town_detail::put_unsigned;
using town_detail::room_for;

namespace {

// The amount in an argument, read as text-to-long does: leading blanks, a sign, digits, the
// rest ignored. Kept wide, so a number too large for a purse is refused rather than cut short.
int64_t read_amount(const char* argument) {
    if (argument == nullptr) return 0;
    return std::strtoll(argument, nullptr, 10);
}

}  // namespace

void deposit(Character& character, const char* argument) {
    const int64_t amount = read_amount(argument);
    if (amount == 0) {
        store_item(character, argument);
        return;
    }
    if (amount < 0 || amount > character.gold) {
        put_text("You don't have that much gold!\n", LIGHT_MAGENTA);
        return;
    }
    if (!room_for(character.vault_gold, static_cast<uint64_t>(amount))) {
        put_text("Your vault can't hold that much gold!\n", LIGHT_MAGENTA);
        return;
    }
    put_text("You deposit ", LIGHT_MAGENTA);
    put_text(argument, WHITE);
    put_text(" gold coins in your vault.\n", LIGHT_MAGENTA);
    character.gold -= static_cast<uint32_t>(amount);
    character.vault_gold = add_gold(character.vault_gold, static_cast<uint64_t>(amount));
}

void withdraw(Character& character, const char* argument) {
    const int64_t amount = read_amount(argument);
    if (amount == 0) {
        retrieve_item(character, argument);
        return;
    }
    if (amount < 0 || amount > character.vault_gold) {
        put_text("You don't have that much gold!\n", LIGHT_MAGENTA);
        return;
    }
    if (!room_for(character.gold, static_cast<uint64_t>(amount))) {
        put_text(town_detail::PURSE_FULL_TEXT, LIGHT_MAGENTA);
        return;
    }
    put_text("You withdraw ", LIGHT_MAGENTA);
    put_text(argument, WHITE);
    put_text(" gold coins from your vault.\n", LIGHT_MAGENTA);
    character.gold = add_gold(character.gold, static_cast<uint64_t>(amount));
    character.vault_gold -= static_cast<uint32_t>(amount);
}

void store_item(Character& character, const char* argument) {
    if (is_empty(argument)) {
        put_text("Please enter proper amount or item.\n", LIGHT_MAGENTA);
        return;
    }
    const uint8_t item = find_in_pack(character, argument);
    if (item == 0) {
        put_text("You don't have that item.\n", LIGHT_MAGENTA);
        return;
    }
    int slot = 0;
    while (slot < VAULT_SLOTS && character.vault_items[slot] != 0) ++slot;
    if (slot == VAULT_SLOTS) {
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
    while (slot >= 0 && (character.vault_items[slot] == 0 ||
                         !matches_any_word(argument, item_types[character.vault_items[slot]].name))) {
        --slot;
    }
    if (slot < 0) {
        put_text("You can't seem to find that item in your vault.\n", LIGHT_MAGENTA);
        return;
    }
    const uint8_t item = character.vault_items[slot];
    if (!add_to_pack(character, item)) return;
    put_sentence("You remove your ", item_name(item), " from the vaults.\n", LIGHT_CYAN, WHITE);
    for (int i = slot; i < VAULT_SLOTS - 1; ++i) character.vault_items[i] = character.vault_items[i + 1];
    character.vault_items[VAULT_SLOTS - 1] = 0;
}

void show_balance(const Character& character) {
    put_text("You have ", LIGHT_MAGENTA);
    put_unsigned(character.vault_gold, WHITE);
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
