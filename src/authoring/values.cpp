// mrv-check's warnings about values as they are written: numbers that an 8-bit field cuts down,
// texts written in UTF-8, and texts whose line breaks leave a short line in the window.
#include <map>
#include <set>
#include <string>
#include <string_view>

#include "authoring/lint.h"
#include "console/console.h"

namespace morvel {

namespace {

// A line far shorter than the window: less than about half of it.
constexpr size_t SHORT_LINE = WINDOW_COLUMNS / 2;

unsigned as_written(int16_t n) { return static_cast<uint16_t>(n); }

struct CommandForms {
    const TracedBlock* block = nullptr;
    int code = 0;
    std::vector<const TracedForm*> forms;
};

// What an area type makes of a place, for a warning: " (a shop)".
std::string type_meaning(unsigned type) {
    switch (type) {
    case AREA_SHOP: return " (a shop)";
    case AREA_TRAINING: return " (training grounds)";
    case AREA_TEMPLE: return " (a temple)";
    case AREA_TAVERN: return " (a tavern)";
    case AREA_VAULT: return " (a vault)";
    case AREA_RIDES: return " (rides)";
    case AREA_ARENA: return " (an arena)";
    default: return type > AREA_ARENA ? " (a combat place)" : " (a plain place)";
    }
}

// Warns about one number of a form that an 8-bit field keeps only the low 8 bits of.
void warn_low8(Lint& lint, int file, const TracedForm& form, size_t number, const std::string& field) {
    if (number >= form.numbers.size()) return;
    const TracedNumber& n = form.numbers[number];
    if (as_written(n.value) <= 255) return;
    const std::string value = std::to_string(as_written(n.value));
    const std::string written = form.letter == 'I'   ? "the list entry " + value
                                : form.letter == 'M' ? "the area " + value + " of *M"
                                                     : std::string("*") + form.letter + " " + value;
    const unsigned used = as_written(n.value) & 0xFF;
    std::string text = written + " is more than 255: " + field + " keeps only its low 8 bits, " + std::to_string(used);
    if (field == "the area's type") text += type_meaning(used);
    lint.warn(Place{file, n.line, n.column}, text);
}

// The last form of one letter in a command (the one that counts), nullptr when none.
const TracedForm* last_of(const CommandForms& command, char letter) {
    const TracedForm* last = nullptr;
    for (const TracedForm* form : command.forms) {
        if (form->letter == letter) last = form;
    }
    return last;
}

void check_command_numbers(Lint& lint, int file, const CommandForms& command) {
    const char block = command.block->letter;
    const int code = command.code;
    if (block == 'A' && code == 4) {
        if (const TracedForm* f = last_of(command, 'F')) warn_low8(lint, file, *f, 0, "the area's type");
    } else if (block == 'A' && code == 5) {
        int slot = 0;
        for (const TracedForm* form : command.forms) {
            if (form->letter != 'V' || slot >= PERSON_SLOTS) continue;
            warn_low8(lint, file, *form, 0, "the person slot " + std::to_string(++slot));
        }
    } else if (block == 'A' && (code == 3 || code == 6)) {
        const TracedForm* value = nullptr;
        for (const TracedForm* form : command.forms) {
            if (form->letter == 'S' || form->letter == 'I' || form->letter == 'M') value = form;
        }
        if (value == nullptr || value->letter != 'I' || value->numbers.empty()) return;
        const TracedNumber& count = value->numbers[0];
        if (as_written(count.value) > 255) {
            lint.warn(Place{file, count.line, count.column},
                      "*I " + std::to_string(as_written(count.value)) +
                          " is more than 255: the list keeps only the low 8 bits as its count, " +
                          std::to_string(as_written(count.value) & 0xFF) + ", but reads " +
                          std::to_string(as_written(count.value)) + " numbers");
        }
        for (size_t i = 1; i < value->numbers.size(); ++i) warn_low8(lint, file, *value, i, "the list entry");
    } else if (block == 'A' && code >= 10 && code < 10 + EXIT_SLOTS) {
        if (const TracedForm* m = last_of(command, 'M')) warn_low8(lint, file, *m, 1, "the way's destination area");
    } else if (block == 'C' && code == 44) {
        const std::pair<char, const char*> fields[] = {
            {'D', "the monster's armour"}, {'L', "the monster's experience rate"}, {'C', "the monster's *C"}, {'F', "the monster's *F"}};
        for (const auto& [letter, field] : fields) {
            if (const TracedForm* f = last_of(command, letter)) warn_low8(lint, file, *f, 0, field);
        }
    }
}

// One text of the world with its place and how a warning names it.
struct NamedText {
    Text text;
    Place place;
    std::string label;
    size_t prefix;  // columns before its first line
    bool talk_or_description;
};

std::vector<NamedText> world_texts(const Lint& lint) {
    std::vector<NamedText> texts;
    const WorldIndex& ix = lint.index;
    auto add = [&](Text text, char letter, int map, int n, int code, const std::string& label, size_t prefix, bool talk) {
        if (text != nullptr) texts.push_back({text, field_place(ix, letter, map, n, code), label, prefix, talk});
    };
    for_each_described_area(ix, [&](int map, int a, const Area& area) {
        const std::string of = " of " + area_label(map, a);
        add(area.name, 'A', map, a, 1, "the name" + of, 7, false);
        add(area.description, 'A', map, a, 2, "the description" + of, 0, true);
        if (area.type > AREA_ARENA) add(area.index_list, 'A', map, a, 3, "the third text" + of, 0, true);
        for (int slot = 0; slot < EXIT_SLOTS; ++slot) {
            add(area.exits[slot].text, 'A', map, a, 10 + slot,
                "the text of the way " + std::string(DIRECTION_NAMES[slot]) + of, 0, false);
        }
    });
    for (int p = 0; p < PERSON_COUNT; ++p) {
        if (!is_described(ix, 'V', 0, p)) continue;
        const std::string of = " of person " + std::to_string(p);
        add(persons[p].name, 'V', 0, p, 21, "the name" + of, 0, false);
        add(persons[p].description, 'V', 0, p, 22, "the description" + of, 0, true);
        const size_t heading = std::string("FRoM  : ").size() + std::string(text_or_empty(persons[p].name)).size();
        add(persons[p].talk_text, 'V', 0, p, 23, "the talk text" + of, heading, true);
    }
    for (int i = 0; i < ITEM_TYPE_COUNT; ++i) {
        if (!is_described(ix, 'I', 0, i)) continue;
        add(item_types[i].name, 'I', 0, i, 31, "the name of item " + std::to_string(i), 0, false);
        add(item_types[i].description, 'I', 0, i, 32, "the description of item " + std::to_string(i), 0, true);
    }
    for (int m = 0; m < MONSTER_COUNT; ++m) {
        if (!is_described(ix, 'C', 0, m)) continue;
        const Monster& kind = monster_kinds[m];
        const std::string of = " of monster " + std::to_string(m);
        add(kind.name, 'C', 0, m, 41, "the name" + of, 0, false);
        add(kind.description, 'C', 0, m, 42, "the description" + of, 0, true);
        add(kind.o_text, 'C', 0, m, 45, "the o-text" + of, 0, false);
        for (int k = 0; kind.attacks != nullptr && k < kind.attack_count; ++k) {
            add(kind.attacks[k].text, 'C', 0, m, 43, "an attack text" + of, 0, false);
        }
    }
    for (int t = 0; t < HELP_TOPIC_SLOTS; ++t) {
        if (!is_described(ix, 'H', 0, t)) continue;
        add(help_topics[t].keyword, 'H', 0, t, 51, "the keyword of help topic " + std::to_string(t), 0, false);
        add(help_topics[t].text, 'H', 0, t, 52, "the text of help topic " + std::to_string(t), 0, false);
    }
    for (int s = 0; s < HELP_TOPIC_SLOTS; ++s) {
        if (is_described(ix, 'S', 0, s)) add(shops[s].name, 'S', 0, s, 61, "the name of shop " + std::to_string(s), 0, false);
    }
    return texts;
}

// The first line of a text that holds a byte above ASCII, at most 60 bytes of it.
std::string_view line_with_high_byte(std::string_view text) {
    size_t at = 0;
    while (at < text.size() && static_cast<unsigned char>(text[at]) < 0x80) ++at;
    const size_t start = text.rfind('\n', at) == std::string_view::npos ? 0 : text.rfind('\n', at) + 1;
    const size_t end = std::min(text.find('\n', at), text.size());
    return text.substr(start, std::min<size_t>(end - start, 60));
}

// Valid UTF-8 with at least one character beyond ASCII.
bool is_utf8_beyond_ascii(std::string_view text) {
    bool beyond = false;
    size_t at = 0;
    while (at < text.size()) {
        if (static_cast<unsigned char>(text[at]) < 0x80) {
            ++at;
            continue;
        }
        uint32_t code_point = 0;
        if (!decode_utf8(text, at, code_point)) return false;
        beyond = true;
    }
    return beyond;
}

void check_utf8(Lint& lint, const NamedText& t) {
    const std::string_view text = t.text;
    if (!is_utf8_beyond_ascii(text)) return;
    const std::string line(line_with_high_byte(text));
    lint.warn(t.place, t.label + " is UTF-8 (\"" + line + "\"), but the game shows code page 437: the player reads " +
                           quoted(line.c_str()) + " (mrv-check --to-cp437 FILE converts the file)");
}

void check_short_lines(Lint& lint, const NamedText& t) {
    if (!t.talk_or_description) return;
    const std::string_view text = t.text;
    size_t start = 0;
    size_t prefix = t.prefix;
    while (start < text.size()) {
        const size_t end = text.find('\n', start);
        if (end == std::string_view::npos) return;  // the last line may be short
        const size_t width = prefix + end - start;
        const bool next_is_text = end + 1 < text.size() && text[end + 1] != '\n';
        if (end > start && next_is_text && width < SHORT_LINE) {
            const std::string line(text.substr(start, end - start));
            lint.warn(t.place, t.label + " breaks a line after " + std::to_string(width) +
                                   " columns, far short of the 77 of the window: the player sees " + quoted(line.c_str()) +
                                   " alone on its row");
            return;
        }
        start = end + 1;
        prefix = 0;
    }
}

}  // namespace

void check_values(Lint& lint) {
    for (size_t f = 0; f < lint.world.files.size(); ++f) {
        const WorldTrace& trace = lint.world.files[f].trace;
        std::vector<CommandForms> commands(trace.commands.size());
        for (size_t i = 0; i < trace.commands.size(); ++i) {
            commands[i].block = &trace.blocks[static_cast<size_t>(trace.commands[i].block)];
            commands[i].code = trace.commands[i].code;
        }
        for (const TracedForm& form : trace.forms) {
            if (form.command >= 0 && static_cast<size_t>(form.command) < commands.size()) {
                commands[static_cast<size_t>(form.command)].forms.push_back(&form);
            }
        }
        for (const CommandForms& command : commands) check_command_numbers(lint, static_cast<int>(f), command);
    }
}

void check_texts(Lint& lint) {
    std::set<Text> seen;  // a text shared with *M is one text
    for (const NamedText& t : world_texts(lint)) {
        if (!seen.insert(t.text).second) continue;
        check_utf8(lint, t);
        check_short_lines(lint, t);
    }
}

}  // namespace morvel
