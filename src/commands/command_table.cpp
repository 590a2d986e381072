// The table of commands: each command's code, words, the places where it works and its handler.
#include <iterator>

#include "character/character.h"
#include "combat/combat.h"
#include "commands/commands.h"
#include "console/console.h"
#include "explore/explore.h"
#include "town/town.h"
#include "world/world.h"

namespace morvel {

namespace {

// Look alone describes the area, Look at a direction shows the way there without going, and
// Look at anything else looks at the thing named.
void on_look(const Turn& t) {
    const ParsedCommand& command = t.command;
    if (command.word_count == 1) {
        show_long_description(t.area);
    } else if (is_direction(command.direction)) {
        // Up has direction code 10 and becomes slot 0; codes 1 to 9 are their own slot numbers.
        int slot = exit_slot(command.direction);
        put_text("You're looking ", LIGHT_GREEN);
        put_text(DIRECTIONS[slot].name, LIGHT_GREEN);
        put_text(".\n***\n", LIGHT_GREY);
        // Throwaway targets for move_through_exit. The dispatcher's move copies such values into
        // the character when the way is open; here they and the result are dropped, so the
        // character stays in place.
        uint8_t seen_map = 0;
        uint8_t seen_area = 0;
        move_through_exit(t.area, slot, seen_map, seen_area, 0);
    } else {
        // The parser sets a direction for two-word lines only, so "look up there" arrives here
        // with the argument "up there".
        look_at(t.area, t.character, command.argument);
    }
}

void on_short(const Turn& t) {
    put_text("Room descriptions will now be short.\n", LIGHT_GREEN);
    // Clears the whole options field, while on_long sets a single bit and keeps the rest. A
    // further option bit stored there would be lost on Short.
    t.character.options = 0;
}

void on_long(const Turn& t) {
    put_text("Room descriptions will now be long.\n", LIGHT_GREEN);
    t.character.options |= OPTION_LONG_DESCRIPTIONS;
}

// From here on the handlers only unpack the Turn, giving functions of different signatures the one
// CommandHandler type that the table stores.
void on_show_room(const Turn& t) { show_room(t.area, t.character.options); }
// Attack and AutoAttack differ only in the mode passed on. The target is the argument text, even
// where the parser has also recognised it as a direction.
void on_attack(const Turn& t) { attack(t.area, t.character, t.command.argument, ATTACK_SINGLE); }
void on_autoattack(const Turn& t) { attack(t.area, t.character, t.command.argument, ATTACK_FULL_CYCLE); }
void on_get(const Turn& t) { get_item(t.area, t.character, t.command.argument); }
void on_drop(const Turn& t) { drop_item(t.area, t.character, t.command.argument); }
void on_drink(const Turn& t) { drink_item(t.area, t.character, t.command.argument); }
void on_eat(const Turn& t) { eat_item(t.area, t.character, t.command.argument); }
void on_arm(const Turn& t) { arm_weapon(t.character, t.command.argument); }
void on_wear(const Turn& t) { wear_armor(t.character, t.command.argument); }
void on_unarm(const Turn& t) { unarm_weapon(t.character); }
void on_disrobe(const Turn& t) { disrobe(t.character); }
// With no word after the command the argument is an empty string, not null, because the parser
// zeroes it for each line.
void on_help(const Turn& t) { show_help(t.command.argument); }
void on_exits(const Turn& t) { show_exits(t.area); }
void on_experience(const Turn& t) { show_experience(t.character); }
void on_health(const Turn& t) { show_health(t.character); }
void on_stats(const Turn& t) { show_stats(t.character); }
void on_items(const Turn& t) { show_items(t.character); }
void on_equipment(const Turn& t) { show_equipment(t.character); }
void on_talk(const Turn& t) { talk(t.area, t.character, t.command.argument); }
void on_list(const Turn& t) { list_stock(t.area); }
void on_buy(const Turn& t) { buy(t.area, t.character, t.command.argument); }
// This handler and those for the temple, the tavern and rides have no command word of their own:
// they are reached through the places of the Buy row.
void on_train(const Turn& t) { train(t.area, t.character, t.command.argument); }
void on_temple(const Turn& t) { serve_temple(t.area, t.character, t.command.argument); }
void on_tavern(const Turn& t) { serve_tavern(t.area, t.character, t.command.argument); }
void on_ride(const Turn& t) { ride(t.area, t.character, t.command.argument); }
void on_sell(const Turn& t) { sell(t.area, t.character, t.command.argument); }
// The three vault handlers pass on no area. The match on AREA_VAULT in command_handler comes
// before the call and ties them to their place.
void on_balance(const Turn& t) { show_balance(t.character); }
void on_deposit(const Turn& t) { deposit(t.character, t.command.argument); }
void on_withdraw(const Turn& t) { withdraw(t.character, t.command.argument); }
void on_challenge(const Turn& t) { challenge(t.area, t.character, t.command.argument); }

// Give, Use, Throw, Pull and Push are recognised words with no places: nothing happens.
const CommandRow COMMANDS[] = {
    {CMD_SHOW_ROOM, {}, {{ANY_AREA, on_show_room}}},  // the empty line
    {CMD_LOOK, {"L", "Look"}, {{ANY_AREA, on_look}}},
    {CMD_ATTACK, {"A", "ATTACK"}, {{ANY_AREA, on_attack}}},
    {CMD_AUTOATTACK, {"AA", "AUTOATTACK"}, {{ANY_AREA, on_autoattack}}},
    {CMD_GIVE, {"Gi", "Give"}, {}},
    {CMD_GET, {"G", "Get"}, {{ANY_AREA, on_get}}},
    {CMD_DROP, {"D", "Drop"}, {{ANY_AREA, on_drop}}},
    {CMD_DRINK, {"Dr", "Drink"}, {{ANY_AREA, on_drink}}},
    {CMD_EAT, {"Eat"}, {{ANY_AREA, on_eat}}},
    {CMD_USE, {"U", "Use"}, {}},
    {CMD_THROW, {"T", "Throw"}, {}},
    {CMD_ARM, {"Arm"}, {{ANY_AREA, on_arm}}},
    {CMD_WEAR, {"Wear"}, {{ANY_AREA, on_wear}}},
    {CMD_UNARM, {"Un", "Unarm"}, {{ANY_AREA, on_unarm}}},
    {CMD_DISROBE, {"Dis", "Disrobe"}, {{ANY_AREA, on_disrobe}}},
    {CMD_HELP, {"?", "Help"}, {{ANY_AREA, on_help}}},
    {CMD_EXITS, {"EX", "Exits"}, {{ANY_AREA, on_exits}}},
    {CMD_EXPERIENCE, {"EP", "Experience"}, {{ANY_AREA, on_experience}}},
    {CMD_HEALTH, {"HE", "Health"}, {{ANY_AREA, on_health}}},
    {CMD_STATS, {"ST", "Stats"}, {{ANY_AREA, on_stats}}},
    {CMD_ITEMS, {"I", "Items"}, {{ANY_AREA, on_items}}},
    {CMD_EQUIPMENT, {"Eq", "Equipment"}, {{ANY_AREA, on_equipment}}},
    {CMD_SHORT, {"Sh", "Short"}, {{ANY_AREA, on_short}}},
    {CMD_LONG, {"Lo", "Long"}, {{ANY_AREA, on_long}}},
    {CMD_PULL, {"Pull"}, {}},
    {CMD_PUSH, {"Push"}, {}},
    {CMD_TALK, {"Talk"}, {{ANY_AREA, on_talk}}},
    {CMD_LIST, {"ls", "List"}, {{AREA_SHOP, on_list}}, WORD_ALONE},
    {CMD_BUY,
     {"B", "Buy"},
     {{AREA_SHOP, on_buy},
      {AREA_TRAINING, on_train},
      {AREA_TEMPLE, on_temple},
      {AREA_TAVERN, on_tavern},
      {AREA_RIDES, on_ride}}},
    {CMD_SELL, {"Sell"}, {{AREA_SHOP, on_sell}}},
    {CMD_BALANCE, {"Ba", "Balance"}, {{AREA_VAULT, on_balance}}},
    {CMD_DEPOSIT, {"De", "Deposit"}, {{AREA_VAULT, on_deposit}}},
    {CMD_WITHDRAW, {"Wi", "Withdraw"}, {{AREA_VAULT, on_withdraw}}},
    {CMD_CHALLENGE, {"Ch", "Challenge"}, {{AREA_ARENA, on_challenge}}},
};

}  // namespace

// The span views a static array, so it and pointers to its rows stay valid for the whole run.
std::span<const CommandRow> command_table() { return COMMANDS; }

// A linear search by code. Direction codes 1 to 10 and CMD_NONE have no row and give nullptr;
// dispatch deals with directions before it asks for a handler.
const CommandRow* find_command(CommandCode code) {
    // The row is taken by reference, so the address returned is that of the table's entry and not
    // of a copy that ends with the loop.
    for (const CommandRow& row : COMMANDS)
        if (row.code == code) return &row;
    return nullptr;
}

// Finds the row by code, then takes the first place that fits the area type. Buy in an AREA_TAVERN
// area passes over the shop, training and temple places and returns on_tavern. A place with
// ANY_AREA would hide those after it, so it must come last in a row.
CommandHandler command_handler(const ParsedCommand& command, int area_type) {
    const CommandRow* row = find_command(command.code);
    // "ls" alone has word_count 1 and goes on; "ls sword" has 2 and is refused even in a shop.
    if (row == nullptr || (row->after == WORD_ALONE && command.word_count > 1)) return nullptr;
    for (const CommandPlace& place : row->places) {
        // Places a row leaves out are default ones, with ANY_AREA and a null handler. The handler
        // test comes first so that such a place never counts as a match.
        if (place.handler != nullptr && (place.area_type == ANY_AREA || place.area_type == area_type))
            return place.handler;
    }
    // Reached by Give, whose places are all empty, and by Sell outside a shop; dispatch answers
    // both with the same message as an unknown word.
    return nullptr;
}

}  // namespace morvel
