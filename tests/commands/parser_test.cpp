// The command parser: splitting, the word tables, the leave words, directions and the argument.
#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <string>

#include "commands/commands.h"
#include "console/console.h"

namespace morvel {
namespace {

// Feeds lines to parse_command and checks the fields it leaves in ParsedCommand, then checks the
// word lookups below it, direction_code and command_code, on their own. The parser works in place
// on the line inside the struct, so each test copies its text there first and reads the results
// from the same object. The last two tests walk the program's own command_table and HOT_KEYS
// instead of a list kept here, so a new row or hot key is tested without a change to this code.
struct ParseCase {
    std::string line;
    int result;
    int word_count;
    int code;
    int direction;
    std::string argument;
};

// The returned result and the code field differ for leave words: "x" returns CMD_LEAVE but leaves
// CMD_NONE in code, and "x north" is no command. A direction word alone on the line is a move, so
// "d" is 5, while "d sword" is CMD_DROP. The direction field is filled for look and the attacks
// when one direction word follows; "get north" leaves it 0. Counting stops at five words, which
// gives no command and no argument. The argument is cut at 49 characters: 45 b's, a space and
// three of the six c's.
const ParseCase PARSE_CASES[] = {
    {"", CMD_SHOW_ROOM, 0, CMD_SHOW_ROOM, 0, ""},
    {"     ", CMD_SHOW_ROOM, 0, CMD_SHOW_ROOM, 0, ""},
    {"d", 5, 1, 5, 0, ""},
    {"d sword", CMD_DROP, 2, CMD_DROP, 0, "sword"},
    {"u", CMD_UP, 1, CMD_UP, 0, ""},
    {"u key", CMD_USE, 2, CMD_USE, 0, "key"},
    {"e", 6, 1, 6, 0, ""},
    {"ex", CMD_EXITS, 1, CMD_EXITS, 0, ""},
    {"x", CMD_LEAVE, 1, CMD_NONE, 0, ""},
    {"EXIT", CMD_LEAVE, 1, CMD_NONE, 0, ""},
    {"  eXiT ", CMD_LEAVE, 1, CMD_NONE, 0, ""},
    {"x north", CMD_NONE, 2, CMD_NONE, 0, "north"},
    {"north gate", CMD_NONE, 2, CMD_NONE, 0, "gate"},
    {"NorthEast", 9, 1, 9, 0, ""},
    {"look north", CMD_LOOK, 2, CMD_LOOK, 8, "north"},
    {"look UP", CMD_LOOK, 2, CMD_LOOK, CMD_UP, "UP"},
    {"look at north", CMD_LOOK, 3, CMD_LOOK, 0, "at north"},
    {"look north east", CMD_LOOK, 3, CMD_LOOK, 0, "north east"},
    {"l", CMD_LOOK, 1, CMD_LOOK, 0, ""},
    {"attack orc", CMD_ATTACK, 2, CMD_ATTACK, 0, "orc"},
    {"a sw", CMD_ATTACK, 2, CMD_ATTACK, 1, "sw"},
    {"AA down", CMD_AUTOATTACK, 2, CMD_AUTOATTACK, 5, "down"},
    {"get north", CMD_GET, 2, CMD_GET, 0, "north"},
    {"get the big red apple", CMD_NONE, 5, CMD_NONE, 0, ""},
    {"x a b c d e f", CMD_NONE, 5, CMD_NONE, 0, ""},
    {"get big red apple", CMD_GET, 4, CMD_GET, 0, "big red apple"},
    {"get   long    sword  ", CMD_GET, 3, CMD_GET, 0, "long sword"},
    {"LOOK", CMD_LOOK, 1, CMD_LOOK, 0, ""},
    {"LoOk Old Tom", CMD_LOOK, 3, CMD_LOOK, 0, "Old Tom"},
    {"give", CMD_GIVE, 1, CMD_GIVE, 0, ""},
    {"use rope", CMD_USE, 2, CMD_USE, 0, "rope"},
    {"throw", CMD_THROW, 1, CMD_THROW, 0, ""},
    {"pull lever", CMD_PULL, 2, CMD_PULL, 0, "lever"},
    {"push", CMD_PUSH, 1, CMD_PUSH, 0, ""},
    {"dr", CMD_DRINK, 1, CMD_DRINK, 0, ""},
    {"xyzzy", CMD_NONE, 1, CMD_NONE, 0, ""},
    {"get\tsword", CMD_NONE, 1, CMD_NONE, 0, ""},
    {"buy " + std::string(60, 'a'), CMD_BUY, 2, CMD_BUY, 0, std::string(49, 'a')},
    {"sell " + std::string(45, 'b') + " cccccc", CMD_SELL, 3, CMD_SELL, 0, std::string(45, 'b') + " ccc"},
    {"sell " + std::string(49, 'b') + " c", CMD_SELL, 3, CMD_SELL, 0, std::string(49, 'b')},
};

TEST(CommandParser, ClassifiesEveryKindOfLine) {
    for (const ParseCase& c : PARSE_CASES) {
        SCOPED_TRACE("line \"" + c.line + "\"");
        ParsedCommand command;
        // Code, direction and argument start with wrong values, so a case passes only if the
        // parser writes these fields itself, even for an empty line.
        command.code = static_cast<CommandCode>(77);
        command.direction = 9;
        std::strcpy(command.argument, "stale");
        // strncpy fills the rest of the LINE_LENGTH bytes with zeros, which ends the line for any
        // shorter text.
        std::strncpy(command.line, c.line.c_str(), LINE_LENGTH);
        EXPECT_EQ(parse_command(command), c.result);
        EXPECT_EQ(command.word_count, c.word_count);
        EXPECT_EQ(command.code, c.code);
        EXPECT_EQ(command.direction, c.direction);
        EXPECT_EQ(std::string(command.argument), c.argument);
    }
}

TEST(CommandParser, TurnsTheSpacesOfTheLineIntoWordEnds) {
    ParsedCommand command;
    std::strcpy(command.line, " get  red apple");
    parse_command(command);
    // Each word compares equal only if the space after it has become a zero. In " get  red apple"
    // the words start at offsets 1, 6 and 10, and they stay where they were typed.
    EXPECT_EQ(std::string(command.line + 1), "get");
    EXPECT_EQ(std::string(command.line + 6), "red");
    EXPECT_EQ(std::string(command.line + 10), "apple");
}

TEST(CommandParser, AFullLineOfWordsNeverOverrunsTheArgument) {
    ParsedCommand command;
    std::string line = "get";
    while (line.size() + 10 <= LINE_LENGTH) line += " wwwwwwwww";
    std::strncpy(command.line, line.c_str(), LINE_LENGTH);
    parse_command(command);
    // The line holds as many words as fit, but the count stops at five.
    EXPECT_EQ(command.word_count, 5);
    std::memset(command.line, 'q', LINE_LENGTH);  // no spaces and no end: one long word
    // The line is now "qqq" and one word that runs to the end of the LINE_LENGTH bytes. The first
    // word is unknown, hence CMD_NONE, yet the argument is still filled and must stop at
    // ARGUMENT_LENGTH.
    command.line[3] = ' ';
    EXPECT_EQ(parse_command(command), CMD_NONE);
    EXPECT_EQ(command.word_count, 2);
    EXPECT_EQ(std::strlen(command.argument), static_cast<size_t>(ARGUMENT_LENGTH));
}

// Pairs a word with the number its lookup should return; 0 means that the lookup doesn't know the
// word.
struct WordCase {
    const char* word;
    int code;
};

// The numbers follow the numeric keypad, from 1 for southwest to 9 for northeast, with 5 for down
// and 10 for up. "Nor" gives 0 because a direction must be one of the listed forms, not just the
// start of one.
const WordCase DIRECTION_CASES[] = {
    {"SW", 1}, {"SouthWest", 1}, {"S", 2},  {"South", 2}, {"SE", 3},  {"SouthEast", 3}, {"W", 4}, {"West", 4},
    {"D", 5},  {"Down", 5},      {"E", 6},  {"East", 6},  {"NW", 7},  {"NorthWest", 7}, {"N", 8}, {"North", 8},
    {"NE", 9}, {"NorthEast", 9}, {"U", 10}, {"UP", 10},   {"Nor", 0}, {"", 0},          {"L", 0},
};

// Short forms are separate entries, not prefixes: "Lo" is Long (49) and not Look (12), and "Ea" is
// nothing although "Eat" is 24. "D" and "U" mean Drop and Use here but Down and Up in the
// direction table; parse_command decides between them by the word count. "N", "X" and "EXIT" give
// 0, as moves and leave words are recognised elsewhere.
const WordCase COMMAND_CASES[] = {
    {"L", 12},          {"Look", 12},      {"A", 13},        {"ATTACK", 13},     {"AA", 14},
    {"AUTOATTACK", 14}, {"Gi", 20},        {"Give", 20},     {"G", 21},          {"Get", 21},
    {"D", 22},          {"Drop", 22},      {"Dr", 23},       {"Drink", 23},      {"Eat", 24},
    {"U", 31},          {"Use", 31},       {"T", 32},        {"Throw", 32},      {"Arm", 35},
    {"Wear", 36},       {"Un", 37},        {"Unarm", 37},    {"Dis", 38},        {"Disrobe", 38},
    {"?", 40},          {"Help", 40},      {"EX", 41},       {"Exits", 41},      {"EP", 42},
    {"Experience", 42}, {"HE", 43},        {"Health", 43},   {"ST", 44},         {"Stats", 44},
    {"I", 45},          {"Items", 45},     {"Eq", 46},       {"Equipment", 46},  {"Sh", 48},
    {"Short", 48},      {"Lo", 49},        {"Long", 49},     {"Pull", 50},       {"Push", 51},
    {"Talk", 52},       {"ls", 100},       {"List", 100},    {"B", 101},         {"Buy", 101},
    {"Sell", 102},      {"Ba", 103},       {"Balance", 103}, {"De", 104},        {"Deposit", 104},
    {"Wi", 105},        {"Withdraw", 105}, {"Ch", 110},      {"Challenge", 110}, {"X", 0},
    {"EXIT", 0},        {"N", 0},          {"Ea", 0},        {"Looks", 0},       {"", 0},
};

// std::toupper and std::tolower are undefined for negative char values, so the words passed in
// must be plain ASCII.
std::string with_case(const char* word, bool upper) {
    std::string s = word;
    for (char& ch : s) ch = static_cast<char>(upper ? std::toupper(ch) : std::tolower(ch));
    return s;
}

TEST(CommandParser, KnowsEveryDirectionAndCommandWordInEitherCase) {
    for (bool upper : {false, true}) {
        for (const WordCase& c : DIRECTION_CASES) {
            EXPECT_EQ(direction_code(with_case(c.word, upper).c_str()), c.code) << c.word;
        }
        for (const WordCase& c : COMMAND_CASES) {
            EXPECT_EQ(command_code(with_case(c.word, upper).c_str()), c.code) << c.word;
        }
    }
}

// The zero fill of strncpy removes what an earlier, longer line left behind, so the same
// ParsedCommand can be used again.
CommandCode parse_line(const std::string& line, ParsedCommand& command) {
    std::strncpy(command.line, line.c_str(), LINE_LENGTH);
    return parse_command(command);
}

// Drops the returned result, so callers see the code field alone, which stays CMD_NONE for a leave
// word.
ParsedCommand parsed(const std::string& line) {
    ParsedCommand command;
    parse_line(line, command);
    return command;
}

// Every word of the table reaches its own row, so no word is shadowed by an earlier row; alone
// on the line a direction word comes first.
TEST(CommandParser, EveryWordOfTheTableGivesItsCommand) {
    for (const CommandRow& row : command_table()) {
        for (const char* word : row.words) {
            if (word == nullptr) continue;
            SCOPED_TRACE(word);
            EXPECT_EQ(command_code(word), row.code);
            // The second word keeps a direction word from being taken as a move: "D it" has to
            // give the row's code, where "D" alone would be 5.
            EXPECT_EQ(parsed(std::string(word) + " it").code, row.code);
            // Words that are also directions are left out here, because alone on the line they
            // parse as the move.
            if (direction_code(word) == 0) {
                EXPECT_EQ(parsed(word).code, row.code);
            }
        }
    }
}

// The command-line editor's hot keys put short forms into the line: each parses as the word it
// echoes does, to a command, and the keypad's keys walk through their own exit slots.
TEST(CommandParser, EveryHotKeyGivesTheCommandItEchoes) {
    for (const HotKey& hot : HOT_KEYS) {
        SCOPED_TRACE(hot.echo);
        ParsedCommand command;
        ParsedCommand echoed;
        CommandCode result = parse_line(hot.command, command);
        EXPECT_EQ(result, parse_line(hot.echo, echoed));
        // The check is on the result, not on the code field: the leave key's "x" has CMD_NONE in
        // code but returns CMD_LEAVE.
        EXPECT_NE(result, CMD_NONE);
        EXPECT_EQ(command.code, echoed.code);
        for (size_t slot = 0; slot < std::size(KEYPAD_SCANS); ++slot) {
            // Only keys without a character are walking keys. The place of the scan code in
            // KEYPAD_SCANS must be the exit slot: North, code 8, is at place 8, and Up, code 10,
            // is at place 0.
            if (hot.ch == 0 && hot.scan == KEYPAD_SCANS[slot]) {
                EXPECT_EQ(exit_slot(command.code), static_cast<int>(slot));
            }
        }
    }
}

}  // namespace
}  // namespace morvel
