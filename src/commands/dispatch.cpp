// The turn dispatcher: carries out one parsed command in the area where the character stands.
#include "character/character.h"
#include "combat/combat.h"
#include "commands/commands.h"
#include "console/console.h"
#include "explore/explore.h"
#include "town/town.h"
#include "world/world.h"

namespace morvel {

namespace {

// Direction codes 1 to 10 name the exit slots; Up (10) is slot 0.
int exit_slot(uint8_t direction) { return direction == CMD_UP ? 0 : direction; }

bool is_direction(uint8_t code) { return code >= 1 && code <= CMD_UP; }

void not_understood() { put_text("I don't understand.\n", YELLOW); }

void move(const Area& area, Character& character, uint8_t direction) {
    uint8_t new_map = character.map;
    uint8_t new_area = character.area;
    if (move_through_exit(area, exit_slot(direction), new_map, new_area, character.options) == WAY_OPEN) {
        character.map = new_map;
        character.area = new_area;
    }
}

void look(const ParsedCommand& command, const Area& area, const Character& character) {
    if (command.word_count == 1) {
        show_long_description(area);
    } else if (is_direction(command.direction)) {
        int slot = exit_slot(command.direction);
        put_text("You're looking ", LIGHT_GREEN);
        put_text(DIRECTIONS[slot].name, LIGHT_GREEN);
        put_text(".\n***\n", LIGHT_GREY);
        uint8_t seen_map = 0;
        uint8_t seen_area = 0;
        move_through_exit(area, slot, seen_map, seen_area, 0);
    } else {
        look_at(area, character, command.argument);
    }
}

// Buy means whatever the place sells: wares, training, the temple, the tavern, a ride.
void buy_here(Area& area, Character& character, const char* argument) {
    switch (area.type) {
        case AREA_SHOP: buy(area, character, argument); break;
        case AREA_TRAINING: train(area, character, argument); break;
        case AREA_TEMPLE: serve_temple(area, character, argument); break;
        case AREA_TAVERN: serve_tavern(area, character, argument); break;
        case AREA_RIDES: ride(area, character, argument); break;
        default: not_understood(); break;
    }
}

}  // namespace

void dispatch(const ParsedCommand& command, Character& character) {
    Area& area = area_at(character.map, character.area);
    const char* argument = command.argument;
    bool vault = area.type == AREA_VAULT;
    if (is_direction(command.code)) {
        move(area, character, command.code);
        return;
    }
    switch (command.code) {
        case CMD_SHOW_ROOM: show_room(area, character.options); break;
        case CMD_LOOK: look(command, area, character); break;
        case CMD_ATTACK: attack(area, character, argument, ATTACK_SINGLE); break;
        case CMD_AUTOATTACK: attack(area, character, argument, ATTACK_FULL_CYCLE); break;
        case CMD_GET: get_item(area, character, argument); break;
        case CMD_DROP: drop_item(area, character, argument); break;
        case CMD_DRINK: drink_item(area, character, argument); break;
        case CMD_EAT: eat_item(area, character, argument); break;
        case CMD_ARM: arm_weapon(character, argument); break;
        case CMD_WEAR: wear_armor(character, argument); break;
        case CMD_UNARM: unarm_weapon(character); break;
        case CMD_DISROBE: disrobe(character); break;
        case CMD_HELP: show_help(argument); break;
        case CMD_EXITS: show_exits(area); break;
        case CMD_EXPERIENCE: show_experience(character); break;
        case CMD_HEALTH: show_health(character); break;
        case CMD_STATS: show_stats(character); break;
        case CMD_ITEMS: show_items(character); break;
        case CMD_EQUIPMENT: show_equipment(character); break;
        case CMD_SHORT:
            put_text("Room descriptions will now be short.\n", LIGHT_GREEN);
            character.options = 0;
            break;
        case CMD_LONG:
            put_text("Room descriptions will now be long.\n", LIGHT_GREEN);
            character.options |= OPTION_LONG_DESCRIPTIONS;
            break;
        case CMD_TALK: talk(area, character, argument); break;
        case CMD_LIST:
            if (area.type == AREA_SHOP && command.word_count <= 1)
                list_stock(area);
            else
                not_understood();
            break;
        case CMD_BUY: buy_here(area, character, argument); break;
        case CMD_SELL:
            if (area.type == AREA_SHOP)
                sell(area, character, argument);
            else
                not_understood();
            break;
        case CMD_BALANCE:
            if (vault)
                show_balance(character);
            else
                not_understood();
            break;
        case CMD_DEPOSIT:
            if (vault)
                deposit(character, argument);
            else
                not_understood();
            break;
        case CMD_WITHDRAW:
            if (vault)
                withdraw(character, argument);
            else
                not_understood();
            break;
        case CMD_CHALLENGE:
            if (area.type == AREA_ARENA)
                challenge(area, character, argument);
            else
                not_understood();
            break;
        default: not_understood(); break;
    }
}

void dispatch_command(Character& character) { dispatch(parsed_command, character); }

}  // namespace morvel
