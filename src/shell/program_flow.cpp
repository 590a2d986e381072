// The run of the program: world, screen set-up, title menu, the games with their turns, the end.
#include <cstdio>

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
    set_video_mode(3);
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
    end_program(save_failed);
}

void play_game(Character& character) {
    seed_random();
    parsed_command.code = CMD_SHOW_ROOM;
    character_in_game = &character;
    while (play_turn(character)) {
    }
    character_in_game = nullptr;
    if (save_character(character) != 0) put_text(SAVE_FAILED_TEXT, LIGHT_RED);
}

}  // namespace

const char* const SAVE_FAILED_TEXT = "The character could not be saved!\n";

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
