// One fresh start for a test or a fuzz run: the state a game keeps between calls, back to the
// state of a program that has just started.
#pragma once

#include "commands/commands.h"
#include "console/console.h"
#include "world/world.h"

namespace morvel::testing {

// The world's tables emptied (monsters and texts freed) with no cap on their storage, the
// random source at its initial state, no parsed command and no quit action.
inline void reset_game_state() {
    reset_world();
    set_world_storage_limit(0);
    random_state = 0;
    parsed_command = ParsedCommand{};
    set_quit_action(nullptr);
}

}  // namespace morvel::testing
