// Recording stand-ins for the handlers the dispatcher calls, and the areas it finds them in.
#pragma once

#include <cstdint>
#include <string>

#include "world/world.h"

namespace morvel::testing {

// Every handler call, as "name(area,argument...)" lines; areas are written map:index.
extern std::string handler_log;
extern Area test_maps[MAP_COUNT][AREAS_PER_MAP];

// What the stand-in move reports: its result and the destination it sets.
struct MoveOutcome {
    int result = 1;
    uint8_t map = 0;
    uint8_t area = 0;
};
extern MoveOutcome move_outcome;

void reset_handlers();

}  // namespace morvel::testing
