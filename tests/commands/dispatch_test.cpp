// The turn dispatcher: which command reaches which handler in which kind of place, the moves,
// Look in a direction, Short and Long, and the answer to everything else.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "character/character.h"
#include "commands/commands.h"
#include "commands/handler_doubles.h"
#include "support/fake_host.h"

namespace morvel {
namespace {

using testing::handler_log;

// Feeds ready-made commands to dispatch() and compares what the handler doubles logged with a
// table of expected calls. A character stands in area 7 of map 1, and the tests change that area's
// type to see which commands work where. run() turns one turn into a string: the logged call,
// nothing, or NOT_UNDERSTOOD for the refusal. Directions, Look through an exit, Short and Long
// have tests of their own, since their effect lies in the character or the window and not only in
// the call.
constexpr const char* NOT_UNDERSTOOD = "not understood";
// Includes 0 and 255, the ends of the byte that holds a type.
const int AREA_TYPES[] = {0, 1, 2, 3, 4, 5, 6, 7, 9, 19, 20, 21, 255};

struct Route {
    uint8_t code;
    // Counts the command word too: "look" is 1 and "look sword" is 2, with the argument holding
    // the words after the first.
    uint8_t word_count;
    const char* argument;
    // Where the command works: one area type and the call it makes there, or ANY_AREA.
    std::vector<std::pair<int, std::string>> places;
};

// In the calls "1:7" is the map and area of the character. An empty list of places means that the
// command is refused everywhere, as List is once it has an argument. Attack has its route in any
// area, so the ban on violence is left to the handler.
const Route ROUTES[] = {
    {CMD_SHOW_ROOM, 0, "", {{ANY_AREA, "show_room(1:7,1)"}}},
    {CMD_LOOK, 1, "", {{ANY_AREA, "show_long_description(1:7)"}}},
    {CMD_LOOK, 2, "sword", {{ANY_AREA, "look_at(1:7,sword)"}}},
    {CMD_LOOK, 3, "at north", {{ANY_AREA, "look_at(1:7,at north)"}}},
    {CMD_ATTACK, 2, "orc", {{ANY_AREA, "attack(1:7,orc,single)"}}},
    {CMD_ATTACK, 1, "", {{ANY_AREA, "attack(1:7,,single)"}}},
    {CMD_AUTOATTACK, 2, "rat", {{ANY_AREA, "attack(1:7,rat,full)"}}},
    {CMD_GET, 3, "long sword", {{ANY_AREA, "get_item(1:7,long sword)"}}},
    {CMD_DROP, 2, "torch", {{ANY_AREA, "drop_item(1:7,torch)"}}},
    {CMD_DRINK, 2, "ale", {{ANY_AREA, "drink_item(1:7,ale)"}}},
    {CMD_EAT, 2, "bread", {{ANY_AREA, "eat_item(1:7,bread)"}}},
    {CMD_ARM, 2, "axe", {{ANY_AREA, "arm_weapon(axe)"}}},
    {CMD_WEAR, 2, "mail", {{ANY_AREA, "wear_armor(mail)"}}},
    {CMD_UNARM, 1, "", {{ANY_AREA, "unarm_weapon()"}}},
    {CMD_DISROBE, 2, "all", {{ANY_AREA, "disrobe()"}}},
    {CMD_HELP, 1, "", {{ANY_AREA, "show_help()"}}},
    {CMD_HELP, 2, "north", {{ANY_AREA, "show_help(north)"}}},
    {CMD_EXITS, 1, "", {{ANY_AREA, "show_exits(1:7)"}}},
    {CMD_EXPERIENCE, 1, "", {{ANY_AREA, "show_experience()"}}},
    {CMD_HEALTH, 1, "", {{ANY_AREA, "show_health()"}}},
    {CMD_STATS, 1, "", {{ANY_AREA, "show_stats()"}}},
    {CMD_ITEMS, 1, "", {{ANY_AREA, "show_items()"}}},
    {CMD_EQUIPMENT, 1, "", {{ANY_AREA, "show_equipment()"}}},
    {CMD_SHORT, 1, "", {{ANY_AREA, ""}}},  // no handler: the test below shows what they do
    {CMD_LONG, 1, "", {{ANY_AREA, ""}}},
    {CMD_TALK, 2, "tom", {{ANY_AREA, "talk(1:7,tom)"}}},
    {CMD_LIST, 1, "", {{AREA_SHOP, "list_stock(1:7)"}}},
    {CMD_LIST, 2, "swords", {}},
    {CMD_BUY,
     2,
     "sword",
     {{AREA_SHOP, "buy(1:7,sword)"},
      {AREA_TRAINING, "train(1:7,sword)"},
      {AREA_TEMPLE, "serve_temple(1:7,sword)"},
      {AREA_TAVERN, "serve_tavern(1:7,sword)"},
      {AREA_RIDES, "ride(1:7,sword)"}}},
    {CMD_SELL, 2, "sword", {{AREA_SHOP, "sell(1:7,sword)"}}},
    {CMD_BALANCE, 1, "", {{AREA_VAULT, "show_balance()"}}},
    {CMD_DEPOSIT, 2, "10", {{AREA_VAULT, "deposit(10)"}}},
    {CMD_WITHDRAW, 2, "10", {{AREA_VAULT, "withdraw(10)"}}},
    {CMD_CHALLENGE, 1, "", {{AREA_ARENA, "challenge(1:7,)"}}},
};

std::string expected_at(const Route& route, int type) {
    for (const auto& [place, call] : route.places) {
        // An empty call stays empty, without the line end of a logged one: the turn reached no
        // handler but was no refusal either.
        if (place == ANY_AREA || place == type) return call.empty() ? call : call + "\n";
    }
    return NOT_UNDERSTOOD;
}

class Dispatch : public ::testing::Test {
protected:
    testing::FakeHost host;
    Character character;

    void SetUp() override {
        testing::set_up_game_screen(host);
        testing::reset_handlers();
        character.map = 1;
        character.area = 7;
        // Switched on from the start, so the last argument of a logged move is 1 unless a test
        // clears it.
        character.options = OPTION_LONG_DESCRIPTIONS;
    }

    // The handler call of one turn, or NOT_UNDERSTOOD when the turn gave the refusal alone.
    std::string run(const ParsedCommand& command) {
        // The tests call this many times over, so window and log start empty each time and hold
        // the output of one turn only.
        testing::set_up_game_screen(host);
        handler_log.clear();
        dispatch(command, character);
        // Both conditions are needed. Short and Long reach no logged handler but print a line of
        // their own, so they come back as an empty string and not as a refusal.
        if (handler_log.empty() && testing::window_text() == "I don't understand.") return NOT_UNDERSTOOD;
        return handler_log;
    }
};

// Takes a plain byte, so that codes without a command can be tried as well. The argument is copied
// unchecked and has to fit the buffer of ParsedCommand.
ParsedCommand command_of(uint8_t code, uint8_t word_count, const char* argument, uint8_t direction = 0) {
    ParsedCommand command;
    command.code = static_cast<CommandCode>(code);
    command.word_count = word_count;
    command.direction = direction;
    std::strcpy(command.argument, argument);
    return command;
}

TEST_F(Dispatch, RoutesEachCommandByTheTypeOfTheArea) {
    // All rows share one character. The Short row clears its options and the Long row right after
    // it sets the bit again.
    for (const Route& route : ROUTES) {
        for (int type : AREA_TYPES) {
            SCOPED_TRACE("code " + std::to_string(route.code) + " with " + std::to_string(route.word_count) +
                         " words in area type " + std::to_string(type));
            testing::test_maps[1][7].type = static_cast<uint8_t>(type);
            EXPECT_EQ(run(command_of(route.code, route.word_count, route.argument)), expected_at(route, type));
            // None of these commands may move the character, not even a ride, whose double only
            // logs the call.
            EXPECT_EQ(character.map, 1);
            EXPECT_EQ(character.area, 7);
        }
    }
}

// The other direction of the check above: a command added to the table with a handler but without
// a row in ROUTES fails here.
TEST_F(Dispatch, EveryCommandThatWorksSomewhereHasItsRoutesAbove) {
    for (const CommandRow& row : command_table()) {
        if (row.places[0].handler == nullptr) continue;
        bool routed = false;
        for (const Route& route : ROUTES) routed = routed || route.code == row.code;
        EXPECT_TRUE(routed) << "code " << int{row.code};
    }
}

// Codes without a row, and the recognised words without places (Give, Use, Throw, Pull, Push).
TEST_F(Dispatch, ACodeThatDoesNothingIsNotUnderstoodAnywhere) {
    // An int, because a uint8_t would wrap from 255 to 0 and the loop would never end.
    for (int code = 0; code <= 255; ++code) {
        // Directions move the character and so are no refusals.
        if (is_direction(static_cast<uint8_t>(code))) continue;
        const CommandRow* row = find_command(static_cast<CommandCode>(code));
        if (row != nullptr && row->places[0].handler != nullptr) continue;
        for (int type : AREA_TYPES) {
            for (uint8_t words : {uint8_t{1}, uint8_t{2}}) {
                SCOPED_TRACE("code " + std::to_string(code) + " in area type " + std::to_string(type));
                testing::test_maps[1][7].type = static_cast<uint8_t>(type);
                EXPECT_EQ(run(command_of(static_cast<uint8_t>(code), words, words == 1 ? "" : "lever")),
                          NOT_UNDERSTOOD);
            }
        }
    }
}

TEST_F(Dispatch, TheRefusalIsYellowAndChangesNothing) {
    Character before = character;
    run(command_of(CMD_GIVE, 1, ""));
    // The sentence has 19 characters; the twentieth is the blank after it.
    EXPECT_EQ(testing::row_text(1).substr(1, 20), "I don't understand. ");
    EXPECT_EQ(screen.cells[1][1].attr, 14);
    EXPECT_EQ(screen.cells[1][19].attr, 14);
    EXPECT_EQ(text_window.row, 2);
    uint8_t a[CHARACTER_SIZE];
    uint8_t b[CHARACTER_SIZE];
    // Comparing the character in its saved form covers all the fields of the record at once.
    character_to_bytes(before, a);
    character_to_bytes(character, b);
    EXPECT_EQ(0, std::memcmp(a, b, CHARACTER_SIZE));
}

TEST_F(Dispatch, ADirectionMovesThroughItsSlotAndStoresOnlyASuccessfulMove) {
    for (uint8_t code = 1; code <= CMD_UP; ++code) {
        SCOPED_TRACE("direction " + std::to_string(code));
        // Up is the last direction code but has slot 0; the other directions use the slot with
        // their own number.
        int slot = code == CMD_UP ? 0 : code;
        character.map = 1;
        character.area = 7;
        // A result other than 0 is a refused move. The map 0 and area 99 that come with it must
        // not reach the character.
        testing::move_outcome = {1, 0, 99};
        EXPECT_EQ(run(command_of(code, 1, "")), "move_through_exit(1:7," + std::to_string(slot) + ",1)\n");
        EXPECT_EQ(character.map, 1);
        EXPECT_EQ(character.area, 7);

        // The area differs for each direction, so a position left over from an earlier round
        // cannot pass.
        testing::move_outcome = {0, 0, static_cast<uint8_t>(40 + code)};
        character.options = 0;
        EXPECT_EQ(run(command_of(code, 1, "")), "move_through_exit(1:7," + std::to_string(slot) + ",0)\n");
        EXPECT_EQ(character.map, 0);
        EXPECT_EQ(character.area, 40 + code);
        character.options = OPTION_LONG_DESCRIPTIONS;
    }
}

// The direction comes from the command's own field, 8 for north. The last argument of the call is
// 0 although long descriptions are on, and the place the open way leads to is not stored.
TEST_F(Dispatch, LookingThroughAnExitShowsTheWayButNeverMoves) {
    testing::move_outcome = {0, 0, 3};  // the way is open
    EXPECT_EQ(run(command_of(CMD_LOOK, 2, "north", 8)), "move_through_exit(1:7,8,0)\n");
    EXPECT_EQ(testing::window_text(), "You're looking north.\n***");
    EXPECT_EQ(screen.cells[1][1].attr, 10);
    EXPECT_EQ(screen.cells[1][16].attr, 10);  // the n of north
    EXPECT_EQ(screen.cells[1][21].attr, 7);   // the full stop
    EXPECT_EQ(screen.cells[2][1].attr, 7);
    EXPECT_EQ(character.map, 1);
    EXPECT_EQ(character.area, 7);

    // In the order of the exit slots, so up comes first.
    const char* names[] = {"up",   "southwest", "south",     "southeast", "west",
                           "down", "east",      "northwest", "north",     "northeast"};
    for (uint8_t direction = 1; direction <= CMD_UP; ++direction) {
        int slot = direction == CMD_UP ? 0 : direction;
        // The argument "x" names no direction, which shows that the printed name is taken from the
        // direction field.
        EXPECT_EQ(run(command_of(CMD_LOOK, 2, "x", direction)),
                  "move_through_exit(1:7," + std::to_string(slot) + ",0)\n");
        EXPECT_EQ(testing::window_text(), std::string("You're looking ") + names[slot] + ".\n***");
    }
    EXPECT_EQ(character.area, 7);
}

TEST_F(Dispatch, ShortClearsTheWholeOptionByteAndLongSetsItsBit) {
    // All eight bits are set, so that any bit Short left standing would show.
    character.options = 0xFE | OPTION_LONG_DESCRIPTIONS;
    EXPECT_EQ(run(command_of(CMD_SHORT, 1, "")), "");
    EXPECT_EQ(testing::window_text(), "Room descriptions will now be short.");
    EXPECT_EQ(screen.cells[1][1].attr, 10);
    EXPECT_EQ(character.options, 0);

    character.options = 0x40;
    EXPECT_EQ(run(command_of(CMD_LONG, 2, "please")), "");
    EXPECT_EQ(testing::window_text(), "Room descriptions will now be long.");
    // 0x40 was there before and stays; Long adds only its own bit. The extra word "please" does
    // not matter.
    EXPECT_EQ(character.options, 0x41);
}

// Goes from the typed line through the parser to the handler. dispatch_command() is given only the
// character and takes the command from parsed_command, so the line must be parsed first.
TEST_F(Dispatch, TheTurnUsesTheSharedParsedCommand) {
    std::strcpy(parsed_command.line, "get lamp");
    parse_command(parsed_command);
    dispatch_command(character);
    EXPECT_EQ(handler_log, "get_item(1:7,lamp)\n");
}

}  // namespace
}  // namespace morvel
