// The turn dispatcher: carries out one parsed command in the area where the character stands.
#include "character/character.h"
#include "commands/commands.h"
#include "console/console.h"
#include "explore/explore.h"
#include "world/world.h"

namespace morvel {

namespace {

void move(const Area& area, Character& character, uint8_t direction) {
    uint8_t new_map = character.map;
    uint8_t new_area = character.area;
    if (move_through_exit(area, exit_slot(direction), new_map, new_area, character.options) == WAY_OPEN) {
        character.map = new_map;
        character.area = new_area;
    }
}

}  // namespace

// A direction word moves; a command runs the handler of its place; everything else, and a
// command where it does not work, is not understood.
void dispatch(const ParsedCommand& command, Character& character) {
    Area& area = area_at(character.map, character.area);
    if (is_direction(command.code)) {
        move(area, character, command.code);
        return;
    }
    CommandHandler handler = command_handler(command, area.type);
    if (handler == nullptr) {
        put_text("I don't understand.\n", YELLOW);
        return;
    }
    handler(Turn{command, area, character});
}

void dispatch_command(Character& character) { dispatch(parsed_command, character); }

}  // namespace morvel
