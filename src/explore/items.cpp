// The carried items and the floor: the item operations and the commands Get, Drop, Drink, Eat,
// Arm, Wear, Unarm, Disrobe and Items.
#include "character/character.h"
#include "console/console.h"
#include "explore/explore.h"
#include "words/words.h"
#include "world/world.h"

namespace morvel {

namespace {

// Puts the item into the first free slot; false when all are taken.
bool add_to_slots(uint8_t slots[], int count, uint8_t item) {
    const int slot = first_free_slot(slots, count);
    // With no free slot the array stays as it was, and the caller tells the player.
    if (slot < 0) return false;
    slots[slot] = item;
    return true;
}

// Drink and Eat: the item is used up when it is of the kind, refused otherwise.
void consume_item(Character& character, const char* words, int16_t kind, const char* done, const char* refused) {
    const uint8_t item = carried_item(character, words);
    // carried_item() has already told the player why there is no item, so nothing is said here.
    if (item == 0) return;
    if (item_types[item].kind != kind) {
        put_text(refused, LIGHT_RED);
        return;
    }
    remove_from_pack(character, item);
    put_sentence(done, item_name(item), ".\n", LIGHT_GREEN, LIGHT_CYAN);
}

// The texts in which Arm and Wear differ. The first three are the refusals in the order equip()
// tests for them; done opens the success sentence, before the article and the item's name.
struct EquipWords {
    const char* unspecified;
    const char* not_carried;
    const char* wrong_kind;
    const char* done;
};

// Arm and Wear: the carried item takes the place in use, the old one goes into the pack.
void equip(Character& character, const char* words, int16_t kind, uint8_t& in_use, const EquipWords& text) {
    if (is_empty(words)) {
        put_text(text.unspecified, LIGHT_MAGENTA);
        return;
    }
    const uint8_t item = find_in_pack(character, words);
    if (item == 0) {
        put_text(text.not_carried, LIGHT_MAGENTA);
        return;
    }
    if (item_types[item].kind != kind) {
        put_text(text.wrong_kind, LIGHT_MAGENTA);
        return;
    }
    // The new item leaves the pack before the old one enters it, so the swap works even with a
    // full pack. With item 3 in use and 7 named, 7 frees its slot, 3 goes into the pack and in_use
    // becomes 7. The other order would find no room for 3.
    remove_from_pack(character, item);
    if (in_use != 0) add_to_pack(character, in_use);
    // The copy in use is held here and not in the pack, so Drop, Drink and Eat, which look only in
    // the pack, can't reach it.
    in_use = item;
    put_sentence_with_article(text.done, item_name(item), ".\n", LIGHT_GREEN, LIGHT_CYAN);
}

// Unarm and Disrobe: the item in use goes back into the pack when there is room.
void unequip(Character& character, uint8_t& in_use, const char* none, const char* done) {
    if (in_use == 0) {
        put_text(none, LIGHT_MAGENTA);
        return;
    }
    // When the pack is full, add_to_pack() has said so and the item stays in use.
    if (!add_to_pack(character, in_use)) return;
    put_sentence(done, item_name(in_use), ".\n", LIGHT_GREEN, LIGHT_CYAN);
    // Cleared last, because the sentence above still takes the item's name from in_use.
    in_use = 0;
}

}  // namespace

// False leaves the floor unchanged and the player already told, so a caller can simply stop.
bool put_on_floor(Area& area, uint8_t item) {
    if (add_to_slots(area.floor_items, FLOOR_SLOTS, item)) return true;
    put_text("The room is full of items.\n", LIGHT_MAGENTA);
    return false;
}

bool add_to_pack(Character& character, uint8_t item) {
    if (add_to_slots(character.carried, PACK_SLOTS, item)) return true;
    put_text("Your are carrying too many items.\n", LIGHT_MAGENTA);
    return false;
}

uint8_t carried_item(const Character& character, const char* words) {
    if (is_empty(words)) {
        put_text("You need to specify an item.\n", LIGHT_MAGENTA);
        return 0;
    }
    const uint8_t item = find_in_pack(character, words);
    if (item == 0) put_text("You don't have that item.\n", LIGHT_MAGENTA);
    return item;
}

// Takes out one copy, searching from the last slot down as find_in_pack() does. An item of 0 skips
// the loop, because 0 marks an empty slot and would otherwise match one.
uint8_t remove_from_pack(Character& character, uint8_t item) {
    for (int slot = PACK_SLOTS - 1; item != 0 && slot >= 0; --slot) {
        if (character.carried[slot] == item) {
            remove_slot(character.carried, PACK_SLOTS, slot);
            return item;
        }
    }
    put_text("You don't have that item.\n", LIGHT_MAGENTA);
    return 0;
}

// The search runs from the last slot to the first, so the highest matching slot wins: if the words
// fit the items in slots 2 and 5, the one in slot 5 is returned. Nothing is printed, which leaves
// the wording of a refusal to the caller.
uint8_t find_in_pack(const Character& character, const char* words) {
    for (int slot = PACK_SLOTS - 1; slot >= 0; --slot) {
        const uint8_t item = character.carried[slot];
        if (item != 0 && matches_any_word(words, item_name(item))) return item;
    }
    return 0;
}

void get_item(Area& area, Character& character, const char* words) {
    if (is_empty(words)) {
        put_text("You need to specify an item.\n", LIGHT_MAGENTA);
        return;
    }
    int slot = 0;
    // Unlike the pack, the floor is searched from the first slot up, and the search ends at the
    // first empty one. Floor items must therefore stay together at the front; one behind a gap
    // would not be found. The bound is tested first so that no slot past the end is read.
    while (slot < FLOOR_SLOTS && area.floor_items[slot] != 0 &&
           !matches_any_word(words, item_name(area.floor_items[slot]))) {
        ++slot;
    }
    if (slot == FLOOR_SLOTS || area.floor_items[slot] == 0) {
        put_sentence_with_article("You don't see ", words, " on the floor.\n", LIGHT_MAGENTA, LIGHT_MAGENTA);
        return;
    }
    const uint8_t item = area.floor_items[slot];
    // The pack takes the item before the floor gives it up, so a full pack leaves it lying where
    // it was. The item was copied out beforehand because its slot is about to be removed.
    if (!add_to_pack(character, item)) return;
    remove_slot(area.floor_items, FLOOR_SLOTS, slot);
    put_sentence_with_article("You get ", item_name(item), " off the floor.\n", LIGHT_GREEN, LIGHT_CYAN);
}

void drop_item(Area& area, Character& character, const char* words) {
    // This is a range test, so it relies on the order of the area types: one given a value between
    // these two would forbid dropping as well.
    if (area.type >= AREA_SHOP && area.type <= AREA_ARENA) {
        put_text("There's no littering here!\n", LIGHT_MAGENTA);
        return;
    }
    const uint8_t item = carried_item(character, words);
    if (item == 0) return;
    // As in Get, the receiving side goes first: if the floor is full, the item remains in the pack
    // and only the floor's message appears.
    if (!put_on_floor(area, item)) return;
    remove_from_pack(character, item);
    put_sentence_with_article("You drop ", item_name(item), " on the floor.\n", LIGHT_GREEN, LIGHT_CYAN);
}

// The area plays no part here, since the item can come only from the pack.
void drink_item(Area&, Character& character, const char* words) {
    consume_item(character, words, ITEM_DRINK, "You drink the ", "You can't drink that!\n");
}

void eat_item(Area&, Character& character, const char* words) {
    consume_item(character, words, ITEM_FOOD, "You eat the ", "You can't eat that!\n");
}

void arm_weapon(Character& character, const char* words) {
    // The weapon field is passed by reference, so equip() replaces it directly, and a refusal
    // leaves it untouched.
    equip(character, words, ITEM_WEAPON, character.weapon,
          {"You need you specify a weapon.\n", "You don't have that weapon.\n", "That is not a weapon.\n",
           "You arm yourself with "});
}

void wear_armor(Character& character, const char* words) {
    equip(character, words, ITEM_ARMOR, character.armor,
          {"You need you specify an armor.\n", "You don't have that armor.\n", "That is not a armor.\n",
           "You put on "});
}

void unarm_weapon(Character& character) {
    unequip(character, character.weapon, "You are not armed.\n", "You unarm your ");
}

void disrobe(Character& character) {
    unequip(character, character.armor, "You have no armor.\n", "You take off your ");
}

void show_items(const Character& character) {
    put_text("You have ", YELLOW);
    put_number(character.gold, WHITE);
    put_text(" gold coins. You are carrying ", YELLOW);
    // Each group stands for at least one occupied slot, so there can be no more groups than pack
    // slots.
    NameGroup groups[PACK_SLOTS];
    const int group_count = group_items(character.carried, PACK_SLOTS, groups);
    // An empty pack ends the sentence here, after the gold has been shown.
    if (group_count == 0) {
        put_text("no items.\n", YELLOW);
        return;
    }
    put_name_groups(groups, group_count, YELLOW, LIGHT_CYAN, YELLOW, true);
    put_text(".\n", YELLOW);
}

}  // namespace morvel
