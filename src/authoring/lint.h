// What the warnings of mrv-check share: the world being checked with its index, where a warning
// goes, and how records and texts are named in a warning. Inside the authoring tools only.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "authoring/authoring.h"
#include "authoring/index.h"

namespace morvel {

constexpr int WINDOW_COLUMNS = 77;

struct Lint {
    const LoadedWorld& world;
    const WorldIndex& index;
    const std::string& world_name;
    std::vector<Finding>& out;

    void warn(const Place& place, const std::string& text);
};

void for_each_described_area(const WorldIndex& index, const std::function<void(int, int, const Area&)>& visit);
// "once", "twice", "3 times".
std::string times(int count);
// A world text as the game shows it (code page 437, written here as UTF-8), in double quotes.
std::string quoted(Text text);
// The value forms of the command behind a field's place, in their order.
std::vector<const TracedForm*> forms_of(const LoadedWorld& world, const Place& field);

// The groups of warnings, each in a file of its own.
void check_sentences(Lint& lint);
void check_values(Lint& lint);
void check_texts(Lint& lint);

}  // namespace morvel
