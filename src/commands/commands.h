// Commands: the table of commands, the parser that turns a typed line into a command code and
// an argument, and the turn dispatcher.
#pragma once

#include <cstdint>
#include <span>

namespace morvel {

struct Area;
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

// The code holds a command code, or a direction code 1 to 10 (CMD_UP the last).
struct ParsedCommand {
    char line[LINE_LENGTH + 1] = {};
    uint8_t word_count = 0;
    CommandCode code = CMD_NONE;
    uint8_t direction = 0;
    char argument[ARGUMENT_LENGTH + 1] = {};
};

extern ParsedCommand parsed_command;

// Splits and classifies command.line; returns CMD_LEAVE when the player leaves the game.
CommandCode parse_command(ParsedCommand& command);
uint8_t direction_code(const char* word);
CommandCode command_code(const char* word);

// Direction codes 1 to 10 name the exit slots; Up (CMD_UP) is slot 0.
constexpr bool is_direction(uint8_t code) { return code >= 1 && code <= CMD_UP; }
constexpr int exit_slot(uint8_t direction) { return direction == CMD_UP ? 0 : direction; }

// One turn's command as its handler gets it: the parsed line, the area where the character stands
// and the character.
struct Turn {
    const ParsedCommand& command;
    Area& area;
    Character& character;
};
using CommandHandler = void (*)(const Turn& turn);

// Where a command works: in areas of one type (an AreaType) or, with ANY_AREA, everywhere.
constexpr int ANY_AREA = -1;
struct CommandPlace {
    int area_type = ANY_AREA;
    CommandHandler handler = nullptr;
};
constexpr int COMMAND_PLACES = 5;  // Buy serves five kinds of place

// Whether a command takes more words: List works only as a word alone on the line.
enum WordsAfter : uint8_t { WORDS_ALLOWED, WORD_ALONE };

// One command: its code, its words (short form first; the first word that matches wins), the
// places where it works with the handler of each, and whether it takes more words. A command
// without places is a recognised word that does nothing: it is answered as an unknown word is.
struct CommandRow {
    CommandCode code;
    const char* words[2];
    CommandPlace places[COMMAND_PLACES];
    WordsAfter after = WORDS_ALLOWED;
};

// Every command, in the order the parser tries their words.
std::span<const CommandRow> command_table();
// The row of a code, or nullptr.
const CommandRow* find_command(CommandCode code);
// The handler of a command in an area of that type, or nullptr where the command does not work.
CommandHandler command_handler(const ParsedCommand& command, int area_type);

// Carries out parsed_command for the character, one turn.
void dispatch_command(Character& character);
void dispatch(const ParsedCommand& command, Character& character);

}  // namespace morvel
