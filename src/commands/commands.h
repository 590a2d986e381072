// Commands: the parser that turns a typed line into a command code and an argument, and the
// turn dispatcher.
#pragma once

#include <cstdint>

namespace morvel {

struct Character;

enum CommandCode : uint8_t {
    CMD_NONE = 0,
    CMD_UP = 10,
    CMD_SHOW_ROOM = 11,
    CMD_LOOK = 12,
    CMD_ATTACK = 13,
    CMD_AUTOATTACK = 14,
    CMD_GIVE = 20,
    CMD_GET = 21,
    CMD_DROP = 22,
    CMD_DRINK = 23,
    CMD_EAT = 24,
    CMD_USE = 31,
    CMD_THROW = 32,
    CMD_ARM = 35,
    CMD_WEAR = 36,
    CMD_UNARM = 37,
    CMD_DISROBE = 38,
    CMD_HELP = 40,
    CMD_EXITS = 41,
    CMD_EXPERIENCE = 42,
    CMD_HEALTH = 43,
    CMD_STATS = 44,
    CMD_ITEMS = 45,
    CMD_EQUIPMENT = 46,
    CMD_SHORT = 48,
    CMD_LONG = 49,
    CMD_PULL = 50,
    CMD_PUSH = 51,
    CMD_TALK = 52,
    CMD_LIST = 100,
    CMD_BUY = 101,
    CMD_SELL = 102,
    CMD_BALANCE = 103,
    CMD_DEPOSIT = 104,
    CMD_WITHDRAW = 105,
    CMD_CHALLENGE = 110,
    CMD_LEAVE = 255,
};

constexpr int LINE_LENGTH = 160;
constexpr int ARGUMENT_LENGTH = 49;
constexpr int MAX_WORDS = 4;

struct ParsedCommand {
    char line[LINE_LENGTH + 1] = {};
    uint8_t word_count = 0;
    uint8_t code = CMD_NONE;
    uint8_t direction = 0;
    char argument[ARGUMENT_LENGTH + 1] = {};
};

extern ParsedCommand parsed_command;

// Splits and classifies command.line; returns CMD_LEAVE when the player leaves the game.
int parse_command(ParsedCommand& command);
uint8_t direction_code(const char* word);
uint8_t command_code(const char* word);

// Carries out parsed_command for the character, one turn.
void dispatch_command(Character& character);
void dispatch(const ParsedCommand& command, Character& character);

}  // namespace morvel
