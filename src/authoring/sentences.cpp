// mrv-check's warnings about the sentences the game builds from a world's names and ways, each
// with the line the player would read.
#include <cstring>
#include <string>

#include "authoring/lint.h"
#include "console/console.h"
#include "words/words.h"

namespace morvel {

namespace {

std::string lower(std::string text) {
    for (char& c : text) c = static_cast<char>(ascii_lower(c));
    return text;
}

bool ends_with(const std::string& text, const char* end) {
    const size_t n = std::strlen(end);
    return text.size() >= n && text.compare(text.size() - n, n, end) == 0;
}

// Last words whose plural is surely not made with "s"; docs/world-format.md lists them beside the
// rule, and changes with them.
const char* const OTHER_PLURALS[] = {
    "man",      "woman",     "child",     "ox",      "foot",     "tooth",     "goose",    "mouse",
    "louse",    "wolf",      "werewolf",  "knife",   "penknife", "wife",      "midwife",  "life",
    "leaf",     "loaf",      "thief",     "half",    "calf",     "elf",       "self",     "shelf",
    "sheaf",    "sheep",     "deer",      "moose",   "swine",    "woodsman",  "huntsman", "swordsman",
    "horseman", "fisherman", "ferryman",  "boatman", "watchman", "guardsman", "nobleman", "kinsman",
    "clansman", "craftsman", "tradesman", "yeoman",  "spearman", "bowman",    "footman",  "madman",
};

// Whether adding "s" surely makes a wrong plural of the name: its last word ends in s, x, z, ch,
// sh or a consonant and y (glass, box, topaz, torch, brush, pony), or is one whose plural is
// not made with "s" (grey wolf, knife, woodsman). Human, shaman, chief, roof and giraffe take an
// "s" well.
bool plural_needs_more_than_s(const std::string& name) {
    const std::string n = lower(name);
    const size_t cut = n.find_last_of(" -");
    const std::string last = cut == std::string::npos ? n : n.substr(cut + 1);
    if (last.empty()) return false;
    for (const char* word : OTHER_PLURALS) {
        if (last == word) return true;
    }
    for (const char* end : {"s", "x", "z", "ch", "sh"}) {
        if (ends_with(last, end)) return true;
    }
    return last.size() >= 2 && last.back() == 'y' && is_ascii_letter(last[last.size() - 2]) &&
           !is_vowel(last[last.size() - 2]);
}

// The name with its first letter lowered, as the game writes an item inside a sentence.
std::string lowered(const char* name) {
    std::string n = name;
    if (!n.empty()) n[0] = static_cast<char>(n[0] | 0x20);
    return n;
}

void check_listed_closed_ways(Lint& lint) {
    for_each_described_area(lint.index, [&](int map, int a, const Area& area) {
        for (int slot = 0; slot < EXIT_SLOTS; ++slot) {
            const Exit& exit = area.exits[slot];
            if (exit.state < 2 || exit.state >= EXIT_LISTED_LIMIT) continue;
            if (!lint.index.fields.count(field_key('A', map, a, exit_code(slot)))) continue;
            const std::string refused = " has state " + std::to_string(exit.state) + ": Exits lists \"" +
                                        DIRECTIONS[slot].short_name + "\", but going " + DIRECTIONS[slot].name +
                                        " always answers \"There's no exit in that direction\"";
            std::string text;
            if (is_ride_exit(area, slot)) {
                // The ride takes this exit's destination and text whatever its state; state 0
                // would make going up print the journey without moving the player.
                text = "the ride of " + area_label(map, a) + " (its up exit)" + refused +
                       "; the ride goes whatever the state, and state 200 (*F 200) keeps it off the list";
            } else {
                text = "the way " + std::string(DIRECTIONS[slot].name) + " from " + area_label(map, a) + refused;
                if (exit.text != nullptr) text += " and its text " + quoted(exit.text) + " is never shown";
                text += "; state 0 with a text (*F 0 *S \"...\") refuses in its own words without being listed";
            }
            lint.warn(field_place(lint.index, 'A', map, a, exit_code(slot)), text);
        }
    });
}

void check_names(Lint& lint) {
    for (int m = 0; m < MONSTER_COUNT; ++m) {
        if (!is_described(lint.index, 'C', 0, m)) continue;
        const char* name = text_or_empty(monster_kinds[m].name);
        const Place place = field_place(lint.index, 'C', 0, m, CODE_MONSTER_NAME);
        const std::string label = "the name of monster " + std::to_string(m) + " " + quoted(name);
        if (is_ascii_upper(name[0])) {
            lint.warn(place, label +
                                 " starts with a capital, which the game prints unchanged inside its sentences: "
                                 "\"You attack the " +
                                 shown(name) + " for 19 damages!\"");
        }
        if (plural_needs_more_than_s(name)) {
            lint.warn(place, label + " takes a wrong plural, as the game adds \"s\": \"There are two " + shown(name) +
                                 "s here.\"");
        }
    }
    for (int i = 1; i < AREAS_PER_MAP; ++i) {  // items from 256 on can never be held
        if (!is_described(lint.index, 'I', 0, i)) continue;
        const char* name = text_or_empty(item_types[i].name);
        if (!plural_needs_more_than_s(name)) continue;
        lint.warn(field_place(lint.index, 'I', 0, i, CODE_ITEM_NAME),
                  "the name of item " + std::to_string(i) + " " + quoted(name) +
                      " takes a wrong plural, as the game adds \"s\": \"There is two " + shown(lowered(name).c_str()) +
                      "s on the floor.\"");
    }
}

void check_persons(Lint& lint) {
    for (int p = 0; p < PERSON_COUNT; ++p) {
        if (!is_described(lint.index, 'V', 0, p)) continue;
        const Person& person = persons[p];
        const std::string name = shown(person.name);
        if (p == 0) {
            lint.warn(block_place(lint.index, 'V', 0, 0),
                      "person 0 is defined, and its name " + quoted(person.name) +
                          " heads the answers of every shop or service area whose first person slot is empty: \"FRoM " +
                          name + " : You wish to buy something?\"");
        }
        if (person.talk_text == nullptr) {
            lint.warn(block_place(lint.index, 'V', 0, p),
                      "person " + std::to_string(p) + " " + quoted(person.name) +
                          " has nothing to say (no #3): Talk only ever answers \"FRoM " + name + " : Hello NAME.\"");
        }
    }
}

}  // namespace

void check_sentences(Lint& lint) {
    check_listed_closed_ways(lint);
    check_names(lint);
    check_persons(lint);
}

}  // namespace morvel
