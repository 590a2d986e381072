// The world tables (two maps of areas, persons, item kinds, monster kinds, shops, help topics)
// and the loader of the world description files that fills them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace morvel {

constexpr int MAP_COUNT = 2;
constexpr int AREAS_PER_MAP = 256;
constexpr long MAP_BLOCK_BYTES = 38400;
constexpr int PERSON_SLOTS = 3;
constexpr int EXIT_SLOTS = 10;
constexpr int MONSTER_SLOTS = 10;
constexpr int FLOOR_SLOTS = 10;
constexpr int PERSON_COUNT = 256;
constexpr int ITEM_TYPE_COUNT = 512;
constexpr int MONSTER_COUNT = 256;
constexpr int SHOP_COUNT = 256;
constexpr int SHOP_BLOCKS = 20;  // the loader fills shops 0 to 19 only
constexpr int HELP_TOPIC_SLOTS = 20;
constexpr int MAX_HELP_TOPICS = 19;
constexpr int16_t EXIT_LISTED_LIMIT = 200;

// The ten exit slots of an area, in the order of their command codes: the direction's name
// ("southwest") and its short name ("sw").
struct Direction {
    const char* name;
    const char* short_name;
};
inline constexpr Direction DIRECTIONS[EXIT_SLOTS] = {
    {"up", "u"},   {"southwest", "sw"}, {"south", "s"},      {"southeast", "se"}, {"west", "w"},
    {"down", "d"}, {"east", "e"},       {"northwest", "nw"}, {"north", "n"},      {"northeast", "ne"},
};

// Where a new character starts and what it wears: the three fighting orders, and the others.
// Every world needs these areas of map START_MAP and these items.
struct StartingKit {
    uint8_t area;
    uint8_t weapon;
    uint8_t armour;
};
constexpr uint8_t START_MAP = 0;
constexpr StartingKit FIGHTERS_START = {1, 1, 30};
constexpr StartingKit OTHERS_START = {51, 2, 40};

enum ExitState : int16_t { EXIT_NONE = 0, EXIT_OPEN = 1 };

enum AreaType : uint8_t {
    AREA_SHOP = 2,
    AREA_TRAINING = 3,
    AREA_TEMPLE = 4,
    AREA_TAVERN = 5,
    AREA_VAULT = 6,
    AREA_RIDES = 9,
    AREA_ARENA = 20,
};

// The tables a number of the world can name: a block's letter.
enum RecordKind : char {
    NAMES_NOTHING = 0,
    NAMES_AREA = 'A',
    NAMES_PERSON = 'V',
    NAMES_ITEM = 'I',
    NAMES_MONSTER = 'C',
    NAMES_HELP_TOPIC = 'H',
    NAMES_SHOP = 'S',
    NAMES_BY_AREA_TYPE = 'L',  // an area's list: what its type reads it as
};

// What an area's type makes of the place. Every value 0 to 255 falls in one row of the table of
// area types; the rows go up in order and cover them all.
enum PlaceKind : uint8_t {
    PLACE_PLAIN,
    PLACE_SHOP,
    PLACE_TRAINING,
    PLACE_TEMPLE,
    PLACE_TAVERN,
    PLACE_VAULT,
    PLACE_RIDES,
    PLACE_ARENA,
    PLACE_COMBAT,
    PLACE_KIND_COUNT,
};
struct AreaTypeSpec {
    uint8_t first;  // the values of the row, first to last
    uint8_t last;
    PlaceKind kind;
    const char* label;  // "a shop", as an author reads it
    bool keeper;        // a service: its first person speaks for it
    RecordKind list;    // what its list (#I) names, NAMES_NOTHING when it reads none
    bool third_text;    // its #3 is shown after the description
};
extern const AreaTypeSpec AREA_TYPES[];
extern const int AREA_TYPE_ROWS;
const AreaTypeSpec& area_type_spec(uint8_t type);
// From type 20 on a place is a combat area: Attack works, persons are neither listed nor heard.
constexpr bool is_combat_area(uint8_t type) { return type >= AREA_ARENA; }

enum ItemKind : int16_t { ITEM_WEAPON = 1, ITEM_ARMOR = 2, ITEM_DRINK = 7, ITEM_FOOD = 8 };

// Texts are NUL-terminated byte strings owned by the world; nullptr is an absent text, which
// prints as nothing. A counted list (index_list) is a count byte, the entries and a 0 byte.
using Text = const char*;

struct Exit {
    uint8_t map = 0;
    uint8_t area = 0;
    Text text = nullptr;
    int16_t state = 0;
    int16_t c_value = 0;
};

struct MonsterInstance {
    int16_t kind = 0;
    int16_t o_value = 0;
    int16_t hit_points = 0;
    int16_t gold = 0;
    int16_t reserved = 0;
};

struct Area {
    Text name = nullptr;
    Text description = nullptr;
    Text index_list = nullptr;  // shop stock, arena challengers, or a third text above type 20
    uint8_t type = 0;
    uint8_t persons[PERSON_SLOTS] = {};
    Exit exits[EXIT_SLOTS] = {};
    MonsterInstance* monsters[MONSTER_SLOTS] = {};  // made with new, owned by the slot; packed
    uint8_t floor_items[FLOOR_SLOTS] = {};          // packed
};

// In a rides area the up exit is also the ride, whatever its state.
inline bool is_ride_exit(const Area& area, int slot) { return slot == 0 && area.type == AREA_RIDES; }

struct Person {
    int16_t kind = 0;
    Text name = nullptr;
    Text description = nullptr;
    Text talk_text = nullptr;
};

struct ItemType {
    int16_t kind = 0;
    Text name = nullptr;
    Text description = nullptr;
    uint16_t price = 0;
    int16_t damage = 0;
};

struct MonsterAttack {
    int16_t damage = 0;
    Text text = nullptr;
};

struct Monster {
    Text name = nullptr;
    Text description = nullptr;
    int16_t o_value = 0;
    int16_t hit_points = 0;
    uint8_t experience_rate = 0;
    uint8_t armor = 0;
    uint8_t c_value = 0;
    uint8_t f_value = 0;
    uint8_t attack_count = 0;
    Text o_text = nullptr;
    const MonsterAttack* attacks = nullptr;
};

struct Shop {
    Text name = nullptr;
};

struct HelpTopic {
    Text keyword = nullptr;
    Text text = nullptr;
};

// The tables. maps[m] is a block of AREAS_PER_MAP areas once allocate_maps has run.
extern Area* maps[MAP_COUNT];
extern Person persons[PERSON_COUNT];
extern ItemType item_types[ITEM_TYPE_COUNT];
extern Monster monster_kinds[MONSTER_COUNT];
extern Shop shops[SHOP_COUNT];
extern HelpTopic help_topics[HELP_TOPIC_SLOTS];
extern int help_topic_count;

// 0 when both map blocks exist and are cleared, -1 otherwise; prints the memory line.
int16_t allocate_maps();
Area& area_at(uint8_t map, uint8_t area);
// Clears every table, frees every monster and text: a fresh world (for tests and tools).
void reset_world();

// Counted lists: the count and the entry i (0-based) of an index_list; 0 for an absent list
// and for an entry past the count.
uint8_t list_count(Text list);
uint8_t list_entry(Text list, int i);

// The name or description of a table entry, "" when absent: safe to print or compare.
inline const char* text_or_empty(Text text) { return text != nullptr ? text : ""; }

// The name of an item kind, "" when absent.
inline const char* item_name(uint8_t item) { return text_or_empty(item_types[item].name); }

// Packed slot arrays (an area's floor and monsters, the pack and the vault): the taken slots
// come first and an empty one (0 or nullptr) ends them. The first free slot, -1 when all are
// taken; and the removal of one slot, every later slot moving one place forward.
template <typename Slot>
int first_free_slot(const Slot slots[], int count) {
    for (int i = 0; i < count; ++i)
        if (slots[i] == Slot{}) return i;
    return -1;
}
template <typename Slot>
void remove_slot(Slot slots[], int count, int slot) {
    for (int i = slot; i < count - 1; ++i) slots[i] = slots[i + 1];
    slots[count - 1] = Slot{};
}

// Caps the bytes the world's texts and lists may take (0: no cap), so that running out of
// memory can be tried; storing past the cap fails as an exhausted heap would.
void set_world_storage_limit(size_t bytes);
// Bytes the world's texts and lists take now.
size_t world_storage_used();
// Bytes they may still take: SIZE_MAX without a cap. A text being read takes no more than this.
size_t world_storage_room();

// Loader. Its results, each with the game's message (none for 0 and -2: the loader then goes
// on), in one list that makes both the codes and the messages.
#define MORVEL_WORLD_ERRORS(X)                            \
    X(WORLD_OK, 0, nullptr)                               \
    X(WORLD_CANNOT_OPEN, -1, "CaNNoT oPeN")               \
    X(WORLD_BAD_VALUE, -2, nullptr)                       \
    X(WORLD_UNEXPECTED_EOF, -3, "Unexpect EoF")           \
    X(WORLD_SYNTAX, -4, "Possible Syntax eRR")            \
    X(WORLD_MAP_TOO_HIGH, -5, "Map assignment to high")   \
    X(WORLD_AREA_TOO_HIGH, -6, "Area assignment to high") \
    X(WORLD_NO_MEMORY, -7, "MeMoRY eRRoR")                \
    X(WORLD_UNKNOWN_COMMAND, -10, "Unknown command.")

#define MORVEL_WORLD_ERROR_CODE(name, code, message) name = code,
enum WorldError : int { MORVEL_WORLD_ERRORS(MORVEL_WORLD_ERROR_CODE) };
#undef MORVEL_WORLD_ERROR_CODE

// The codes of the description language's commands, by block: A 1-19, V 21-24, I 31-34,
// C 41-45, H 51-54, S 61. The exit of slot s has the code CODE_EXIT_FIRST + s.
enum WorldCommandCode : int {
    CODE_AREA_NAME = 1,
    CODE_AREA_DESCRIPTION = 2,
    CODE_AREA_LIST = 3,  // #3: the list or third text
    CODE_AREA_TYPE = 4,
    CODE_AREA_PERSONS = 5,
    CODE_AREA_INDEX_LIST = 6,  // #I: the same field as #3
    CODE_EXIT_FIRST = 10,      // U, then SW S SE W D E NW N NE
    CODE_PERSON_NAME = 21,
    CODE_PERSON_DESCRIPTION = 22,
    CODE_PERSON_TALK = 23,
    CODE_PERSON_KIND = 24,
    CODE_ITEM_NAME = 31,
    CODE_ITEM_DESCRIPTION = 32,
    CODE_ITEM_NUMBERS = 34,
    CODE_MONSTER_NAME = 41,
    CODE_MONSTER_DESCRIPTION = 42,
    CODE_MONSTER_ATTACKS = 43,
    CODE_MONSTER_NUMBERS = 44,
    CODE_MONSTER_O_TEXT = 45,
    CODE_HELP_KEYWORD = 51,
    CODE_HELP_TEXT = 52,
    CODE_HELP_COUNT = 54,
    CODE_SHOP_NAME = 61,
};
constexpr int exit_code(int slot) { return CODE_EXIT_FIRST + slot; }

// The game's message for an error code; nullptr for 0 and -2, which have none.
const char* world_error_message(int code);

// Where a load stopped, for the authoring tools: file, line and column (from 1) and why.
struct WorldDiagnostic {
    std::string file;
    int line = 0;
    int column = 0;
    int code = 0;
    std::string explanation;
};

// What one file described, in order, for the authoring tools: every block with the place of
// its '@', every stored command with the place of its '#', and remarks on doubtful forms.
struct TracedBlock {
    char letter = 0;  // 'A', 'V', 'I', 'C', 'S' or 'H'
    int map = 0;      // the selected map, for an area
    int index = 0;
    int line = 0;
    int column = 0;
};
struct TracedCommand {
    int block = 0;  // index into WorldTrace::blocks
    int code = 0;
    int line = 0;
    int column = 0;
};
struct TracedRemark {
    int block = 0;
    int line = 0;
    int column = 0;
    std::string text;
};
// One value form of a command as written, with the numbers it read (not those of attack pairs).
struct TracedNumber {
    int16_t value = 0;
    int line = 0;
    int column = 0;
};
struct TracedForm {
    int command = 0;  // the index its command takes in WorldTrace::commands once stored
    char letter = 0;  // 'S', 'I', 'M', 'V', 'F', ...
    int line = 0;
    int column = 0;
    std::vector<TracedNumber> numbers;
};
struct WorldTrace {
    std::vector<TracedBlock> blocks;
    std::vector<TracedCommand> commands;
    std::vector<TracedRemark> remarks;
    std::vector<TracedForm> forms;
};

// A world file read byte by byte through a buffer. It reads a file on disk or bytes in memory
// (tests, fuzzing). Places are kept as byte offsets; their line and column are found only when
// an error or a trace needs them. Where an error arose and why is kept here.
struct WorldFile {
    std::FILE* stream = nullptr;
    std::vector<unsigned char> buffer;
    const unsigned char* next = nullptr;
    const unsigned char* end = nullptr;
    int64_t base = 0;                      // offset of buffer[0] in the file
    const unsigned char* ended = nullptr;  // where the last read met the end of the file
    int64_t mark = 0;                      // where the last number or quoted text began
    // Lines counted so far, from the start of the file up to `counted`, for finding places.
    int64_t counted = 0;
    int counted_line = 1;
    int64_t counted_line_start = 0;
    int error_line = 0;
    int error_column = 0;
    std::string explanation;
    WorldTrace* trace = nullptr;
    bool read_failed = false;  // a read of the file failed: what follows is not its end
};

// A place in a world file: line and column from 1 (columns count bytes).
struct WorldPlace {
    int line = 1;
    int column = 1;
};

bool open_world_file(WorldFile& file, const char* name);
void open_world_bytes(WorldFile& file, std::string_view bytes);
void close_world_file(WorldFile& file);
bool refill_world_file(WorldFile& file);

// The next byte (0 to 255), or -1 at the end of the file.
inline int read_world_byte(WorldFile& file) {
    if (file.next == file.end && !refill_world_file(file)) {
        file.ended = file.next;
        return -1;
    }
    return *file.next++;
}

// The offset of the byte read last, or of the end of the file once a read has met it.
inline int64_t world_byte_offset(const WorldFile& file) {
    const int64_t next = file.base + (file.next - file.buffer.data());
    return file.ended == file.next || next == 0 ? next : next - 1;
}

// The line and column of an offset of the file (read from the file again when the buffer no
// longer holds the bytes before it).
WorldPlace world_place(WorldFile& file, int64_t offset);

// The next byte without taking it, or -1 at the end of the file.
inline int peek_world_byte(WorldFile& file) {
    if (file.next == file.end && !refill_world_file(file)) return -1;
    return *file.next;
}

// The record each table's blocks select in the file being read; zeros at its start.
struct BlockSelection {
    int map = 0;
    int area = 0;
    int person = 0;
    int item_type = 0;
    int monster = 0;
    int help_topic = 0;
    int shop = 0;
};

// What the value forms of one command collected, with the defaults of a fresh command.
struct CommandValues {
    Text value = nullptr;  // a text, a counted list or a shared reference
    int16_t f = 1;
    int16_t c = 0;
    int16_t d = 0;
    int16_t h = 0;
    int16_t l = 0;
    int16_t o = 0;
    uint8_t v[PERSON_SLOTS] = {};
    int v_count = 0;
    int16_t ref_map = 0;
    int16_t ref_area = 0;
    const MonsterAttack* attacks = nullptr;
    int16_t attack_count = 0;
};

// The keywords of the language: one row per command of a block, with what it stores. The loader
// stores through the rows; the authoring tools read them for their warnings, hovers and links.
using StoreCommand = void (*)(const BlockSelection& selection, int code, const CommandValues& values);
// A stored text of the record a selection names, for the tools; nullptr when absent or when the
// record does not show it (an area's list is a text only in a combat area above type 20).
using ReadText = Text (*)(const BlockSelection& selection, int code);

// What a value form of a command gives its field.
enum ValueKind : uint8_t {
    VALUE_TEXT,     // *S: a text shown as written (a name, a keyword, a way's text, a help text)
    VALUE_PROSE,    // *S: paragraphs (a description, a talk text, a third text)
    VALUE_NUMBER,   // a 16-bit number
    VALUE_NUMBER8,  // a number whose field keeps its low 8 bits
    VALUE_PERSON,   // *V: the next of the three person slots (8 bits each)
    VALUE_LIST,     // *I: a count and that many 8-bit entries
    VALUE_PLACE,    // *M: a map and an area (8 bits) to go to
    VALUE_SHARED,   // *M: a map and an area whose field of the same name this one shares
    VALUE_ATTACKS,  // *A: a count and that many attack pairs
};
struct FormSpec {
    char letter = 0;  // 'S', 'F', ...; 0 past a command's last form
    ValueKind kind = VALUE_TEXT;
    RecordKind names = NAMES_NOTHING;  // the table its numbers name (for *M: the area)
    const char* label = "";            // "the area's type", as an author reads it
};
constexpr int MAX_FORMS = 6;
using FormSpecs = std::array<FormSpec, MAX_FORMS>;
struct CommandSpec {
    char block = 0;     // 'A', 'V', 'I', 'C', 'H' or 'S'
    char name[3] = {};  // "1", "T", "NE", ...
    int code = 0;
    StoreCommand store = nullptr;
    const char* what = "";  // the field as authors call it: "name", "exit" (of its direction)
    ReadText text = nullptr;
    FormSpecs forms = {};
    int slot = -1;  // an exit's slot, -1 for the other commands
};
// Every row, the blocks in the order A V I C H S.
const CommandSpec* world_commands_begin();
const CommandSpec* world_commands_end();
// The command `name` ("NE") of a block, nullptr when the block has none.
const CommandSpec* find_command(char block, const char* name);
const CommandSpec* command_by_code(int code);
// The form of a letter that a command uses, nullptr when it reads and forgets it.
const FormSpec* find_form(const CommandSpec& command, char letter);
// What a command code stores, as authors call it ("name", "north exit"); "" for none.
std::string world_command_what(int code);
// A form's label with the command's direction for an exit ("the text of the way east").
std::string form_label(const CommandSpec& command, const FormSpec& form);
// A block's record as authors call it: "area", "person", "item", "monster", "help topic", "shop";
// "" for a letter that names no block.
const char* block_what(char letter);
// The selection of one record: the block's own index set, the map for an area.
BlockSelection select_record(char block, int map, int index);

// The number rule: skips to the first digit, reads the run of digits into 16 bits (signed),
// leaves the byte after them unread; 0 at the end of the file.
int16_t read_world_number(WorldFile& file);
// The text rule into `buffer` (which grows to fit): the length including the NUL, -1 when the
// file ends first, or TEXT_NO_MEMORY when memory runs out, with file.mark at the first byte of
// the text that found no room.
constexpr long TEXT_NO_MEMORY = -2;
long read_quoted_text(WorldFile& file, std::vector<char>& buffer);
// The pair rule of *A: 0, -1 (end of the file before '{'), -2 (bad number or text) or -4.
int read_attack_pair(WorldFile& file, MonsterAttack& pair);
// One command's body for the record that `selection` and `code` name: 0 after storing it.
int read_command_body(const BlockSelection& selection, WorldFile& file, int code);

// Reads a whole world file (or stream) into the tables. Returns the WorldError code and fills
// `where` when given; `trace` records what the file described.
int parse_world_file(const char* name, WorldDiagnostic* where = nullptr, WorldTrace* trace = nullptr);
// The same for a file's bytes held in memory (an editor's unsaved text), reported under `name`.
int parse_world_text(const char* name, std::string_view bytes, WorldDiagnostic* where = nullptr,
                     WorldTrace* trace = nullptr);
int parse_world_stream(WorldFile& file);

// The game's loader: every *.MRV of the current directory, progress lines, "Press a key...".
void load_world();

}  // namespace morvel
