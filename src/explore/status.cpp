// The status displays: Equipment, Health, Experience and the whole sheet, Stats.
#include <cstring>
#include <string>

#include "character/character.h"
#include "console/console.h"
#include "explore/explore.h"
#include "world/world.h"

namespace morvel {

namespace {

// Prints a character's state as labelled lines and changes nothing in the character. Equipment,
// health and experience can each be shown alone, and show_stats calls the same three functions for
// the full sheet, so a change to one of them shows in both places. Labels carry their own leading
// line break and padding, which is what lines up the values, and each display ends with new_line.
const char* const HEALTH_WORDS[4] = {"Healthly", "Wounded", "Badly wounded", "Nearly dead"};
// The limits run alongside the health words: staying at or above a limit keeps the character out
// of the next, worse band.
const int HEALTH_THRESHOLDS[4] = {90, 70, 40, 10};

struct ConditionWord {
    uint8_t bit;
    const char* word;
};
// Each word ends in a blank because several can be printed in a row: condition 5 has bits 1 and 4
// set and gives the first and third words.
const ConditionWord CONDITION_WORDS[4] = {{1, "Thristy "}, {2, "Starving "}, {4, "Poisoned "}, {8, "Suffocating "}};

// The order has to match character.stats, since show_stats uses one index for both.
const char* const STAT_LABELS[STAT_COUNT] = {"\nIntellect:  ", "\nKnowlegde:  ", "\nPhysique:   ",
                                             "\nStrength:   ", "\nAgility:    ", "\nCharisma:   "};

void put_pair(int current, int maximum, uint8_t colour) {
    put_number(current, colour);
    put_text("/", colour);
    put_number(maximum, colour);
}

// The health word: the band is how many thresholds the percentage lies below. Below 10 % and
// for a maximum that is not positive the last word stands.
const char* health_word(int16_t health, int16_t health_max) {
    if (health_max <= 0) return HEALTH_WORDS[3];
    // Widening to 32 bits comes before the multiplication; even 32767 * 100 fits. The division
    // drops the fraction, so 179 of 200 gives 89 and already counts as below 90.
    const int32_t percent = int32_t{health} * 100 / health_max;
    int band = 0;
    for (int threshold : HEALTH_THRESHOLDS) {
        if (percent < threshold) ++band;
    }
    // 65 percent lies below 90 and 70, which gives band 2. 5 percent lies below all four limits
    // and gives band 4, one past the table, so it is brought back to 3.
    return HEALTH_WORDS[band < 4 ? band : 3];
}

}  // namespace

void show_equipment(const Character& character) {
    put_text("\nWeapon: ", LIGHT_GREEN);
    // Slot value 0 means no weapon is held and must not be looked up as an item; the armor below
    // follows the same rule.
    put_text(character.weapon != 0 ? text_or_empty(item_types[character.weapon].name) : "Hands", WHITE);
    put_text("\nArmor : ", LIGHT_GREEN);
    put_text(character.armor != 0 ? text_or_empty(item_types[character.armor].name) : "Cloth", WHITE);
    put_text("\nEncumberance: ", LIGHT_GREEN);
    put_pair(character.encumbrance, character.encumbrance_max, WHITE);
    new_line();
}

void show_health(const Character& character) {
    put_text("\nMagic:      ", LIGHT_RED);
    put_pair(character.magic, character.magic_max, WHITE);
    put_text("\nHealth:     ", LIGHT_RED);
    put_pair(character.health, character.health_max, WHITE);
    put_text("\nCondition:  ", LIGHT_RED);
    // A condition takes the place of the health word: a character at full health who is poisoned
    // sees only the condition. The word derived from the percentage appears only when no bit is
    // set.
    if (character.condition != 0) {
        for (const ConditionWord& condition : CONDITION_WORDS) {
            if ((character.condition & condition.bit) != 0) put_text(condition.word, WHITE);
        }
    } else {
        put_text(health_word(character.health, character.health_max), WHITE);
    }
    new_line();
}

void show_experience(const Character& character) {
    put_text("\nExperience: ", LIGHT_MAGENTA);
    put_number(character.experience, WHITE);
    put_text("\nLevel:      ", LIGHT_MAGENTA);
    put_number(character.level, WHITE);
    new_line();
}

void show_stats(const Character& character) {
    // At zero health the sheet ends here. The single displays make no such test and still print
    // their values when called on their own.
    if (character.health == 0) {
        put_text("\nYour dead.\n", LIGHT_GREY);
        return;
    }
    // strnlen stops at the size of the field, so a name that fills it without a terminator is
    // still read within bounds; the string then supplies the terminator put_text needs.
    const std::string name(character.name, strnlen(character.name, sizeof character.name));
    // The titles lie in one flat table, order by order with RANK_COUNT entries each: order 2, rank
    // 1 reads entry 2 * RANK_COUNT + 1. An index past the end prints an empty title.
    const int title = character.order * RANK_COUNT + character.rank;
    put_text("\n\nName:       ", YELLOW);
    put_text(name.c_str(), WHITE);
    put_text("\nRace:       ", YELLOW);
    put_text(character.race < RACE_COUNT ? RACE_NAMES[character.race] : "", WHITE);
    put_text("\nOrder:      ", YELLOW);
    put_text(title < ORDER_COUNT * RANK_COUNT ? ORDER_TITLES[title] : "", WHITE);
    show_experience(character);
    for (int stat = 0; stat < STAT_COUNT; ++stat) {
        put_text(STAT_LABELS[stat], LIGHT_CYAN);
        put_number(character.stats[stat], WHITE);
    }
    new_line();
    show_health(character);
    show_equipment(character);
}

}  // namespace morvel
