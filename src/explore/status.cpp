// The status displays: Equipment, Health, Experience and the whole sheet, Stats.
#include "explore/explore.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "console/console.h"
#include "shell/shell.h"
#include "world/world.h"

namespace morvel {

namespace {

const char* const HEALTH_WORDS[4] = {"Healthly", "Wounded", "Badly wounded", "Nearly dead"};
const int HEALTH_THRESHOLDS[4] = {90, 70, 40, 10};

struct ConditionWord {
    uint8_t bit;
    const char* word;
};
const ConditionWord CONDITION_WORDS[4] = {
    {1, "Thristy "}, {2, "Starving "}, {4, "Poisoned "}, {8, "Suffocating "}};

const char* const STAT_LABELS[STAT_COUNT] = {"\nIntellect:  ", "\nKnowlegde:  ", "\nPhysique:   ",
                                             "\nStrength:   ", "\nAgility:    ", "\nCharisma:   "};

void put_pair(int current, int maximum, uint8_t colour) {
    char text[16];
    std::snprintf(text, sizeof text, "%d/%d", current, maximum);
    put_text(text, colour);
}

void put_number(int value, uint8_t colour) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    put_text(text, colour);
}

// The health word: the band is how many thresholds the percentage lies below. Below 10 % and
// for a maximum that is not positive the last word stands.
const char* health_word(int16_t health, int16_t health_max) {
    if (health_max <= 0) return HEALTH_WORDS[3];
    const int32_t percent = int32_t{health} * 100 / health_max;
    int band = 0;
    for (int threshold : HEALTH_THRESHOLDS) {
        if (percent < threshold) ++band;
    }
    return HEALTH_WORDS[band < 4 ? band : 3];
}

}  // namespace

void show_equipment(const Character& character) {
    put_text("\nWeapon: ", 10);
    put_text(character.weapon != 0 ? text_or_empty(item_types[character.weapon].name) : "Hands", 15);
    put_text("\nArmor : ", 10);
    put_text(character.armor != 0 ? text_or_empty(item_types[character.armor].name) : "Cloth", 15);
    put_text("\nEncumberance: ", 10);
    put_pair(character.encumbrance, character.encumbrance_max, 15);
    new_line();
}

void show_health(const Character& character) {
    put_text("\nMagic:      ", 12);
    put_pair(character.magic, character.magic_max, 15);
    put_text("\nHealth:     ", 12);
    put_pair(character.health, character.health_max, 15);
    put_text("\nCondition:  ", 12);
    if (character.condition != 0) {
        for (const ConditionWord& condition : CONDITION_WORDS) {
            if ((character.condition & condition.bit) != 0) put_text(condition.word, 15);
        }
    } else {
        put_text(health_word(character.health, character.health_max), 15);
    }
    new_line();
}

void show_experience(const Character& character) {
    char text[24];
    std::snprintf(text, sizeof text, "%ld", static_cast<long>(character.experience));
    put_text("\nExperience: ", 13);
    put_text(text, 15);
    put_text("\nLevel:      ", 13);
    put_number(character.level, 15);
    new_line();
}

void show_stats(const Character& character) {
    if (character.health == 0) {
        put_text("\nYour dead.\n", 7);
        return;
    }
    const std::string name(character.name, strnlen(character.name, sizeof character.name));
    const int title = character.order * 5 + character.rank;
    put_text("\n\nName:       ", 14);
    put_text(name.c_str(), 15);
    put_text("\nRace:       ", 14);
    put_text(character.race < 6 ? RACE_NAMES[character.race] : "", 15);
    put_text("\nOrder:      ", 14);
    put_text(title < 6 * 5 ? ORDER_TITLES[title] : "", 15);
    show_experience(character);
    for (int stat = 0; stat < STAT_COUNT; ++stat) {
        put_text(STAT_LABELS[stat], 11);
        put_number(character.stats[stat], 15);
    }
    new_line();
    show_health(character);
    show_equipment(character);
}

}  // namespace morvel
