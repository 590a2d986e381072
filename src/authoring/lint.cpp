// mrv-check's warnings: what loads without an error but leaves a player stuck, sees nothing,
// or behaves other than the author meant.
#include "authoring/lint.h"

#include <cstring>
#include <deque>
#include <map>
#include <set>
#include <string>

#include "console/console.h"

namespace morvel {

void Lint::warn(const Place& place, const std::string& text) {
    if (place.file < 0) {
        out.push_back({world_name, 0, 0, false, text});
    } else {
        out.push_back({world.files[place.file].path, place.line, place.column, false, text});
    }
}

std::string area_label(int map, int area) { return "area " + std::to_string(area) + " of map " + std::to_string(map); }

std::string record_label(const TracedBlock& b) {
    switch (b.letter) {
        case 'A': return area_label(b.map, b.index);
        case 'V': return "person " + std::to_string(b.index);
        case 'I': return "item " + std::to_string(b.index);
        case 'C': return "monster " + std::to_string(b.index);
        case 'H': return "help topic " + std::to_string(b.index);
        default: return "shop " + std::to_string(b.index);
    }
}

// The index decides which areas are visited, by map and then by number, but their values come from
// area_at. The game's data must therefore still be those of the indexed world.
void for_each_described_area(const WorldIndex& index, const std::function<void(int, int, const Area&)>& visit) {
    for (int map = 0; map < MAP_COUNT; ++map) {
        for (int a = 0; a < AREAS_PER_MAP; ++a) {
            if (is_described(index, 'A', map, a))
                visit(map, a, area_at(static_cast<uint8_t>(map), static_cast<uint8_t>(a)));
        }
    }
}

std::string times(int count) {
    if (count == 1) return "once";
    if (count == 2) return "twice";
    return std::to_string(count) + " times";
}

std::string quoted(Text text) { return "\"" + shown(text) + "\""; }

// Turns a game text into one line of UTF-8. A newline becomes a backslash and an n, other control
// bytes become '?', and the rest is converted from code page 437.
std::string shown(Text text) {
    std::string out;
    for (const char* p = text_or_empty(text); *p != '\0'; ++p) {
        const auto ch = static_cast<uint8_t>(*p);
        if (ch == '\n') {
            out += "\\n";
        } else if (ch < 0x20 || ch == 0x7F) {
            out += '?';
        } else {
            char bytes[4];
            out.append(bytes, static_cast<size_t>(cp437_to_utf8(ch, bytes)));
        }
    }
    return out;
}

// Finds the forms belonging to the command that set a field. A place that came from a block has
// command -1 and gives an empty list. The pointers lead into `world`, so they last no longer than
// its traces.
std::vector<const TracedForm*> forms_of(const LoadedWorld& world, const Place& field) {
    std::vector<const TracedForm*> forms;
    if (field.file < 0 || field.command < 0) return forms;
    for (const TracedForm& form : world.files[static_cast<size_t>(field.file)].trace.forms) {
        if (form.command == field.command) forms.push_back(&form);
    }
    return forms;
}

namespace {

// The longest line a text makes when `prefix` columns stand before its first line.
size_t widest_line(Text text, size_t prefix) {
    // Each byte other than a newline counts as one column. The prefix belongs to the first line
    // only: with prefix 7, "Inn" followed by a second line "cellar" measures 10 and 6, so the
    // result is 10.
    size_t widest = 0;
    size_t width = prefix;
    for (const char* p = text_or_empty(text); *p != '\0'; ++p) {
        if (*p == '\n') {
            widest = std::max(widest, width);
            width = 0;
        } else {
            ++width;
        }
    }
    // The last line has no newline after it and is measured here.
    return std::max(widest, width);
}

// Looks at the exits a player can use, which are the open ones and those taken by a ride, and
// warns where the area behind one is described nowhere.
void check_exits(Lint& lint) {
    for_each_described_area(lint.index, [&](int map, int a, const Area& area) {
        for (int slot = 0; slot < EXIT_SLOTS; ++slot) {
            const Exit& exit = area.exits[slot];
            const bool ride = is_ride_exit(area, slot);
            if (exit.state != EXIT_OPEN && !ride) continue;
            // The second test limits the warning to exits that a command in the files set. Without
            // it an exit that merely holds a value from elsewhere would be reported with no line
            // to point at.
            if (!is_described(lint.index, 'A', exit.map, exit.area) &&
                lint.index.fields.count(field_key('A', map, a, exit_code(slot)))) {
                lint.warn(field_place(lint.index, 'A', map, a, exit_code(slot)),
                          std::string(ride ? "the ride" : "the way ") + (ride ? "" : DIRECTIONS[slot].name) + " from " +
                              area_label(map, a) + " leads to " + area_label(exit.map, exit.area) +
                              ", which no file describes");
            }
        }
    });
}

// Whether the command that set an area's list gave it as a text: its last *S, *I or *M is *S.
bool list_written_as_text(const Lint& lint, const Place& place) {
    // Later forms overrule earlier ones and other letters are passed over. A place without forms
    // leaves 0, so the answer is false.
    char last = 0;
    for (const TracedForm* form : forms_of(lint.world, place)) {
        if (form->letter == 'S' || form->letter == 'I' || form->letter == 'M') last = form->letter;
    }
    return last == 'S';
}

// Warns once for each number of a list that names what no file defines, with how often.
void warn_undefined_entries(Lint& lint, const Place& place, const std::string& what, const char* entry, char letter,
                            Text list, bool skip_zero) {
    // The map gathers repeats and sorts by number: entries 9, 4, 9, all undefined, give two
    // warnings, first for 4 and then for 9 "twice".
    std::map<int, int> undefined;
    for (int i = 0; i < list_count(list); ++i) {
        const uint8_t n = list_entry(list, i);
        // With `skip_zero` a 0 in the list is not looked up as a record. Items and monsters are
        // looked up under map 0.
        if ((n != 0 || !skip_zero) && !is_described(lint.index, letter, 0, n)) ++undefined[n];
    }
    for (const auto& [n, count] : undefined) {
        // The verb follows the subject built in check_lists: "the challengers of ... name monster
        // 5", but "the stock of ... names item 5".
        std::string text = what + " name" + (letter == 'C' ? " " : "s ") + entry + " " + std::to_string(n);
        if (count > 1) text += " " + times(count);
        lint.warn(place, text + ", which no file defines");
    }
}

// Checks the list of each area whose type uses one. The type alone decides what the numbers mean:
// items for a shop's stock, otherwise monsters for an arena's challengers.
void check_lists(Lint& lint) {
    for_each_described_area(lint.index, [&](int map, int a, const Area& area) {
        const RecordKind names = area_type_spec(area.type).list;
        if (names == NAMES_NOTHING) return;
        const bool shop = names == NAMES_ITEM;
        const Place place = field_place(lint.index, 'A', map, a, CODE_AREA_INDEX_LIST);
        const std::string what = (shop ? "the stock of " : "the challengers of ") + area_label(map, a);
        // This ends the check of the area. The bytes of a text would be read as a count and
        // numbers, and the tests below would report entries nobody wrote.
        if (area.index_list != nullptr && list_written_as_text(lint, place)) {
            lint.warn(place, what + (shop ? " is" : " are") +
                                 " written as a text (*S), not as a list (*I n ...): the game takes the text's " +
                                 "letters for the count and the numbers of the list");
            return;
        }
        // A missing list and an empty one look different to the player of a shop, so they get
        // separate warnings. The missing one has no command to point at and is placed at the
        // area's block.
        if (shop && area.index_list == nullptr) {
            lint.warn(block_place(lint.index, 'A', map, a),
                      "the shop of " + area_label(map, a) + " has no stock (#I): List shows \"There is crap here.\"");
        }
        if (shop && area.index_list != nullptr && list_count(area.index_list) == 0) {
            lint.warn(place, "the shop of " + area_label(map, a) +
                                 " has an empty stock (*I 0): List shows an empty table, and nothing can be bought "
                                 "or sold there");
        }
        // For an arena a missing and an empty list come to the same thing and share one warning.
        if (!shop && list_count(area.index_list) == 0) {
            lint.warn(block_place(lint.index, 'A', map, a),
                      "the arena of " + area_label(map, a) +
                          " has no challengers (#I): every challenge finds it too crowded");
        }
        // `names` serves as the block letter to look up. Passing `shop` as the last argument lets
        // a 0 pass in a stock, while a 0 among challengers is checked like other numbers.
        warn_undefined_entries(lint, place, what, block_what(names), names, area.index_list, shop);
    });
}

void check_services_and_persons(Lint& lint) {
    for_each_described_area(lint.index, [&](int map, int a, const Area& area) {
        const Place block = block_place(lint.index, 'A', map, a);
        const AreaTypeSpec& type = area_type_spec(area.type);
        // Asks whether a file set the exit in slot 0, not where it leads; check_exits looks at the
        // destination.
        if (type.kind == PLACE_RIDES && !lint.index.fields.count(field_key('A', map, a, exit_code(0)))) {
            lint.warn(block, "the rides of " + area_label(map, a) + " have no up exit (#U): it is where a ride goes");
        }
        // The keeper is the person in slot 0, so a 0 there means the service has none, whatever
        // the later slots hold.
        if (type.keeper && area.persons[0] == 0) {
            lint.warn(block, "the service of " + area_label(map, a) + " has no keeper: its first person slot is empty");
        }
        const Place persons_place = field_place(lint.index, 'A', map, a, CODE_AREA_PERSONS);
        std::map<int, int> undefined;
        for (int slot = 0; slot < PERSON_SLOTS; ++slot) {
            const uint8_t person = area.persons[slot];
            if (person == 0) {
                // The first 0 ends the list. With persons 4, 0, 7 the 7 gets a warning as hidden,
                // and the break then keeps it from being checked for a definition as well.
                for (int later = slot + 1; later < PERSON_SLOTS; ++later) {
                    if (area.persons[later] != 0) {
                        lint.warn(persons_place, "person " + std::to_string(area.persons[later]) + " of " +
                                                     area_label(map, a) + " is hidden: the 0 before it ends the list");
                    }
                }
                break;
            }
            // Counted before warning, so a person listed twice gives one warning that says
            // "twice".
            if (!is_described(lint.index, 'V', 0, person)) ++undefined[person];
        }
        for (const auto& [person, count] : undefined) {
            lint.warn(persons_place, "person " + std::to_string(person) + " is listed in " + area_label(map, a) +
                                         (count > 1 ? " " + times(count) : std::string()) + ", but no file defines it");
        }
    });
}

// Walks breadth first from both start areas along usable exits, then warns of the described areas
// it did not meet. An area is held as one number, map * AREAS_PER_MAP + area; a start's bare area
// number therefore means map 0.
void check_reachable(Lint& lint) {
    std::set<int> seen;
    std::deque<int> queue;
    for (int start : {FIGHTERS_START.area, OTHERS_START.area}) {
        // insert reports true only for a number not seen before, so an area is queued once and
        // loops in the map come to an end.
        if (seen.insert(start).second) queue.push_back(start);
    }
    while (!queue.empty()) {
        const int at = queue.front();
        queue.pop_front();
        const Area& area = area_at(static_cast<uint8_t>(at / AREAS_PER_MAP), static_cast<uint8_t>(at % AREAS_PER_MAP));
        for (int slot = 0; slot < EXIT_SLOTS; ++slot) {
            const Exit& exit = area.exits[slot];
            // The same rule as in check_exits: a ride's exit counts even when its state is not
            // open.
            if (exit.state != EXIT_OPEN && !is_ride_exit(area, slot)) continue;
            // The destination is followed even if no file describes it; that case has its own
            // warning in check_exits.
            const int to = exit.map * AREAS_PER_MAP + exit.area;
            if (seen.insert(to).second) queue.push_back(to);
        }
    }
    for_each_described_area(lint.index, [&](int map, int a, const Area&) {
        if (!seen.count(map * AREAS_PER_MAP + a)) {
            // The start areas are spelled out in the text. If FIGHTERS_START or OTHERS_START
            // changes, this sentence must change with it.
            lint.warn(block_place(lint.index, 'A', map, a),
                      area_label(map, a) + " cannot be reached from the start areas 1 and 51 of map 0");
        }
    });
}

void check_expected_records(Lint& lint) {
    struct Expected {
        char letter;
        int index;
        const char* why;
    };
    // The numbers looked up come from the start records, but the reasons repeat them in words.
    // Both have to be kept in step.
    const Expected expected[] = {
        {'A', FIGHTERS_START.area, "area 1 of map 0, where Fighters, Hunters and Thieves start"},
        {'A', OTHERS_START.area, "area 51 of map 0, where Healers, Frairs and Magicians start"},
        {'I', FIGHTERS_START.weapon, "item 1, the first starting weapon"},
        {'I', OTHERS_START.weapon, "item 2, the second starting weapon"},
        {'I', FIGHTERS_START.armour, "item 30, the first starting armour"},
        {'I', OTHERS_START.armour, "item 40, the second starting armour"},
        {'H', 0, "help topic 0, the general help"},
    };
    for (const Expected& e : expected) {
        // Nothing in the files can be pointed at for a missing record, so the empty Place charges
        // the warning to the world.
        if (!is_described(lint.index, e.letter, 0, e.index))
            lint.warn(Place{}, std::string("no file describes ") + e.why);
    }
    // Topic 0 was covered by the table above. With a count of 5, topic 5 is found and a described
    // topic 6 is warned of.
    for (int topic = 1; topic < HELP_TOPIC_SLOTS; ++topic) {
        if (topic > help_topic_count && is_described(lint.index, 'H', 0, topic)) {
            lint.warn(block_place(lint.index, 'H', 0, topic),
                      "help topic " + std::to_string(topic) +
                          " is never found: the help topic count (#T of a help block) is " +
                          std::to_string(help_topic_count));
        }
    }
}

// Passes on the remarks noted in each trace, then looks for fields set more than once in one file.
void check_remarks_and_repeats(Lint& lint) {
    for (size_t f = 0; f < lint.world.files.size(); ++f) {
        const WorldTrace& trace = lint.world.files[f].trace;
        for (const TracedRemark& r : trace.remarks) lint.warn(Place{static_cast<int>(f), r.line, r.column}, r.text);
        // Made anew for each file, so a field set in two different files is not reported.
        std::map<long, const TracedCommand*> first;
        for (const TracedCommand& c : trace.commands) {
            const TracedBlock& b = trace.blocks[c.block];
            const auto [it, fresh] = first.try_emplace(field_key(b.letter, b.map, b.index, c.code), &c);
            if (fresh) continue;
            const std::string what = world_command_what(c.code);
            // Judges by the wording whether the verb should be "are": a name ending in s or
            // joining two things with " and " counts as plural.
            const bool plural = (!what.empty() && what.back() == 's') || what.find(" and ") != std::string::npos;
            lint.warn(Place{static_cast<int>(f), c.line, c.column},
                      "the " + what + " of " + record_label(b) + (plural ? " are" : " is") +
                          " set again in this file (first at line " + std::to_string(it->second->line) +
                          "); the later one counts");
        }
    }
}

// What the player sees of a line `width` columns wide, or "" when it fits the window: a line
// that fills the last column wraps at once and leaves an empty row after it.
std::string too_wide(size_t width) {
    // The result is the tail of a sentence and starts with a space; callers put the subject and
    // "that" before it. The texts name 77 columns outright, so they must follow WINDOW_COLUMNS.
    const std::string columns = std::to_string(width) + " columns";
    if (width == WINDOW_COLUMNS) {
        return " fills all 77 columns of the window: the cursor wraps at once and the player sees an empty row after "
               "it";
    }
    if (width > WINDOW_COLUMNS) {
        return " is " + columns + ", wider than the 77 columns of the window: the player sees its end on the next row";
    }
    return "";
}

void check_widths(Lint& lint) {
    for_each_described_area(lint.index, [&](int map, int a, const Area& area) {
        // The prefix "You're " takes 7 columns, so a name of 70 fills the window exactly and one
        // of 71 runs over.
        const std::string name = too_wide(widest_line(area.name, std::strlen("You're ")));
        if (!name.empty()) {
            lint.warn(field_place(lint.index, 'A', map, a, CODE_AREA_NAME),
                      "the name of " + area_label(map, a) + " makes the line \"You're ...\"" + " that" + name);
        }
        // Leaves only this visit; the walk goes on with the next area. In combat areas the line of
        // persons is not measured.
        if (is_combat_area(area.type)) return;
        size_t width = 0;
        int shown = 0;
        // Builds the width of the line without building the line, stopping at the first 0 as the
        // list does. Names of 5 and 7 columns give 5 + 6 for ", and " + 7 = 18, and " is here."
        // adds 9, making 27.
        for (uint8_t person : area.persons) {
            if (person == 0) break;
            width += (shown++ != 0 ? std::strlen(", and ") : 0) + std::strlen(text_or_empty(persons[person].name));
        }
        const std::string line = shown != 0 ? too_wide(width + std::strlen(" is here.")) : "";
        if (!line.empty()) {
            lint.warn(field_place(lint.index, 'A', map, a, CODE_AREA_PERSONS),
                      "the names of the persons of " + area_label(map, a) + " make the line \"... is here.\" that" +
                          line);
        }
    });
    // Goes through all the slots, described or not; a slot with an empty keyword measures 0 and
    // draws no warning.
    for (int topic = 0; topic < HELP_TOPIC_SLOTS; ++topic) {
        const std::string keyword = too_wide(widest_line(help_topics[topic].keyword, 0));
        if (!keyword.empty()) {
            lint.warn(field_place(lint.index, 'H', 0, topic, CODE_HELP_KEYWORD),
                      "the keyword of help topic " + std::to_string(topic) + " makes a line that" + keyword);
        }
    }
}

}  // namespace

// The checks share one Lint, which holds the index and adds to `out`, so the order of the calls is
// the order of the warnings. They also read the game's own records, so the world must still be the
// one loaded.
std::vector<Finding> world_warnings(const LoadedWorld& world, const std::string& world_name) {
    const WorldIndex index = index_world(world);
    std::vector<Finding> out;
    Lint lint{world, index, world_name, out};
    check_expected_records(lint);
    check_exits(lint);
    check_lists(lint);
    check_services_and_persons(lint);
    check_reachable(lint);
    check_remarks_and_repeats(lint);
    check_widths(lint);
    check_sentences(lint);
    check_values(lint);
    check_texts(lint);
    return out;
}

}  // namespace morvel
