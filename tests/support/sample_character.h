// A character for tests that save, load and play: a Dwarf Fighter at the gate of the test worlds
// (area 1 of map 0), and its 108 bytes as a character file holds them.
#pragma once

#include <cstring>
#include <vector>

#include "character/character.h"

namespace morvel::testing {

inline Character sample_character(const char* name, uint8_t options = 0) {
    Character c;
    std::strncpy(c.name, name, 8);
    c.race = 3;
    c.level = 1;
    c.gold = 500;
    c.stats[STAT_STRENGTH] = 25;
    c.health_max = 39;
    c.health = 39;
    c.weapon = 1;
    c.armor = 30;
    c.area = 1;
    c.options = options;
    c.attacks_left = 2;
    c.attacks_per_cycle = 2;
    return c;
}

inline std::vector<uint8_t> record_bytes(const Character& c) {
    std::vector<uint8_t> bytes(CHARACTER_SIZE);
    character_to_bytes(c, bytes.data());
    return bytes;
}

}  // namespace morvel::testing
