// Pieces shared by the town's own files: the keeper's answers and purses that never pass
// their 32-bit width.
#pragma once

#include <cstdint>

#include "console/console.h"
#include "explore/explore.h"
#include "world/world.h"

namespace morvel::town_detail {

// The area's first person, its keeper, answers in white; a place without one still answers.
inline void keeper_says(const Area& area, const char* text) { put_person_says(area.persons[0], text, WHITE); }

// Whether the purse takes the amount whole: coins that would not fit are refused, never lost.
inline bool room_for(uint32_t purse, uint64_t amount) { return amount <= UINT32_MAX - purse; }

// The refusal when the coins would not fit into the gold carried.
inline constexpr const char* PURSE_FULL_TEXT = "You can't carry that much gold!\n";

}  // namespace morvel::town_detail
