// The room view, the exit list, movement through an exit, Look at a thing, and Help.
#include "character/character.h"
#include "console/console.h"
#include "explore/explore.h"
#include "words/words.h"
#include "world/world.h"

namespace morvel {

namespace {

// Prints what a player sees of an area and handles the commands that depend on it. show_room runs
// in a fixed order: area name, persons, monsters, floor and, if the option is set, the long
// description. move_through_exit ends in show_room for the area it leads to, and hands the new
// position back through its reference parameters instead of storing it. Looking and help search by
// the player's words and take the first match. The slot arrays are read as packed lists, so a zero
// or null slot ends the reading.
const Monster no_monster{};

// The kind of a monster present; a kind outside the table reads as a kind without texts.
const Monster& kind_of(const MonsterInstance& monster) {
    // The kind is used as an index, so both ends are checked before the table is read. The empty
    // Monster has static lifetime, which keeps the returned reference valid.
    if (monster.kind < 0 || monster.kind >= MONSTER_COUNT) return no_monster;
    return monster_kinds[monster.kind];
}

int show_persons(const Area& area) {
    // From AREA_ARENA upwards the persons slots are not read at all; look_at applies the same
    // limit, so a person who is not shown cannot be looked at either.
    if (area.type >= AREA_ARENA) return 0;
    int shown = 0;
    for (uint8_t person : area.persons) {
        if (person == 0) break;
        if (shown > 0) put_text(", and ", GREEN);
        put_text(text_or_empty(persons[person].name), LIGHT_GREEN);
        ++shown;
    }
    if (shown > 0) put_text(" is here.\n", GREEN);
    return shown;
}

// Needs at least one monster, because groups[0] is read without a check; show_room calls it only
// when monster_count is above 0. The first monster_count slots must be non-null, which
// monsters_present guarantees.
void show_monsters(const Area& area, int monster_count) {
    int keys[MONSTER_SLOTS];
    const char* names[MONSTER_SLOTS];
    for (int slot = 0; slot < monster_count; ++slot) {
        // Grouping goes by kind and not by name, so two kinds that share a name are still listed
        // apart.
        keys[slot] = area.monsters[slot]->kind;
        names[slot] = kind_of(*area.monsters[slot]).name;
    }
    NameGroup groups[MONSTER_SLOTS];
    const int group_count = group_by_key(keys, names, monster_count, groups);
    // The verb follows the first group alone: two orcs and then a troll give "There are two orcs,
    // and a troll here."
    put_text(groups[0].count > 1 ? "There are " : "There is ", RED);
    put_name_groups(groups, group_count, RED, LIGHT_RED, LIGHT_RED, false);
    put_text(" here.\n", RED);
}

void show_floor(const Area& area) {
    // The floor is packed: what lies after an empty slot is not seen.
    const int free_slot = first_free_slot(area.floor_items, FLOOR_SLOTS);
    NameGroup groups[FLOOR_SLOTS];
    // A negative free slot means the floor is full, so the whole array is grouped; otherwise
    // grouping stops just before the first free slot.
    const int group_count = group_items(area.floor_items, free_slot < 0 ? FLOOR_SLOTS : free_slot, groups);
    if (group_count == 0) {
        put_text("There is nothing on the floor.\n", LIGHT_CYAN);
        return;
    }
    put_text("There is ", CYAN);
    put_name_groups(groups, group_count, CYAN, LIGHT_CYAN, LIGHT_CYAN, true);
    put_text(" on the floor.\n", CYAN);
}

int monsters_present(const Area& area) {
    int count = 0;
    while (count < MONSTER_SLOTS && area.monsters[count] != nullptr) ++count;
    return count;
}

}  // namespace

void show_room(const Area& area, uint8_t options) {
    put_text("You're ", YELLOW);
    put_text(text_or_empty(area.name), YELLOW);
    new_line();
    const int persons_shown = show_persons(area);
    const int monster_count = monsters_present(area);
    // The line about nobody needs both counts to be zero. With persons but no monsters nothing
    // more is printed here, as show_persons has already written its sentence.
    if (persons_shown == 0 && monster_count == 0) {
        put_text("There is nobody here.\n", LIGHT_RED);
    } else if (monster_count > 0) {
        show_monsters(area, monster_count);
    }
    show_floor(area);
    if ((options & OPTION_LONG_DESCRIPTIONS) != 0) show_long_description(area);
}

void show_long_description(const Area& area) {
    put_text(text_or_empty(area.description), WHITE);
    new_line();
    if (area.type > AREA_ARENA && area.index_list != nullptr) {
        put_text(area.index_list, WHITE);
        new_line();
    }
}

void show_exits(const Area& area) {
    put_text("Exits: ", LIGHT_GREY);
    int listed = 0;
    for (int slot = 0; slot < EXIT_SLOTS; ++slot) {
        const int16_t state = area.exits[slot].state;
        // States outside the open range between EXIT_NONE and EXIT_LISTED_LIMIT are left out. This
        // test is separate from the one in move_through_exit, which lets the player pass only on
        // EXIT_OPEN, so a change to the states has to be checked against both.
        if (state <= EXIT_NONE || state >= EXIT_LISTED_LIMIT) continue;
        if (listed > 0) put_text(",", LIGHT_GREY);
        put_text(DIRECTIONS[slot].short_name, LIGHT_GREY);
        ++listed;
    }
    if (listed == 0) put_text("none.", LIGHT_GREY);
    new_line();
}

// new_map and new_area are written only when WAY_OPEN is returned; on WAY_SHUT they keep the
// caller's values. The player's position is not changed here, so the caller has to take it over
// from them.
WayResult move_through_exit(const Area& area, int slot, uint8_t& new_map, uint8_t& new_area, uint8_t options) {
    if (slot < 0 || slot >= EXIT_SLOTS) {
        put_text("There's no exit in that direction\n", LIGHT_GREEN);
        return WAY_SHUT;
    }
    const Exit& exit = area.exits[slot];
    if (exit.state == EXIT_NONE) {
        // A missing exit may carry its own text, which then replaces the standard refusal.
        if (exit.text != nullptr) {
            put_text(exit.text, LIGHT_GREEN);
            new_line();
        } else {
            put_text("There's no exit in that direction\n", LIGHT_GREEN);
        }
        return WAY_SHUT;
    }
    // For the remaining states that are not open the standard refusal is printed, and exit.text is
    // not shown even if there is one.
    if (exit.state != EXIT_OPEN) {
        put_text("There's no exit in that direction\n", LIGHT_GREEN);
        return WAY_SHUT;
    }
    // On an open exit the text is told before the new room is shown, with a line of stars between
    // the two.
    if (exit.text != nullptr) {
        put_text(exit.text, LIGHT_GREEN);
        put_text("\n***\n", LIGHT_GREY);
    }
    new_map = exit.map;
    new_area = exit.area;
    show_room(area_at(exit.map, exit.area), options);
    return WAY_OPEN;
}

// Monsters come first, then persons, then carried items, and the first match ends the search, so a
// monster hides a carried item that matches the same words. Items on the floor are not searched.
// The result tells whether something was described.
bool look_at(const Area& area, const Character& character, const char* words) {
    for (int slot = 0; slot < MONSTER_SLOTS && area.monsters[slot] != nullptr; ++slot) {
        const Monster& kind = kind_of(*area.monsters[slot]);
        if (matches_any_word(words, kind.name)) {
            put_text(text_or_empty(kind.description), WHITE);
            new_line();
            return true;
        }
    }
    if (area.type < AREA_ARENA) {
        for (uint8_t person : area.persons) {
            if (person == 0) break;
            if (matches_any_word(words, persons[person].name)) {
                put_text(text_or_empty(persons[person].description), WHITE);
                new_line();
                return true;
            }
        }
    }
    for (uint8_t item : character.carried) {
        if (item == 0) break;
        if (matches_any_word(words, item_types[item].name)) {
            put_text(text_or_empty(item_types[item].description), WHITE);
            new_line();
            return true;
        }
    }
    put_not_seen(words, LIGHT_GREEN);
    return false;
}

int find_help_topic(const char* words) {
    // Topic 0 is kept out of the search because 0 is also the answer for no match. The loop
    // includes last, so with a count of 5 it tries topics 1 to 5, and the cap bounds the index if
    // the count is larger than MAX_HELP_TOPICS.
    const int last = help_topic_count < MAX_HELP_TOPICS ? help_topic_count : MAX_HELP_TOPICS;
    for (int topic = 1; topic <= last; ++topic) {
        if (starts_with(words, help_topics[topic].keyword)) return topic;
    }
    return 0;
}

void show_help(const char* words) {
    int topic = 0;
    if (words != nullptr && words[0] != '\0') {
        topic = find_help_topic(words);
        // Unknown words do not end the function: after the notice topic stays 0, and that entry is
        // printed just as it is for a call without words.
        if (topic == 0) {
            put_text("There's no help for that.\n", LIGHT_BLUE);
            put_text("***\n", LIGHT_GREY);
        }
    }
    put_text(text_or_empty(help_topics[topic].keyword), LIGHT_GREEN);
    new_line();
    for (const char* p = text_or_empty(help_topics[topic].text); *p != '\0'; ++p) {
        // The colour is chosen for each character, so digits, punctuation and blanks stand out
        // from the letters without any marks in the text.
        put_char(*p, is_ascii_letter(*p) ? WHITE : LIGHT_CYAN);
    }
    new_line();
}

}  // namespace morvel
