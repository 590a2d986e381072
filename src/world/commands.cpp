// The commands of the blocks, each with its code and what it stores, and the reading of one
// command's body: its value forms collected into fresh CommandValues, then stored.
#include <array>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "world/parser.h"
#include "world/storage.h"
#include "world/world.h"

namespace morvel {

namespace {

// Also the minimum size for texts that may later be read as lists: whatever the first byte says,
// up to 255 entries after it still lie inside the block.
constexpr size_t INDEX_LIST_MIN_BYTES = 256;  // count byte and 255 entries

// Larger numbers lose their upper bits: 300 becomes 44.
uint8_t low8(int16_t n) { return static_cast<uint8_t>(n & 0xFF); }

Area& selected_area(const BlockSelection& s) {
    return area_at(static_cast<uint8_t>(s.map), static_cast<uint8_t>(s.area));
}

// The store functions share one signature so that a row can point to any of them. They assign
// without asking which forms were read, so a body that lacks a form overwrites the field with the
// initial value of CommandValues.
void store_area_name(const BlockSelection& s, int, const CommandValues& v) { selected_area(s).name = v.value; }
void store_area_description(const BlockSelection& s, int, const CommandValues& v) {
    selected_area(s).description = v.value;
}
// Serves both #3 and #I, so the later of the two in an area's block wins. The field holds either
// plain text or a counted list, and only the area's type tells which.
void store_area_index_list(const BlockSelection& s, int, const CommandValues& v) {
    selected_area(s).index_list = v.value;
}
void store_area_type(const BlockSelection& s, int, const CommandValues& v) { selected_area(s).type = low8(v.f); }
void store_area_persons(const BlockSelection& s, int, const CommandValues& v) {
    // Writes all the slots, so a repeated command replaces the whole set of persons instead of
    // adding to it.
    for (int i = 0; i < PERSON_SLOTS; ++i) selected_area(s).persons[i] = v.v[i];
}
void store_exit(const BlockSelection& s, int code, const CommandValues& v) {
    // The exit codes run on from CODE_EXIT_FIRST in slot order, so the difference is the slot.
    // exit_text finds its slot in the same way.
    Exit& exit = selected_area(s).exits[code - CODE_EXIT_FIRST];
    exit.map = low8(v.ref_map);
    exit.area = low8(v.ref_area);
    exit.text = v.value;
    exit.state = v.f;
    exit.c_value = v.c;
}

void store_person_name(const BlockSelection& s, int, const CommandValues& v) { persons[s.person].name = v.value; }
void store_person_description(const BlockSelection& s, int, const CommandValues& v) {
    persons[s.person].description = v.value;
}
void store_person_talk(const BlockSelection& s, int, const CommandValues& v) { persons[s.person].talk_text = v.value; }
void store_person_kind(const BlockSelection& s, int, const CommandValues& v) { persons[s.person].kind = v.f; }

void store_item_name(const BlockSelection& s, int, const CommandValues& v) { item_types[s.item_type].name = v.value; }
void store_item_description(const BlockSelection& s, int, const CommandValues& v) {
    item_types[s.item_type].description = v.value;
}
void store_item_numbers(const BlockSelection& s, int, const CommandValues& v) {
    ItemType& item = item_types[s.item_type];
    item.kind = v.f;
    // read_plain_number has refused negative values, so the cast cannot turn one into a large
    // price.
    item.price = static_cast<uint16_t>(v.c);
    item.damage = v.d;
}

void store_monster_name(const BlockSelection& s, int, const CommandValues& v) {
    monster_kinds[s.monster].name = v.value;
}
void store_monster_description(const BlockSelection& s, int, const CommandValues& v) {
    monster_kinds[s.monster].description = v.value;
}
void store_monster_attacks(const BlockSelection& s, int, const CommandValues& v) {
    // Keeps the pointer to the stored pairs, not a copy, so that memory has to last as long as the
    // monster kinds do.
    monster_kinds[s.monster].attacks = v.attacks;
    monster_kinds[s.monster].attack_count = low8(v.attack_count);
}
// A letter means something different in each block: *D is the armour here but the damage of an
// item. The fields passed through low8 are those whose rows use number8.
void store_monster_numbers(const BlockSelection& s, int, const CommandValues& v) {
    Monster& m = monster_kinds[s.monster];
    m.f_value = low8(v.f);
    m.hit_points = v.h;
    m.o_value = v.o;
    m.armor = low8(v.d);
    m.experience_rate = low8(v.l);
    m.c_value = low8(v.c);
}
void store_monster_o_text(const BlockSelection& s, int, const CommandValues& v) {
    monster_kinds[s.monster].o_text = v.value;
}

void store_help_keyword(const BlockSelection& s, int, const CommandValues& v) {
    help_topics[s.help_topic].keyword = v.value;
}
void store_help_text(const BlockSelection& s, int, const CommandValues& v) { help_topics[s.help_topic].text = v.value; }
void store_help_count(const BlockSelection&, int, const CommandValues& v) {
    // Limits the count to the size of the topic table; negative counts were refused when the
    // number was read.
    help_topic_count = v.f > MAX_HELP_TOPICS ? MAX_HELP_TOPICS : v.f;
}

void store_shop_name(const BlockSelection& s, int, const CommandValues& v) { shops[s.shop].name = v.value; }

// These readers are the counterpart of the store functions: they give back the text that a command
// stored, and rows without a text of their own hold a null pointer instead.
Text area_name(const BlockSelection& s, int) { return selected_area(s).name; }
Text area_description(const BlockSelection& s, int) { return selected_area(s).description; }
Text area_third_text(const BlockSelection& s, int) {
    const Area& area = selected_area(s);
    // A counted list begins with its count and may contain zeros, so it must not be handed out as
    // text. Areas whose type has no third text give null.
    return area_type_spec(area.type).third_text ? area.index_list : nullptr;
}
Text exit_text(const BlockSelection& s, int code) { return selected_area(s).exits[code - CODE_EXIT_FIRST].text; }
Text person_name(const BlockSelection& s, int) { return persons[s.person].name; }
Text person_description(const BlockSelection& s, int) { return persons[s.person].description; }
Text person_talk(const BlockSelection& s, int) { return persons[s.person].talk_text; }
Text item_name_text(const BlockSelection& s, int) { return item_types[s.item_type].name; }
Text item_description(const BlockSelection& s, int) { return item_types[s.item_type].description; }
Text monster_name(const BlockSelection& s, int) { return monster_kinds[s.monster].name; }
Text monster_description(const BlockSelection& s, int) { return monster_kinds[s.monster].description; }
Text monster_o_text(const BlockSelection& s, int) { return monster_kinds[s.monster].o_text; }
Text help_keyword(const BlockSelection& s, int) { return help_topics[s.help_topic].keyword; }
Text help_text(const BlockSelection& s, int) { return help_topics[s.help_topic].text; }
Text shop_name(const BlockSelection& s, int) { return shops[s.shop].name; }

// The value forms of the rows.
constexpr FormSpec text(const char* label) { return {'S', VALUE_TEXT, NAMES_NOTHING, label}; }
constexpr FormSpec prose(const char* label) { return {'S', VALUE_PROSE, NAMES_NOTHING, label}; }
// Marks *M, which takes over a text that another area already has; the area's name, description
// and list rows offer it beside *S.
constexpr FormSpec shared(const char* label) { return {'M', VALUE_SHARED, NAMES_AREA, label}; }
constexpr FormSpec number(char letter, const char* label) { return {letter, VALUE_NUMBER, NAMES_NOTHING, label}; }
// For numbers whose field keeps 8 bits. It must agree with the store function, since
// read_command_body reads both kinds of number alike and does not look at this mark.
constexpr FormSpec number8(char letter, const char* label) { return {letter, VALUE_NUMBER8, NAMES_NOTHING, label}; }

constexpr FormSpecs NAME = {text("the name")};
constexpr FormSpecs DESCRIPTION = {prose("the description")};
constexpr FormSpecs AREA_NAME = {text("the name"), shared("the name")};
constexpr FormSpecs AREA_DESCRIPTION = {prose("the description"), shared("the description")};
// The third field accepts three forms because it may hold a text, a list of its own or what
// another area has. All three write the same value, so the last one in the body counts.
constexpr FormSpecs AREA_LIST = {prose("the third text"), FormSpec{'I', VALUE_LIST, NAMES_BY_AREA_TYPE, "the list"},
                                 shared("the list or third text")};
constexpr FormSpecs AREA_TYPE_NUMBER = {number8('F', "the area's type")};
constexpr FormSpecs PERSON_SLOT = {FormSpec{'V', VALUE_PERSON, NAMES_PERSON, "the person slot"}};
constexpr FormSpecs PERSON_KIND = {number('F', "the person's kind, which nothing reads")};
constexpr FormSpecs ITEM_NUMBERS = {number('F', "the item's kind"), number('C', "the item's price"),
                                    number('D', "the item's damage")};
constexpr FormSpecs MONSTER_NUMBERS = {number('H', "the monster's hit points"),
                                       number8('L', "the monster's experience rate"),
                                       number8('D', "the monster's armour"),
                                       number('O', "the monster's *O"),
                                       number8('C', "the monster's *C"),
                                       number8('F', "the monster's *F")};
constexpr FormSpecs ATTACKS = {FormSpec{'A', VALUE_ATTACKS, NAMES_NOTHING, "the attacks, which nothing reads"}};
// The *M here names a place to go to, not a text to share, so only the map and area numbers are
// used and the text comes from *S.
constexpr FormSpecs EXIT_FORMS = {FormSpec{'M', VALUE_PLACE, NAMES_AREA, "the destination area of the way"},
                                  text("the text of the way"), number('F', "the state of the way"),
                                  number('C', "the *C of the way, which nothing reads")};

// The rows of the area block before its exits, and those of the other blocks after them.
constexpr CommandSpec AREA_COMMANDS[] = {
    {'A', "1", CODE_AREA_NAME, store_area_name, "name", area_name, AREA_NAME},
    {'A', "2", CODE_AREA_DESCRIPTION, store_area_description, "description", area_description, AREA_DESCRIPTION},
    {'A', "3", CODE_AREA_LIST, store_area_index_list, "list or third text", area_third_text, AREA_LIST},
    {'A', "T", CODE_AREA_TYPE, store_area_type, "type", nullptr, AREA_TYPE_NUMBER},
    {'A', "C", CODE_AREA_PERSONS, store_area_persons, "persons", nullptr, PERSON_SLOT},
    {'A', "V", CODE_AREA_PERSONS, store_area_persons, "persons", nullptr, PERSON_SLOT},
    {'A', "I", CODE_AREA_INDEX_LIST, store_area_index_list, "list or third text", area_third_text, AREA_LIST},
};
// Names repeat from block to block, "1" and "T" among them, so a row is identified by block and
// name together.
constexpr CommandSpec OTHER_COMMANDS[] = {
    {'V', "1", CODE_PERSON_NAME, store_person_name, "name", person_name, NAME},
    {'V', "2", CODE_PERSON_DESCRIPTION, store_person_description, "description", person_description, DESCRIPTION},
    {'V', "3", CODE_PERSON_TALK, store_person_talk, "talk text", person_talk, {prose("the talk text")}},
    {'V', "T", CODE_PERSON_KIND, store_person_kind, "kind", nullptr, PERSON_KIND},
    {'I', "1", CODE_ITEM_NAME, store_item_name, "name", item_name_text, NAME},
    {'I', "2", CODE_ITEM_DESCRIPTION, store_item_description, "description", item_description, DESCRIPTION},
    {'I', "T", CODE_ITEM_NUMBERS, store_item_numbers, "kind, price and damage", nullptr, ITEM_NUMBERS},
    {'C', "1", CODE_MONSTER_NAME, store_monster_name, "name", monster_name, NAME},
    {'C', "2", CODE_MONSTER_DESCRIPTION, store_monster_description, "description", monster_description, DESCRIPTION},
    {'C', "A", CODE_MONSTER_ATTACKS, store_monster_attacks, "attacks", nullptr, ATTACKS},
    {'C', "T", CODE_MONSTER_NUMBERS, store_monster_numbers, "numbers", nullptr, MONSTER_NUMBERS},
    {'C', "O", CODE_MONSTER_O_TEXT, store_monster_o_text, "o-text", monster_o_text, {text("the o-text")}},
    {'H', "1", CODE_HELP_KEYWORD, store_help_keyword, "keyword", help_keyword, {text("the keyword")}},
    {'H', "2", CODE_HELP_TEXT, store_help_text, "text", help_text, {text("the text")}},
    {'H', "T", CODE_HELP_COUNT, store_help_count, "help topic count", nullptr, {number('F', "the help topic count")}},
    {'S', "1", CODE_SHOP_NAME, store_shop_name, "name", shop_name, NAME},
};

// The exit of a slot: its letters are the direction's short name.
constexpr CommandSpec exit_command(int slot) {
    // The name starts as an empty string, which zeroes the whole array; a direction with one
    // letter is therefore still terminated after the loop fills it in.
    CommandSpec row = {'A', "", exit_code(slot), store_exit, "exit", exit_text, EXIT_FORMS, slot};
    // Turns the lower-case short name into the capitals used in commands, such as 'n' - 'a' + 'A'
    // = 'N', and stops after two letters.
    for (int i = 0; i < 2 && DIRECTIONS[slot].short_name[i] != '\0'; ++i)
        row.name[i] = static_cast<char>(DIRECTIONS[slot].short_name[i] - 'a' + 'A');
    return row;
}

// Must equal the number of rows copied below: a smaller count would stop the build, and a larger
// one would leave blank rows at the end that lookups also visit.
constexpr size_t COMMAND_COUNT = std::size(AREA_COMMANDS) + EXIT_SLOTS + std::size(OTHER_COMMANDS);
// Built during compilation by a function called on the spot. The order of the rows matters where
// two share a code, because lookups take the first.
constexpr std::array<CommandSpec, COMMAND_COUNT> COMMANDS = [] {
    std::array<CommandSpec, COMMAND_COUNT> rows{};
    size_t n = 0;
    for (const CommandSpec& row : AREA_COMMANDS) rows[n++] = row;
    for (int slot = 0; slot < EXIT_SLOTS; ++slot) rows[n++] = exit_command(slot);
    for (const CommandSpec& row : OTHER_COMMANDS) rows[n++] = row;
    return rows;
}();

// #3 and #I: a shop or an arena may read the text as a list.
bool is_list_code(int code) { return code == CODE_AREA_LIST || code == CODE_AREA_INDEX_LIST; }

// Relies on the codes for name, description and list following one another. For these, *M fetches
// a text at once instead of only recording where it points.
bool is_area_text_code(int code) { return code >= CODE_AREA_NAME && code <= CODE_AREA_LIST; }

// Notes a value form for the authoring tools; the numbers it reads are added by traced().
void trace_form(WorldFile& file, int letter, int64_t at) {
    if (file.trace == nullptr) return;
    const WorldPlace place = world_place(file, at);
    // The form refers to the position the next entry of commands will take, not to the last one
    // already there.
    file.trace->forms.push_back(
        {static_cast<int>(file.trace->commands.size()), static_cast<char>(letter), place.line, place.column, {}});
}

// A number just read, noted with its place in the form being traced.
int16_t traced(WorldFile& file, int16_t n) {
    // The number goes to the newest form, so trace_form has to run before the form's numbers are
    // read. The value is handed back unchanged, which lets this wrap any read.
    if (file.trace != nullptr && !file.trace->forms.empty()) {
        const WorldPlace place = world_place(file, file.mark);
        file.trace->forms.back().numbers.push_back({n, place.line, place.column});
    }
    return n;
}

std::string negative(const char* what, int16_t n) {
    return std::string(what) + " reads as " + std::to_string(n) +
           ": it must not be negative, and numbers from 32768 on read as negative";
}

// The numbers of *C *D *F *H *L *O: 0 or -2 for a negative one.
int read_plain_number(WorldFile& file, char form, int16_t& into) {
    const int16_t n = traced(file, read_world_number(file));
    // Also catches numbers from 32768 on, which arrive as negative. The target keeps its old value
    // on failure.
    if (n < 0) {
        const std::string what = std::string("the number of *") + form;
        return world_fail_at(file, WORLD_BAD_VALUE, file.mark, negative(what.c_str(), n));
    }
    into = n;
    return 0;
}

int read_list_form(WorldFile& file, CommandValues& values, bool padded) {
    const int16_t n = traced(file, read_world_number(file));
    if (n < 0) return world_fail_at(file, WORLD_BAD_VALUE, file.mark, negative("the count of *I", n));
    std::vector<char>& list = text_scratch();
    list.clear();
    // The stored layout is a count byte, the entries one byte each, and a closing zero: a count of
    // 3 with 5, 0 and 7 becomes the bytes 3 5 0 7 0.
    list.push_back(static_cast<char>(low8(n)));
    for (int i = 0; i < n; ++i) list.push_back(static_cast<char>(low8(traced(file, read_world_number(file)))));
    list.push_back('\0');
    // The scratch buffer is shared with the reading of texts and is cleared for each new list, so
    // the finished list must be copied out before it is kept.
    const Text stored = store_copy(list.data(), list.size(), padded ? INDEX_LIST_MIN_BYTES : 0);
    if (stored == nullptr) return world_fail(file, WORLD_NO_MEMORY, "no memory is left for the lists");
    values.value = stored;
    return 0;
}

int read_reference_form(WorldFile& file, CommandValues& values, int code) {
    const int16_t m = traced(file, read_world_number(file));
    // Reading the area moves file.mark on, so the map's place is saved for the message about a map
    // that is too high, which is given only after both numbers are read.
    const int64_t map_at = file.mark;
    if (m < 0) return world_fail_at(file, WORLD_BAD_VALUE, map_at, negative("the map of *M", m));
    const int16_t a = traced(file, read_world_number(file));
    if (a < 0) return world_fail_at(file, WORLD_BAD_VALUE, file.mark, negative("the area of *M", a));
    if (m >= MAP_COUNT) {
        return world_fail_at(file, WORLD_MAP_TOO_HIGH, map_at,
                             "*M names map " + std::to_string(m) + "; only maps 0 and 1 exist");
    }
    values.ref_map = m;
    values.ref_area = a;
    if (is_area_text_code(code)) {
        // Must come before the cast to 8 bits below, which would turn area 256 into area 0 and
        // share the wrong text.
        if (a >= AREAS_PER_MAP) {
            return world_fail_at(file, WORLD_AREA_TOO_HIGH, file.mark,
                                 "*M shares a text of area " + std::to_string(a) + "; areas go from 0 to 255");
        }
        // Takes the pointer the source area has at this moment. The source must therefore stand
        // earlier in the file: if it has no text yet, null is taken over, and a later change to it
        // does not carry across.
        const Area& source = area_at(static_cast<uint8_t>(m), static_cast<uint8_t>(a));
        values.value = code == CODE_AREA_NAME          ? source.name
                       : code == CODE_AREA_DESCRIPTION ? source.description
                                                       : source.index_list;
    }
    return 0;
}

int read_attacks_form(WorldFile& file, CommandValues& values) {
    const int16_t n = traced(file, read_world_number(file));
    if (n < 0) return world_fail_at(file, WORLD_BAD_VALUE, file.mark, negative("the count of *A", n));
    // Only the authoring tools learn of this, as a remark on the newest block; the reading itself
    // goes on, and all the pairs are still read and stored.
    if (n > 255 && file.trace != nullptr && !file.trace->blocks.empty()) {
        const WorldPlace at = world_place(file, file.mark);
        file.trace->remarks.push_back({static_cast<int>(file.trace->blocks.size()) - 1, at.line, at.column,
                                       "*A counts " + std::to_string(n) +
                                           " pairs, but the monster keeps only the low 8 bits (" +
                                           std::to_string(n & 0xFF) + ")"});
    }
    // The pairs are collected here first, so an error in the middle of the list returns before any
    // lasting memory is asked for.
    std::vector<MonsterAttack> pairs(static_cast<size_t>(n));
    for (MonsterAttack& pair : pairs) {
        const int result = read_attack_pair(file, pair);
        if (result != 0) return result;
    }
    // The store hands out plain bytes, so the alignment of MonsterAttack has to be requested for
    // the cast below to be valid.
    void* stored = store_bytes(pairs.size() * sizeof(MonsterAttack), alignof(MonsterAttack));
    if (stored == nullptr) return world_fail(file, WORLD_NO_MEMORY, "no memory is left for the attack lists");
    // An empty vector may give a null pointer, which memcpy must not receive even for zero bytes.
    if (!pairs.empty()) std::memcpy(stored, pairs.data(), pairs.size() * sizeof(MonsterAttack));
    values.attacks = static_cast<const MonsterAttack*>(stored);
    values.attack_count = n;
    return 0;
}

// Notes an attack pair that stands after the count of *A ran out: it is read as the command's
// own forms instead.
void note_extra_pair(WorldFile& file) {
    if (file.trace == nullptr || file.trace->blocks.empty()) return;
    const WorldPlace at = world_place(file, world_byte_offset(file));
    file.trace->remarks.push_back({static_cast<int>(file.trace->blocks.size()) - 1, at.line, at.column,
                                   "a '{' after the pairs that the count of *A asked for: this pair is not an attack, "
                                   "its *D and *S are read as the command's own forms"});
}

}  // namespace

const CommandSpec* world_commands_begin() { return COMMANDS.data(); }
const CommandSpec* world_commands_end() { return COMMANDS.data() + COMMANDS.size(); }

// The name is compared exactly, so it must be given in the capitals of the rows. The pointer leads
// into the constant table and stays valid; null means that the block has no such command.
const CommandSpec* find_command(char block, const char* name) {
    for (const CommandSpec& command : COMMANDS) {
        if (command.block == block && std::strcmp(command.name, name) == 0) return &command;
    }
    return nullptr;
}

// Two rows may share a code: "C" and "V" of the area block both have CODE_AREA_PERSONS, and the
// "C" row is returned. Rows with the same code must therefore store in the same way.
const CommandSpec* command_by_code(int code) {
    for (const CommandSpec& command : COMMANDS) {
        if (command.code == code) return &command;
    }
    return nullptr;
}

// Gives null for a letter that the row does not list. read_command_body does not ask here, so it
// reads any known letter in any command.
const FormSpec* find_form(const CommandSpec& command, char letter) {
    for (const FormSpec& form : command.forms) {
        if (form.letter == letter) return &form;
    }
    return nullptr;
}

std::string world_command_what(int code) {
    const CommandSpec* command = command_by_code(code);
    if (command == nullptr) return "";
    // A negative slot marks the commands that are not exits and so have no direction to put before
    // their description.
    if (command->slot < 0) return command->what;
    return std::string(DIRECTIONS[command->slot].name) + " " + command->what;
}

std::string form_label(const CommandSpec& command, const FormSpec& form) {
    std::string label = form.label;
    if (command.slot < 0) return label;
    const std::string way = "of the way";
    const size_t at = label.find(way);
    // Puts the direction straight after the phrase, not at the end of the label: for one called
    // "north", "the *C of the way, which nothing reads" becomes "the *C of the way north, which
    // nothing reads".
    if (at != std::string::npos) label.insert(at + way.size(), std::string(" ") + DIRECTIONS[command.slot].name);
    return label;
}

// Looks up the row, finds the opening brace, then goes byte by byte and lets each '*' form fill
// its part of one CommandValues. The row's store function runs only after the closing brace, so a
// body that fails anywhere leaves the world's tables as they were.
int read_command_body(const BlockSelection& selection, WorldFile& file, int code) {
    const CommandSpec* command = command_by_code(code);
    if (command == nullptr)
        return world_fail(file, WORLD_UNKNOWN_COMMAND, "no command has the code " + std::to_string(code));

    int c = read_past_white_space(file);
    if (c < 0) return world_fail(file, WORLD_CANNOT_OPEN, "the file ends before the '{' of the command's body");
    if (c != '{') {
        return world_fail(file, WORLD_SYNTAX,
                          "expected white space and '{' after the command letter, " + found_instead_of_brace(c));
    }
    // Remembered so that a missing '}' can be reported with the place where the body began, since
    // the error itself shows only at the end of the file.
    const int64_t opened = world_byte_offset(file);

    CommandValues values;
    bool attacks_read = false;
    for (;;) {
        c = read_world_byte(file);
        if (c < 0) {
            return world_fail(file, WORLD_CANNOT_OPEN,
                              "the file ends inside the command's body opened at " + place_text(file, opened) +
                                  " (no closing '}')");
        }
        if (c == '}') break;
        if (c == '{' && attacks_read) note_extra_pair(file);
        // Anything between the forms is skipped, so blanks, stray words and digits do no harm. A
        // '}' inside a quoted text does not end the body, because the text's own reader has
        // already consumed it.
        if (c != '*') continue;
        const int64_t form_at = world_byte_offset(file);
        const int form = fold_letter(read_world_byte(file));
        // Comes before the switch because the numbers read there attach to the newest form. A
        // comment is not a value form and is left out of the trace.
        if (form != '{') trace_form(file, form, form_at);
        int result = 0;
        switch (form) {
            case 'S': {
                const long length = read_quoted_text(file, text_scratch());
                // Tested before the general check for a negative length, so that lack of memory is
                // not reported as an unfinished quotation.
                if (length == TEXT_NO_MEMORY) return no_memory_in_text(file);
                if (length < 0) {
                    return world_fail_at(file, WORLD_BAD_VALUE, file.mark,
                                         "a quoted text is not complete before the end of the file");
                }
                const bool padded = is_list_code(code);
                values.value = store_scratch_text(length, padded ? INDEX_LIST_MIN_BYTES : 0);
                if (values.value == nullptr)
                    return world_fail(file, WORLD_NO_MEMORY, "no memory is left for the texts");
                break;
            }
            case 'I': result = read_list_form(file, values, is_list_code(code)); break;
            case 'M': result = read_reference_form(file, values, code); break;
            case 'A':
                result = read_attacks_form(file, values);
                attacks_read = true;
                break;
            case 'C': result = read_plain_number(file, 'C', values.c); break;
            case 'D': result = read_plain_number(file, 'D', values.d); break;
            case 'F': result = read_plain_number(file, 'F', values.f); break;
            case 'H': result = read_plain_number(file, 'H', values.h); break;
            case 'L': result = read_plain_number(file, 'L', values.l); break;
            case 'O': result = read_plain_number(file, 'O', values.o); break;
            case 'V':
                // Once the slots are full the number is not read at all; its digits are then
                // passed over as ordinary bytes by the loop.
                if (values.v_count < PERSON_SLOTS)
                    values.v[values.v_count++] = low8(traced(file, read_world_number(file)));
                break;
            case '{': result = skip_comment(file, form_at); break;
            default:
                return world_fail(file, WORLD_UNKNOWN_COMMAND,
                                  "'*' followed by " + describe_byte(form) +
                                      " names no value form (S I M A C D F H L O V, or '{' for a comment)");
        }
        // Any failed form leaves here, before the store below, with the error already recorded in
        // the file.
        if (result != 0) return result;
    }
    command->store(selection, code, values);
    return 0;
}

}  // namespace morvel
