// The answers about one place of a document: what a keyword or a value form stores (from the
// loader's own table of keywords), where the record a number names is defined, and the outline of
// the records the document describes.
#include <cstring>
#include <optional>
#include <string>
#include <utility>

#include "lsp/server.h"

namespace morvel {

namespace {

// The file's index in the world, -1 when the URI names none of its files.
int file_index(const ServedWorld& world, const std::string& uri) {
    for (size_t i = 0; i < world.files.size(); ++i) {
        if (world.files[i].uri == uri) return static_cast<int>(i);
    }
    return -1;
}

bool covers(int line, int column, int at_line, int at_column, int width) {
    return line == at_line && column >= at_column && column < at_column + width;
}

int digits(int16_t n) { return static_cast<int>(std::to_string(static_cast<uint16_t>(n)).size()); }

// What a form's value is, as a hover says it.
std::string value_text(const FormSpec& form) {
    switch (form.kind) {
        case VALUE_TEXT: return "a text in double quotes";
        case VALUE_PROSE: return "a text in double quotes, its lines at most 76 columns wide";
        case VALUE_NUMBER: return "a number from 0 to 32767";
        case VALUE_NUMBER8: return "a number from 0 to 255 (of a higher one the low 8 bits count)";
        case VALUE_PERSON: return "a person's number; up to three of them, and a 0 ends the list";
        case VALUE_LIST: return "a count n, then n numbers from 0 to 255";
        case VALUE_PLACE: return "a map (0 or 1) and an area (0 to 255)";
        case VALUE_SHARED: return "a map and an area described earlier, whose field of the same name this one shares";
        case VALUE_ATTACKS: return "a count n, then n pairs { *D damage *S \"text\" }";
    }
    return "";
}

std::string form_line(const CommandSpec& row, const FormSpec& form) {
    std::string line = std::string("`*") + form.letter + "` " + form_label(row, form) + ": " + value_text(form);
    if (form.kind == VALUE_NUMBER || form.kind == VALUE_NUMBER8)
        line += form.letter == 'F' ? "; 1 without it" : "; 0 without it";
    return line;
}

// The area types, or what an area's list is by its type, as hover lines.
std::string area_types_text() {
    std::string text = "Types:";
    for (int i = 0; i < AREA_TYPE_ROWS; ++i) {
        const AreaTypeSpec& row = AREA_TYPES[i];
        text += i == 0 ? " " : ", ";
        text += std::to_string(row.first) + (row.first != row.last ? " to " + std::to_string(row.last) : "") + " " +
                row.label;
    }
    return text + ".";
}

std::string list_meaning_text() {
    std::string text = "By the area's type:";
    const char* sep = " ";
    for (int i = 0; i < AREA_TYPE_ROWS; ++i) {
        const AreaTypeSpec& row = AREA_TYPES[i];
        if (row.list == NAMES_NOTHING && !row.third_text) continue;
        text += sep + std::string("in ") + row.label + " (" + std::to_string(row.first) +
                (row.first != row.last ? " to " + std::to_string(row.last) : "") + ") " +
                (row.third_text ? "a third text, shown after the description"
                                : std::string("the numbers of ") + block_what(row.list) + "s");
        sep = "; ";
    }
    return text + "; elsewhere nothing reads it.";
}

std::string command_text(const CommandSpec& row) {
    std::string text = std::string("**#") + row.name + "** of " +
                       (row.block == 'A' || row.block == 'I' ? "an " : "a ") + block_what(row.block) + " block: the " +
                       world_command_what(row.code);
    for (const FormSpec& form : row.forms) {
        if (form.letter != 0) text += "\n- " + form_line(row, form);
    }
    if (row.code == CODE_AREA_TYPE) text += "\n\n" + area_types_text();
    if (row.code == CODE_AREA_LIST || row.code == CODE_AREA_INDEX_LIST) text += "\n\n" + list_meaning_text();
    return text;
}

// The name of a record as the tables hold it (every block's #1 is its name or keyword); "" for
// none.
std::string record_name(char letter, int map, int index) {
    const CommandSpec* name = find_command(letter, "1");
    if (name == nullptr || name->text == nullptr) return "";
    return shown(name->text(select_record(letter, map, index), name->code));
}

// A world text inside a hover's Markdown, each character shown as itself.
std::string markdown_text(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c != '\0' && std::strchr("\\`*_{}[]()<>#+-.!|~", c) != nullptr) out += '\\';
        out += c;
    }
    return out;
}

// A record as a hover names it: its label and its name in quotes.
std::string record_title(char letter, int map, int index, const std::string& label) {
    const std::string name = record_name(letter, map, index);
    return label + (name.empty() ? "" : " \"" + markdown_text(name) + "\"");
}

// The record a number of a form names, given the command's row: letter 0 for none.
struct Named {
    char letter = 0;
    int map = 0;
    int index = 0;
};
Named named_by(const CommandSpec& row, const FormSpec& form, const TracedForm& traced, size_t number,
               const TracedBlock& block) {
    const auto n = static_cast<uint16_t>(traced.numbers[number].value);
    switch (form.kind) {
        case VALUE_PERSON: return {'V', 0, n & 0xFF};
        case VALUE_PLACE:
        case VALUE_SHARED: {
            if (traced.numbers.size() < 2) return {};
            const auto map = static_cast<uint16_t>(traced.numbers[0].value);
            const auto area = static_cast<uint16_t>(traced.numbers[1].value);
            if (map >= MAP_COUNT || (form.kind == VALUE_SHARED && area >= AREAS_PER_MAP)) return {};
            return {'A', map, area & 0xFF};
        }
        case VALUE_LIST: {
            if (number == 0 || row.block != 'A') return {};  // the count
            const RecordKind names =
                area_type_spec(area_at(static_cast<uint8_t>(block.map), static_cast<uint8_t>(block.index)).type).list;
            if (names == NAMES_NOTHING) return {};
            return {static_cast<char>(names), 0, n & 0xFF};
        }
        default: return {};
    }
}

std::string named_label(const Named& named) {
    if (named.letter == 'A') return area_label(named.map, named.index);
    return std::string(block_what(named.letter)) + " " + std::to_string(named.index);
}

// What a number means where the row gives it no record: an area's type, a way's state.
std::string number_meaning(const CommandSpec& row, const FormSpec& form, int16_t value) {
    if (row.code == CODE_AREA_TYPE && form.letter == 'F')
        return std::to_string(value & 0xFF) + ": " + area_type_spec(static_cast<uint8_t>(value & 0xFF)).label;
    if (row.slot >= 0 && form.letter == 'F') {
        const char* state = value == EXIT_NONE   ? "a refusal: not listed, and going this way shows the way's text"
                            : value == EXIT_OPEN ? "an open way"
                            : value >= 2 && value < EXIT_LISTED_LIMIT ? "listed by Exits, but always refused"
                                                                      : "neither listed nor taken";
        return std::to_string(value) + ": " + state;
    }
    return "";
}

json markdown(const std::string& text) { return {{"contents", {{"kind", "markdown"}, {"value", text}}}}; }

json location(const FileText& file, TextEncoding encoding, int line, int column) {
    const EditorPosition start = editor_position(file, encoding, line, column);
    const EditorPosition end = editor_position(file, encoding, line, column + 2);
    return {{"uri", file.uri},
            {"range",
             {{"start", {{"line", start.line}, {"character", start.character}}},
              {"end", {{"line", end.line}, {"character", end.character}}}}}};
}

// A place of a document as the game counts it, with the trace of the file.
struct GamePlace {
    int line = 0;
    int column = 0;
    const WorldTrace* trace = nullptr;
};
std::optional<GamePlace> game_place_of(const ServedWorld& world, const ServerState& state, const std::string& uri,
                                       EditorPosition at) {
    const int f = file_index(world, uri);
    GamePlace place;
    if (f < 0 || !game_place(world.files[static_cast<size_t>(f)], state.encoding, at, place.line, place.column))
        return std::nullopt;
    place.trace = &world.loaded.files[static_cast<size_t>(f)].trace;
    return place;
}

// A value form at a place, with its command's row and block; `number` the index of the number
// there, -1 when the place is on the form's letters.
struct FormAt {
    const TracedForm* form = nullptr;
    const CommandSpec* row = nullptr;
    const FormSpec* spec = nullptr;
    const TracedBlock* block = nullptr;
    int number = -1;
};
std::optional<FormAt> form_at(const GamePlace& place) {
    const WorldTrace& trace = *place.trace;
    for (const TracedForm& form : trace.forms) {
        // The forms of a command that failed have no row to say what they are.
        if (form.command < 0 || static_cast<size_t>(form.command) >= trace.commands.size()) continue;
        const TracedCommand& command = trace.commands[static_cast<size_t>(form.command)];
        FormAt found{&form, command_by_code(command.code), nullptr, &trace.blocks[static_cast<size_t>(command.block)]};
        found.spec = found.row != nullptr ? find_form(*found.row, form.letter) : nullptr;
        if (found.spec == nullptr) continue;
        for (size_t i = 0; i < form.numbers.size(); ++i) {
            const TracedNumber& n = form.numbers[i];
            if (covers(place.line, place.column, n.line, n.column, digits(n.value))) {
                found.number = static_cast<int>(i);
                return found;
            }
        }
        if (covers(place.line, place.column, form.line, form.column, 2)) return found;
    }
    return std::nullopt;
}

// The protocol's kinds of symbol an editor draws for each block: a namespace for an area, an
// object for a person, a struct for an item, a class for a monster, a string for a help topic, a
// property for a shop.
int symbol_kind(char block) {
    constexpr std::pair<char, int> KINDS[] = {{'A', 3}, {'V', 19}, {'I', 23}, {'C', 5}, {'H', 15}, {'S', 7}};
    for (const auto& [letter, kind] : KINDS) {
        if (letter == block) return kind;
    }
    return 13;  // a variable
}

}  // namespace

json hover_at(const ServedWorld& world, const ServerState& state, const std::string& uri, EditorPosition at) {
    const std::optional<GamePlace> place = game_place_of(world, state, uri, at);
    if (!place) return nullptr;
    if (const std::optional<FormAt> found = form_at(*place)) {
        const std::string form = form_line(*found->row, *found->spec);
        if (found->number < 0) return markdown(form);
        const auto i = static_cast<size_t>(found->number);
        const Named named = named_by(*found->row, *found->spec, *found->form, i, *found->block);
        if (named.letter != 0)
            return markdown(record_title(named.letter, named.map, named.index, named_label(named)) + "\n\n" + form);
        const std::string meaning = number_meaning(*found->row, *found->spec, found->form->numbers[i].value);
        return markdown(meaning.empty() ? form : meaning + "\n\n" + form);
    }
    for (const TracedCommand& command : place->trace->commands) {
        const CommandSpec* row = command_by_code(command.code);
        if (row != nullptr && covers(place->line, place->column, command.line, command.column,
                                     1 + static_cast<int>(std::strlen(row->name))))
            return markdown(command_text(*row));
    }
    for (const TracedBlock& block : place->trace->blocks) {
        if (covers(place->line, place->column, block.line, block.column, 2))
            return markdown("**@" + std::string(1, block.letter) + "** " +
                            record_title(block.letter, block.map, block.index, record_label(block)));
    }
    return nullptr;
}

json definition_at(const ServedWorld& world, const ServerState& state, const std::string& uri, EditorPosition at) {
    const std::optional<GamePlace> place = game_place_of(world, state, uri, at);
    const std::optional<FormAt> found = place ? form_at(*place) : std::nullopt;
    if (!found || found->number < 0) return nullptr;
    const Named named =
        named_by(*found->row, *found->spec, *found->form, static_cast<size_t>(found->number), *found->block);
    if (named.letter == 0) return nullptr;
    // Every block that describes the record, in the order the game reads them.
    json places = json::array();
    for (size_t g = 0; g < world.loaded.files.size(); ++g) {
        for (const TracedBlock& b : world.loaded.files[g].trace.blocks) {
            if (b.letter == named.letter && b.index == named.index && (b.letter != 'A' || b.map == named.map))
                places.push_back(location(world.files[g], state.encoding, b.line, b.column));
        }
    }
    return places.empty() ? json(nullptr) : places;
}

json document_symbols(const ServedWorld& world, const ServerState& state, const std::string& uri) {
    const int f = file_index(world, uri);
    if (f < 0) return nullptr;
    const FileText& file = world.files[static_cast<size_t>(f)];
    const WorldTrace& trace = world.loaded.files[static_cast<size_t>(f)].trace;
    json symbols = json::array();
    for (size_t i = 0; i < trace.blocks.size(); ++i) {
        const TracedBlock& b = trace.blocks[i];
        // A block reaches to the next one, or to the end of the file.
        const EditorPosition start = editor_position(file, state.encoding, b.line, b.column);
        EditorPosition end;
        if (i + 1 < trace.blocks.size()) {
            end = editor_position(file, state.encoding, trace.blocks[i + 1].line, trace.blocks[i + 1].column);
        } else {
            int last = 1;
            for (char c : file.bytes) last += c == '\n';
            end = editor_position(file, state.encoding, last, static_cast<int>(line_bytes(file, last).size()) + 1);
        }
        const EditorPosition head = editor_position(file, state.encoding, b.line, b.column + 2);
        const int kind = symbol_kind(b.letter);
        symbols.push_back({{"name", record_label(b)},
                           {"detail", record_name(b.letter, b.map, b.index)},
                           {"kind", kind},
                           {"range",
                            {{"start", {{"line", start.line}, {"character", start.character}}},
                             {"end", {{"line", end.line}, {"character", end.character}}}}},
                           {"selectionRange",
                            {{"start", {{"line", start.line}, {"character", start.character}}},
                             {"end", {{"line", head.line}, {"character", head.character}}}}}});
    }
    return symbols;
}

}  // namespace morvel
