// The command parser: splits the typed line into words and finds its command or direction.
#include <cstring>
#include <iterator>

#include "commands/commands.h"
#include "words/words.h"
#include "world/world.h"  // the direction table only

namespace morvel {

ParsedCommand parsed_command;

namespace {

struct WordCode {
    const char* word;
    uint8_t code;
};

const WordCode COMMAND_WORDS[] = {
    {"L", CMD_LOOK},
    {"Look", CMD_LOOK},
    {"A", CMD_ATTACK},
    {"ATTACK", CMD_ATTACK},
    {"AA", CMD_AUTOATTACK},
    {"AUTOATTACK", CMD_AUTOATTACK},
    {"Gi", CMD_GIVE},
    {"Give", CMD_GIVE},
    {"G", CMD_GET},
    {"Get", CMD_GET},
    {"D", CMD_DROP},
    {"Drop", CMD_DROP},
    {"Dr", CMD_DRINK},
    {"Drink", CMD_DRINK},
    {"Eat", CMD_EAT},
    {"U", CMD_USE},
    {"Use", CMD_USE},
    {"T", CMD_THROW},
    {"Throw", CMD_THROW},
    {"Arm", CMD_ARM},
    {"Wear", CMD_WEAR},
    {"Un", CMD_UNARM},
    {"Unarm", CMD_UNARM},
    {"Dis", CMD_DISROBE},
    {"Disrobe", CMD_DISROBE},
    {"?", CMD_HELP},
    {"Help", CMD_HELP},
    {"EX", CMD_EXITS},
    {"Exits", CMD_EXITS},
    {"EP", CMD_EXPERIENCE},
    {"Experience", CMD_EXPERIENCE},
    {"HE", CMD_HEALTH},
    {"Health", CMD_HEALTH},
    {"ST", CMD_STATS},
    {"Stats", CMD_STATS},
    {"I", CMD_ITEMS},
    {"Items", CMD_ITEMS},
    {"Eq", CMD_EQUIPMENT},
    {"Equipment", CMD_EQUIPMENT},
    {"Sh", CMD_SHORT},
    {"Short", CMD_SHORT},
    {"Lo", CMD_LONG},
    {"Long", CMD_LONG},
    {"Pull", CMD_PULL},
    {"Push", CMD_PUSH},
    {"Talk", CMD_TALK},
    {"ls", CMD_LIST},
    {"List", CMD_LIST},
    {"B", CMD_BUY},
    {"Buy", CMD_BUY},
    {"Sell", CMD_SELL},
    {"Ba", CMD_BALANCE},
    {"Balance", CMD_BALANCE},
    {"De", CMD_DEPOSIT},
    {"Deposit", CMD_DEPOSIT},
    {"Wi", CMD_WITHDRAW},
    {"Withdraw", CMD_WITHDRAW},
    {"Ch", CMD_CHALLENGE},
    {"Challenge", CMD_CHALLENGE},
};

uint8_t find_code(const WordCode* table, size_t count, const char* word) {
    for (size_t i = 0; i < count; ++i) {
        if (same_word(word, table[i].word)) return table[i].code;
    }
    return CMD_NONE;
}

// Appends text to the argument, stopping at its last character.
void append_argument(char* argument, size_t& length, const char* text) {
    for (; *text != '\0' && length < ARGUMENT_LENGTH; ++text) argument[length++] = *text;
    argument[length] = '\0';
}

}  // namespace

// A direction's short name or name, in any case: the code of its exit slot (slot 0, up, is CMD_UP).
uint8_t direction_code(const char* word) {
    for (int slot = 0; slot < EXIT_SLOTS; ++slot) {
        const Direction& direction = DIRECTIONS[slot];
        if (same_word(word, direction.short_name) || same_word(word, direction.name))
            return static_cast<uint8_t>(slot == 0 ? int{CMD_UP} : slot);
    }
    return CMD_NONE;
}

uint8_t command_code(const char* word) { return find_code(COMMAND_WORDS, std::size(COMMAND_WORDS), word); }

int parse_command(ParsedCommand& command) {
    constexpr int WORDS_SEEN = MAX_WORDS + 1;  // a fifth word makes the line unknown
    char* words[WORDS_SEEN] = {};
    int n = 0;
    command.line[LINE_LENGTH] = '\0';
    char* p = command.line;
    while (*p != '\0' && n < WORDS_SEEN) {
        while (*p == ' ') *p++ = '\0';
        if (*p != '\0') words[n++] = p;
        while (*p != '\0' && *p != ' ') ++p;
    }

    command.word_count = static_cast<uint8_t>(n);
    command.code = CMD_NONE;
    command.direction = 0;
    std::memset(command.argument, 0, sizeof command.argument);

    if (n == WORDS_SEEN) return command.code;
    if (n == 0) {
        command.code = CMD_SHOW_ROOM;
        return command.code;
    }
    if (n == 1) {
        if (same_word(words[0], "X") || same_word(words[0], "EXIT")) return CMD_LEAVE;
        command.code = direction_code(words[0]);
        if (command.code == CMD_NONE) command.code = command_code(words[0]);
        return command.code;
    }

    command.code = command_code(words[0]);
    bool takes_direction = command.code == CMD_LOOK || command.code == CMD_ATTACK || command.code == CMD_AUTOATTACK;
    if (takes_direction && n == 2) command.direction = direction_code(words[1]);
    size_t length = 0;
    append_argument(command.argument, length, words[1]);
    for (int i = 2; i < n; ++i) {
        append_argument(command.argument, length, " ");
        append_argument(command.argument, length, words[i]);
    }
    return command.code;
}

}  // namespace morvel
