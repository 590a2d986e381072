// The room view, the exit list, movement through an exit, Look at a thing, and Help.
#include "explore/explore.h"

#include "commands/commands.h"
#include "console/console.h"
#include "shell/shell.h"
#include "world/world.h"

namespace morvel {

const char* const EXIT_NAMES[10] = {"u", "sw", "s", "se", "w", "d", "e", "nw", "n", "ne"};

namespace {

const Monster no_monster{};

// The kind of a monster present; a kind outside the table reads as a kind without texts.
const Monster& kind_of(const MonsterInstance& monster) {
    if (monster.kind < 0 || monster.kind >= MONSTER_COUNT) return no_monster;
    return monster_kinds[monster.kind];
}

int show_persons(const Area& area) {
    if (area.type >= AREA_ARENA) return 0;
    int shown = 0;
    for (uint8_t person : area.persons) {
        if (person == 0) break;
        if (shown > 0) put_text(", and ", 2);
        put_text(text_or_empty(persons[person].name), 10);
        ++shown;
    }
    if (shown > 0) put_text(" is here.\n", 2);
    return shown;
}

void show_monsters(const Area& area, int monster_count) {
    int keys[MONSTER_SLOTS];
    const char* names[MONSTER_SLOTS];
    for (int slot = 0; slot < monster_count; ++slot) {
        keys[slot] = area.monsters[slot]->kind;
        names[slot] = kind_of(*area.monsters[slot]).name;
    }
    NameGroup groups[MONSTER_SLOTS];
    const int group_count = group_by_key(keys, names, monster_count, groups);
    put_text(groups[0].count > 1 ? "There are " : "There is ", 4);
    put_name_groups(groups, group_count, 4, 12, 12, false);
    put_text(" here.\n", 4);
}

void show_floor(const Area& area) {
    int keys[FLOOR_SLOTS];
    const char* names[FLOOR_SLOTS];
    int count = 0;
    while (count < FLOOR_SLOTS && area.floor_items[count] != 0) {
        keys[count] = area.floor_items[count];
        names[count] = item_types[area.floor_items[count]].name;
        ++count;
    }
    if (count == 0) {
        put_text("There is nothing on the floor.\n", 11);
        return;
    }
    NameGroup groups[FLOOR_SLOTS];
    const int group_count = group_by_key(keys, names, count, groups);
    put_text("There is ", 3);
    put_name_groups(groups, group_count, 3, 11, 11, true);
    put_text(" on the floor.\n", 3);
}

int monsters_present(const Area& area) {
    int count = 0;
    while (count < MONSTER_SLOTS && area.monsters[count] != nullptr) ++count;
    return count;
}

}  // namespace

void show_room(const Area& area, uint8_t options) {
    put_text("You're ", 14);
    put_text(text_or_empty(area.name), 14);
    new_line();
    const int persons_shown = show_persons(area);
    const int monster_count = monsters_present(area);
    if (persons_shown == 0 && monster_count == 0) {
        put_text("There is nobody here.\n", 12);
    } else if (monster_count > 0) {
        show_monsters(area, monster_count);
    }
    show_floor(area);
    if ((options & OPTION_LONG_DESCRIPTIONS) != 0) show_long_description(area);
}

void show_long_description(const Area& area) {
    put_text(text_or_empty(area.description), 15);
    new_line();
    if (area.type > AREA_ARENA && area.index_list != nullptr) {
        put_text(area.index_list, 15);
        new_line();
    }
}

void show_exits(const Area& area) {
    put_text("Exits: ", 7);
    int listed = 0;
    for (int slot = 0; slot < EXIT_SLOTS; ++slot) {
        const int16_t state = area.exits[slot].state;
        if (state <= EXIT_NONE || state >= EXIT_LISTED_LIMIT) continue;
        if (listed > 0) put_text(",", 7);
        put_text(EXIT_NAMES[slot], 7);
        ++listed;
    }
    if (listed == 0) put_text("none.", 7);
    new_line();
}

int move_through_exit(const Area& area, int slot, uint8_t& new_map, uint8_t& new_area, uint8_t options) {
    if (slot < 0 || slot >= EXIT_SLOTS) {
        put_text("There's no exit in that direction\n", 10);
        return 1;
    }
    const Exit& exit = area.exits[slot];
    if (exit.state == EXIT_NONE) {
        if (exit.text != nullptr) {
            put_text(exit.text, 10);
            new_line();
        } else {
            put_text("There's no exit in that direction\n", 10);
        }
        return 1;
    }
    if (exit.state != EXIT_OPEN) {
        put_text("There's no exit in that direction\n", 10);
        return 1;
    }
    if (exit.text != nullptr) {
        put_text(exit.text, 10);
        put_text("\n***\n", 7);
    }
    new_map = exit.map;
    new_area = exit.area;
    show_room(area_at(exit.map, exit.area), options);
    return 0;
}

int look_at(const Area& area, const Character& character, const char* words) {
    for (int slot = 0; slot < MONSTER_SLOTS && area.monsters[slot] != nullptr; ++slot) {
        const Monster& kind = kind_of(*area.monsters[slot]);
        if (matches_any_word(words, kind.name)) {
            put_text(text_or_empty(kind.description), 15);
            new_line();
            return 1;
        }
    }
    if (area.type < AREA_ARENA) {
        for (uint8_t person : area.persons) {
            if (person == 0) break;
            if (matches_any_word(words, persons[person].name)) {
                put_text(text_or_empty(persons[person].description), 15);
                new_line();
                return 1;
            }
        }
    }
    for (uint8_t item : character.carried) {
        if (item == 0) break;
        if (matches_any_word(words, item_types[item].name)) {
            put_text(text_or_empty(item_types[item].description), 15);
            new_line();
            return 1;
        }
    }
    put_not_seen(words, 10);
    return 0;
}

bool is_letter(char ch) { return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z'); }

int find_help_topic(const char* words) {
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
        if (topic == 0) {
            put_text("There's no help for that.\n", 9);
            put_text("***\n", 7);
        }
    }
    put_text(text_or_empty(help_topics[topic].keyword), 10);
    new_line();
    for (const char* p = text_or_empty(help_topics[topic].text); *p != '\0'; ++p) {
        put_char(*p, is_letter(*p) ? 15 : 11);
    }
    new_line();
}

}  // namespace morvel
