// The game shell: character creation, and the program flow with its title menu and game loop.
#pragma once

#include "character/character.h"

namespace morvel {

int create_character(Character& character);
void init_new_character(Character& character);

// Program flow: the title menu and the whole run; ends the program through exit_with_message.
extern const char* const MAKER_NOTICE;      // the title screen's line from column 40, and the banner's
extern const char* const SAVE_FAILED_TEXT;  // shown when a game ends and its character file cannot be written
extern const char* const SAVED_TEXT;        // shown when the second try at such a save works
int title_menu(Character& character);
// One turn of a game: the command parsed last (CMD_SHOW_ROOM at a game's start) carried out,
// then the prompt and the next line read and parsed. False when the player leaves the game.
bool play_turn(Character& character);
[[noreturn]] void run_program();

}  // namespace morvel
