// Tools for world authors: the world loaded file by file with what each file described, the
// errors and warnings of mrv-check, the Graphviz picture of mrv-map, and the two programs.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "world/world.h"

namespace morvel {

// One world file as the tools read it: its path, what it described and how its reading ended.
struct CheckedFile {
    std::string path;
    WorldTrace trace;
    WorldDiagnostic result;
};

struct LoadedWorld {
    std::vector<CheckedFile> files;
    bool stopped = false;  // an error with a message: the game would not start
};

// The world files of a directory in the game's order (the console's directory search).
std::vector<std::string> world_files_in(const std::string& directory);
// Resets the tables and reads the files in order into them, as the game does; unlike the game
// it reads on after an error so that every file's first error is known. The loader writes its
// memory line through the console, so the program has installed a host (a quiet one).
LoadedWorld load_for_authoring(const std::vector<std::string>& paths);
// One file to read: its path, and the text an editor holds for it (nullptr: the file itself).
struct WorldSource {
    std::string path;
    const std::string* text = nullptr;
};
LoadedWorld load_for_authoring(const std::vector<WorldSource>& sources);

// One line of mrv-check's report. A line of 0 is a finding about a file or the whole world.
struct Finding {
    std::string file;
    int line = 0;
    int column = 0;
    bool error = false;
    std::string text;
};

// How a finding names a record: "area 5 of map 0", "person 3", "help topic 0".
std::string area_label(int map, int area);
std::string record_label(const TracedBlock& block);
// A world text as the game shows it (code page 437, written here as UTF-8; a line end as \n).
std::string shown(Text text);

std::vector<Finding> world_errors(const LoadedWorld& world);
// The warnings about the loaded tables; `world_name` stands for findings with no file.
std::vector<Finding> world_warnings(const LoadedWorld& world, const std::string& world_name);
std::string format_finding(const Finding& finding);
// "12 areas, 5 persons, 9 items, 3 monsters, 4 help topics".
std::string world_counts(const LoadedWorld& world);

// The loaded world as a Graphviz graph.
std::string world_dot(const LoadedWorld& world);

// A UTF-8 world file rewritten in code page 437: every character that code page 437 shows is
// converted, a leading byte order mark dropped; refused (line and column from 1, the column in
// bytes as every place the tools give) at the first character that has no code page 437 form or
// is not UTF-8.
struct Cp437Conversion {
    bool ok = false;
    std::string bytes;
    int converted = 0;  // characters beyond ASCII
    int line = 0;
    int column = 0;
    std::string problem;
};
Cp437Conversion convert_to_cp437(const std::string& utf8);

// The programs: arguments without the program name; the exit status. mrv-check --lsp runs the
// language server its program was built with (none: --lsp is an unknown option).
using LanguageServer = int (*)();
int run_mrv_check(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                  LanguageServer language_server = nullptr);
int run_mrv_map(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace morvel
