// mrv-check's warnings: what loads without an error but leaves a player stuck, sees nothing,
// or behaves other than the author meant.
#include <cstring>
#include <deque>
#include <functional>
#include <map>
#include <set>
#include <string>

#include "authoring/authoring.h"
#include "authoring/index.h"

namespace morvel {

namespace {

constexpr int WINDOW_COLUMNS = 77;

struct Lint {
    const LoadedWorld& world;
    const WorldIndex& index;
    const std::string& world_name;
    std::vector<Finding>& out;

    void warn(const Place& place, const std::string& text) {
        if (place.file < 0) {
            out.push_back({world_name, 0, 0, false, text});
        } else {
            out.push_back({world.files[place.file].path, place.line, place.column, false, text});
        }
    }
};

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

bool is_service(uint8_t type) {
    return type == AREA_SHOP || type == AREA_TRAINING || type == AREA_TEMPLE || type == AREA_TAVERN ||
           type == AREA_VAULT || type == AREA_RIDES;
}

// The longest line a text makes when `prefix` columns stand before its first line.
size_t widest_line(Text text, size_t prefix) {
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
    return std::max(widest, width);
}

void for_each_described_area(const WorldIndex& index, const std::function<void(int, int, const Area&)>& visit) {
    for (int map = 0; map < MAP_COUNT; ++map) {
        for (int a = 0; a < AREAS_PER_MAP; ++a) {
            if (is_described(index, 'A', map, a)) visit(map, a, area_at(static_cast<uint8_t>(map), static_cast<uint8_t>(a)));
        }
    }
}

void check_exits(Lint& lint) {
    for_each_described_area(lint.index, [&](int map, int a, const Area& area) {
        for (int slot = 0; slot < EXIT_SLOTS; ++slot) {
            const Exit& exit = area.exits[slot];
            const bool ride = slot == 0 && area.type == AREA_RIDES;
            if (exit.state != EXIT_OPEN && !ride) continue;
            if (!is_described(lint.index, 'A', exit.map, exit.area) && lint.index.fields.count(field_key('A', map, a, exit_code(slot)))) {
                lint.warn(field_place(lint.index, 'A', map, a, exit_code(slot)),
                          std::string(ride ? "the ride" : "the way ") + (ride ? "" : DIRECTIONS[slot].name) + " from " +
                              area_label(map, a) + " leads to " + area_label(exit.map, exit.area) +
                              ", which no file describes");
            }
        }
    });
}

void check_lists(Lint& lint) {
    for_each_described_area(lint.index, [&](int map, int a, const Area& area) {
        const Place place = field_place(lint.index, 'A', map, a, CODE_AREA_INDEX_LIST);
        if (area.type == AREA_SHOP) {
            if (area.index_list == nullptr) {
                lint.warn(block_place(lint.index, 'A', map, a),
                          "the shop of " + area_label(map, a) + " has no stock (#I): List shows \"There is crap here.\"");
            }
            for (int i = 0; i < list_count(area.index_list); ++i) {
                const uint8_t item = list_entry(area.index_list, i);
                if (item != 0 && !is_described(lint.index, 'I', 0, item)) {
                    lint.warn(place, "the stock of " + area_label(map, a) + " names item " + std::to_string(item) +
                                         ", which no file defines");
                }
            }
        } else if (area.type == AREA_ARENA) {
            if (list_count(area.index_list) == 0) {
                lint.warn(block_place(lint.index, 'A', map, a),
                          "the arena of " + area_label(map, a) + " has no challengers (#I): every challenge finds it too crowded");
            }
            for (int i = 0; i < list_count(area.index_list); ++i) {
                const uint8_t kind = list_entry(area.index_list, i);
                if (!is_described(lint.index, 'C', 0, kind)) {
                    lint.warn(place, "the challengers of " + area_label(map, a) + " name monster " + std::to_string(kind) +
                                         ", which no file defines");
                }
            }
        }
    });
}

void check_services_and_persons(Lint& lint) {
    for_each_described_area(lint.index, [&](int map, int a, const Area& area) {
        const Place block = block_place(lint.index, 'A', map, a);
        if (area.type == AREA_RIDES && !lint.index.fields.count(field_key('A', map, a, 10))) {
            lint.warn(block, "the rides of " + area_label(map, a) + " have no up exit (#U): it is where a ride goes");
        }
        if (is_service(area.type) && area.persons[0] == 0) {
            lint.warn(block, "the service of " + area_label(map, a) + " has no keeper: its first person slot is empty");
        }
        const Place persons_place = field_place(lint.index, 'A', map, a, CODE_AREA_PERSONS);
        for (int slot = 0; slot < PERSON_SLOTS; ++slot) {
            const uint8_t person = area.persons[slot];
            if (person == 0) {
                for (int later = slot + 1; later < PERSON_SLOTS; ++later) {
                    if (area.persons[later] != 0) {
                        lint.warn(persons_place, "person " + std::to_string(area.persons[later]) + " of " +
                                                     area_label(map, a) + " is hidden: the 0 before it ends the list");
                    }
                }
                break;
            }
            if (!is_described(lint.index, 'V', 0, person)) {
                lint.warn(persons_place, "person " + std::to_string(person) + " is listed in " + area_label(map, a) +
                                             ", but no file defines it");
            }
        }
    });
}

void check_reachable(Lint& lint) {
    std::set<int> seen;
    std::deque<int> queue;
    for (int start : {FIGHTERS_START.area, OTHERS_START.area}) {
        if (seen.insert(start).second) queue.push_back(start);
    }
    while (!queue.empty()) {
        const int at = queue.front();
        queue.pop_front();
        const Area& area = area_at(static_cast<uint8_t>(at / AREAS_PER_MAP), static_cast<uint8_t>(at % AREAS_PER_MAP));
        for (int slot = 0; slot < EXIT_SLOTS; ++slot) {
            const Exit& exit = area.exits[slot];
            const bool ride = slot == 0 && area.type == AREA_RIDES;
            if (exit.state != EXIT_OPEN && !ride) continue;
            const int to = exit.map * AREAS_PER_MAP + exit.area;
            if (seen.insert(to).second) queue.push_back(to);
        }
    }
    for_each_described_area(lint.index, [&](int map, int a, const Area&) {
        if (!seen.count(map * AREAS_PER_MAP + a)) {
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
        if (!is_described(lint.index, e.letter, 0, e.index)) lint.warn(Place{}, std::string("no file describes ") + e.why);
    }
    for (int topic = 1; topic < HELP_TOPIC_SLOTS; ++topic) {
        if (topic > help_topic_count && is_described(lint.index, 'H', 0, topic)) {
            lint.warn(block_place(lint.index, 'H', 0, topic),
                      "help topic " + std::to_string(topic) + " is never found: the help topic count (#T of a help block) is " +
                          std::to_string(help_topic_count));
        }
    }
}

void check_remarks_and_repeats(Lint& lint) {
    for (size_t f = 0; f < lint.world.files.size(); ++f) {
        const WorldTrace& trace = lint.world.files[f].trace;
        for (const TracedRemark& r : trace.remarks) lint.warn(Place{static_cast<int>(f), r.line, r.column}, r.text);
        std::map<long, const TracedCommand*> first;
        for (const TracedCommand& c : trace.commands) {
            const TracedBlock& b = trace.blocks[c.block];
            const auto [it, fresh] = first.try_emplace(field_key(b.letter, b.map, b.index, c.code), &c);
            if (fresh) continue;
            lint.warn(Place{static_cast<int>(f), c.line, c.column},
                      std::string("the ") + world_command_what(c.code) + " of " + record_label(b) +
                          " is set again in this file (first at line " + std::to_string(it->second->line) +
                          "); the later one counts");
        }
    }
}

void check_widths(Lint& lint) {
    for_each_described_area(lint.index, [&](int map, int a, const Area& area) {
        if (widest_line(area.name, std::strlen("You're ")) > WINDOW_COLUMNS) {
            lint.warn(field_place(lint.index, 'A', map, a, CODE_AREA_NAME),
                      "the name of " + area_label(map, a) + " makes \"You're ...\" wider than the 77 columns of the window");
        }
        if (area.type >= AREA_ARENA) return;
        size_t width = 0;
        int shown = 0;
        for (uint8_t person : area.persons) {
            if (person == 0) break;
            width += (shown++ != 0 ? std::strlen(", and ") : 0) + std::strlen(text_or_empty(persons[person].name));
        }
        if (shown != 0 && width + std::strlen(" is here.") > WINDOW_COLUMNS) {
            lint.warn(field_place(lint.index, 'A', map, a, CODE_AREA_PERSONS),
                      "the names of the persons of " + area_label(map, a) + " make their line wider than the 77 columns of the window");
        }
    });
    for (int topic = 0; topic < HELP_TOPIC_SLOTS; ++topic) {
        if (widest_line(help_topics[topic].keyword, 0) > WINDOW_COLUMNS) {
            lint.warn(field_place(lint.index, 'H', 0, topic, CODE_HELP_KEYWORD),
                      "the keyword of help topic " + std::to_string(topic) + " is wider than the 77 columns of the window");
        }
    }
}

}  // namespace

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
    return out;
}

}  // namespace morvel
