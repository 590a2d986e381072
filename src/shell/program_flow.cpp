// The run of the program: world, screen set-up, title menu, the games with their turns, the end.
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "commands/commands.h"
#include "console/console.h"
#include "morvel_version.h"
#include "shell/shell.h"
#include "world/world.h"

namespace morvel {

namespace {

// The character of the game in progress, for a request to end that arrives during it.
Character* character_in_game = nullptr;

const char* banner(bool save_failed) {
    static char text[128];
    std::snprintf(text, sizeof text, "Morvel v" MORVEL_VERSION "\xE1 %s%s", MAKER_NOTICE,
                  save_failed ? "\nThe character could not be saved." : "");
    return text;
}

[[noreturn]] void end_program(bool save_failed) {
    set_video_mode(COLOUR_TEXT_MODE);
    exit_with_message(banner(save_failed));
}

// The host asked the program to end: a game in progress is saved as when the player leaves.
[[noreturn]] void end_on_request() {
    bool save_failed = false;
    if (character_in_game != nullptr) {
        Character* character = character_in_game;
        character_in_game = nullptr;
        save_failed = save_character(*character) != 0;
    }
    unlock_character();  // also one taken for a new character still being made
    end_program(save_failed);
}

// Where a character is written: the full path, with line breaks shown as '?'.
std::string save_path(const Character& character) {
    std::string name = character_file_on_disk(character.name);
    if (name.empty()) {
        char file_name[FILE_NAME_SIZE];
        character_file_name(character.name, file_name);
        name = file_name;
    }
    std::error_code error;
    std::filesystem::path directory = std::filesystem::current_path(error);
    std::string path = error ? name : (directory / name).string();
    for (char& c : path) {
        if (c == '\n') c = '?';
    }
    return path;
}

// The save at a game's end. When it fails the player is told where the file would go and may
// try once more, after making room or mending the directory; a quit meanwhile saves as well.
void save_at_end(const Character& character) {
    if (save_character(character) == 0) return;
    put_text(SAVE_FAILED_TEXT, LIGHT_RED);
    put_text("It would be written to ", LIGHT_RED);
    put_text(save_path(character).c_str(), WHITE);
    put_text("\nTry again (Y/N)? ", YELLOW);
    uint8_t ch = key_char(wait_key());
    bool again = ch == 'Y' || ch == 'y';
    put_char(static_cast<char>(again ? 'Y' : 'N'), WHITE);
    new_line();
    beep();
    if (!again) return;
    if (save_character(character) == 0) {
        put_text(SAVED_TEXT, LIGHT_GREEN);
    } else {
        put_text(SAVE_FAILED_TEXT, LIGHT_RED);
    }
}

void play_game(Character& character) {
    seed_random();
    parsed_command.code = CMD_SHOW_ROOM;
    character_in_game = &character;
    while (play_turn(character)) {
    }
    save_at_end(character);
    character_in_game = nullptr;
    unlock_character();
}

}  // namespace

const char* const SAVE_FAILED_TEXT = "The character could not be saved!\n";
const char* const SAVED_TEXT = "The character has been saved.\n";

bool play_turn(Character& character) {
    put_text("***\n", LIGHT_GREY);
    dispatch_command(character);
    put_char('>', LIGHT_GREEN);
    read_command_line(parsed_command.line, LINE_LENGTH);
    return parse_command(parsed_command) != CMD_LEAVE;
}

void run_program() {
    static Character character;
    load_world();
    set_up_game_screen();
    set_quit_action(end_on_request);
    while (title_menu(character) == 0) play_game(character);
    end_program(false);
}

}  // namespace morvel
