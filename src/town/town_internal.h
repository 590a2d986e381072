// Pieces shared by the town's own files: empty arguments, item names, the keeper's answers and
// purses that never pass their 32-bit width.
#pragma once

#include <cstdint>
#include <cstdio>

#include "console/console.h"
#include "explore/explore.h"
#include "world/world.h"

namespace morvel::town_detail {

inline bool is_empty(const char* text) { return text == nullptr || text[0] == '\0'; }

inline const char* item_name(uint8_t item) { return text_or_empty(item_types[item].name); }

// The area's first person, its keeper, answers in white; a place without one still answers.
inline void keeper_says(const Area& area, const char* text) { put_person_says(area.persons[0], text, WHITE); }

// Whether the purse takes the amount whole: coins that would not fit are refused, never lost.
inline bool room_for(uint32_t purse, uint64_t amount) { return amount <= UINT32_MAX - purse; }

// The refusal when the coins would not fit into the gold carried.
inline constexpr const char* PURSE_FULL_TEXT = "You can't carry that much gold!\n";

// A number of coins as an unsigned decimal.
inline void put_unsigned(uint32_t value, uint8_t colour) {
    char number[12];
    std::snprintf(number, sizeof number, "%lu", static_cast<unsigned long>(value));
    put_text(number, colour);
}

}  // namespace morvel::town_detail
