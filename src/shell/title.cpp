// The title screen and its menu: new character, existing character, or the end of the run.
#include <cstring>

#include "console/console.h"
#include "shell/shell.h"

namespace morvel {

namespace {

constexpr unsigned char SHADE_BLOCK = 0xB2;

// The world's name in block letters; each '#' is drawn as a shade block.
const char* const LOGO[] = {
    "    ##   ##  #######  ##       ######  ##   ##    ###    ######     ###",
    "    ##   ##  ##       ##         ##    ##   ##   ## ##   ##   ##   ## ##",
    "    ##   ##  ##       ##         ##    ##   ##  ##   ##  ##   ##  ##   ##",
    "     ## ##   #####    ##         ##    #######  ##   ##  ######   ##   ##",
    "     ## ##   ##       ##         ##    ##   ##  #######  ## ##    #######",
    "      ###    ##       ##         ##    ##   ##  ##   ##  ##  ##   ##   ##",
    "       #     #######  #######    ##    ##   ##  ##   ##  ##   ##  ##   ##",
};

void put_logo() {
    for (const char* row : LOGO) {
        // Holds a row of at most 78 characters, as the line break and the end mark take two more.
        char line[80];
        size_t length = std::strlen(row);
        for (size_t i = 0; i < length; ++i) line[i] = row[i] == '#' ? static_cast<char>(SHADE_BLOCK) : ' ';
        line[length] = '\n';
        line[length + 1] = '\0';
        put_text(line, LIGHT_RED);
    }
}

void put_title_screen() {
    put_logo();
    set_column(40);
    put_text(MAKER_NOTICE, LIGHT_BLUE);
    put_text("\n", LIGHT_BLUE);
    put_text("\nWelcome to Velthara", LIGHT_BLUE);
    put_text("\n1: Start New Character.", LIGHT_GREEN);
    put_text("\n2: Play Existing Character.", LIGHT_GREEN);
    put_text("\n3: Continue Game.\n", LIGHT_GREEN);
    put_text("\nX: Exit\n", LIGHT_GREEN);
    put_text("\nEnter Selection: ", YELLOW);
}

}  // namespace

// The extern declaration in shell.h gives this const pointer external linkage; without it the
// banner in program_flow.cpp could not link to it.
const char* const MAKER_NOTICE = "Made by the Morvel team";

// Returns 0 with a character ready to play, or -1 to end the run; run_program calls it again after
// each game.
int title_menu(Character& character) {
    for (;;) {
        put_title_screen();
        Key key = wait_key();
        new_line();
        beep();
        uint8_t ch = key_char(key);
        if (ch == ESC_CHAR || ch == 'X' || ch == 'x') return -1;
        if (ch == '1') {
            if (create_character(character) != 0) {
                // The creation may stop after file_name_free has locked the name, for instance at
                // race 0, so the lock is given up here. On success it stays held until play_game
                // ends.
                unlock_character();
                put_text("Abort\n\n", WHITE);
                continue;
            }
            // Needs the race and order that create_character has just set, as they index the
            // tables the starting stats are summed from.
            init_new_character(character);
            return 0;
        }
        // A load that fails leaves the loop running, so the title screen is drawn again and the
        // player can choose anew.
        if (ch == '2' && load_character(character) == 0) return 0;
    }
}

}  // namespace morvel
