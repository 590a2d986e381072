// The way in for an installed game: the installed world found beside the running program, and
// the player's own copy of it that --bundled plays. The programs' main functions call it before
// the game starts; the game itself still plays the world of the current directory.
#pragma once

#include <string>

#include "files/files.h"

namespace morvel {

// Where the installed world belongs: the running program's directory, then
// ../share/games/morvel/world (as installed), so that a moved prefix still finds it. Empty when
// the program's own path cannot be read.
std::string installed_world_path();

// The directory --bundled plays in: velthara in the game's data directory of the user
// (game_data_directory: $XDG_DATA_HOME/morvel/velthara, %LOCALAPPDATA%\Morvel\velthara).
// Empty when none is known.
std::string bundled_play_path(EnvironmentLookup lookup = environment_variable);

// Makes play_dir, on first use, as a copy of the world files (*.MRV) of world_dir: copied into a
// temporary directory beside it (.velthara.XXXXXX) that is renamed into place only when whole, so
// that play_dir never holds half a world. An existing play_dir is used as it stands. Such
// temporary directories older than an hour, left by a first start that was killed, are removed
// first. False with a message for the player when the copy cannot be made (nothing is left
// behind then).
bool make_play_directory(const std::string& world_dir, const std::string& play_dir, std::string& message);

// Before the game starts. With bundled: makes the player's copy of the installed world when it
// is missing and enters it; on failure writes one line "PROGRAM: reason" to standard error
// and returns false (the caller ends with status 1). Then removes what saves cut short left in
// the current directory, and when it holds no world files, arranges that the line of world_hint
// follows the loader's message at the end.
bool prepare_world(const char* program, bool bundled);

// The one line shown after "Data files not found": where the installed world is and how to
// play it, or, in the player's copy, how to fill it again.
std::string world_hint(const char* program, bool bundled);

// The lines of --help about the world: the bundled world's real path and --bundled.
std::string help_world_text(const char* program);

// What a game program's --help prints: its usage, then the world's lines, then its keys.
struct GameHelp {
    const char* program;
    const char* usage;
    const char* keys;
};
// Reads a game program's command line. True when it has answered --help or --version on
// standard output (the program then ends with status 0); bundled tells whether --bundled came.
bool answer_game_options(int argc, char** argv, const GameHelp& help, bool& bundled);

}  // namespace morvel
