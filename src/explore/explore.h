// Exploration and belongings: the sentence-building message operations, the room view, exits,
// movement, Look and Help, the carried items and item commands, and the status displays.
#pragma once

#include <cstdint>

namespace morvel {

struct Area;
struct Character;

// Message operations.
extern const char* const NUMBER_WORDS[9];  // "two" .. "ten", by count - 2
// A character with its lower-case bit (0x20) set: capitals become small, the rest stay.
char lowered(char ch);
// The name with its first character lowered (one put_char) and the rest (one put_text);
// nothing for an empty or absent name.
void put_name_lowered(const char* name, uint8_t colour);
void put_article(char letter, uint8_t colour);
void put_article_and_name(const char* name, uint8_t colour);
void put_sentence_with_article(const char* before, const char* name, const char* after, uint8_t text_colour,
                               uint8_t name_colour);
void put_sentence(const char* before, const char* name, const char* after, uint8_t text_colour, uint8_t name_colour);
void put_not_seen(const char* name, uint8_t colour);
void put_person_says(uint8_t person, const char* text, uint8_t colour);
void put_person_text(uint8_t person, const char* text, uint8_t colour);

// Like things listed together (the room view, Items): one group per kind, in the order of the
// slot where the kind first occurs, counting every slot of that kind.
struct NameGroup {
    int key = 0;
    const char* name = nullptr;
    int count = 0;
};
constexpr int MAX_GROUPED = 10;
// Groups the n keys (n at most MAX_GROUPED) with their names; returns the number of groups.
int group_by_key(const int keys[], const char* const names[], int n, NameGroup groups[]);
// Groups the items of n slots (empty ones skipped) by kind, with their names.
int group_items(const uint8_t slots[], int n, NameGroup groups[]);
// "a rat", "two rats", ", " between groups and "and " before the last one. The article or number
// word and the name are in name_colour, the separators in text_colour and the space after a
// number word in space_colour; lower sets the name's first letter small.
void put_name_groups(const NameGroup groups[], int n, uint8_t text_colour, uint8_t name_colour, uint8_t space_colour,
                     bool lower);

// Room view, exits, movement, look and help.
extern const char* const EXIT_NAMES[10];
void show_room(const Area& area, uint8_t options);
void show_long_description(const Area& area);
void show_exits(const Area& area);
// WAY_OPEN when the way is open (new_map / new_area set), WAY_SHUT when it is not (and why is said).
enum WayResult : int { WAY_OPEN = 0, WAY_SHUT = 1 };
WayResult move_through_exit(const Area& area, int slot, uint8_t& new_map, uint8_t& new_area, uint8_t options);
// True when something matched the words and was described.
bool look_at(const Area& area, const Character& character, const char* words);
void show_help(const char* words);
int find_help_topic(const char* words);

// Item operations. remove_from_pack returns the item, 0 when not carried; find_in_pack 0 when
// nothing matched; carried_item the item the words name, or 0 after saying that none was named
// or that it is not carried.
bool put_on_floor(Area& area, uint8_t item);
bool add_to_pack(Character& character, uint8_t item);
uint8_t remove_from_pack(Character& character, uint8_t item);
uint8_t find_in_pack(const Character& character, const char* words);
uint8_t carried_item(const Character& character, const char* words);

// Item commands.
void get_item(Area& area, Character& character, const char* words);
void drop_item(Area& area, Character& character, const char* words);
void drink_item(Area& area, Character& character, const char* words);
void eat_item(Area& area, Character& character, const char* words);
void arm_weapon(Character& character, const char* words);
void wear_armor(Character& character, const char* words);
void unarm_weapon(Character& character);
void disrobe(Character& character);
void show_items(const Character& character);

// Status displays.
void show_equipment(const Character& character);
void show_health(const Character& character);
void show_experience(const Character& character);
void show_stats(const Character& character);

}  // namespace morvel
