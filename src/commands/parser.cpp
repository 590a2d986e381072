// The command parser: splits the typed line into words and finds its command or direction.
#include <cstring>

#include "commands/commands.h"
#include "words/words.h"
#include "world/world.h"  // the direction table only

namespace morvel {

ParsedCommand parsed_command;

namespace {

const char* const LEAVE_WORDS[] = {"X", "EXIT"};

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

CommandCode command_code(const char* word) {
    for (const CommandRow& row : command_table()) {
        for (const char* command_word : row.words)
            if (command_word != nullptr && same_word(word, command_word)) return row.code;
    }
    return CMD_NONE;
}

CommandCode parse_command(ParsedCommand& command) {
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
        for (const char* leave : LEAVE_WORDS)
            if (same_word(words[0], leave)) return CMD_LEAVE;
        command.code = static_cast<CommandCode>(direction_code(words[0]));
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
