// The character record as bytes of a character file, its limits, the tables of races and
// orders, and the level rule.
#include "character/character.h"

#include <cstring>
#include <limits>
#include <string_view>

#include "console/console.h"
#include "files/files.h"
#include "world/world.h"

namespace morvel {

// Character::race indexes this table, and the index itself is what the character file stores, so
// reordering the rows would turn saved characters into another race.
const char* const RACE_NAMES[RACE_COUNT] = {"Human", "Elf", "Gnome", "Dwarf", "Goblin", "Half-Ogre"};

// Rows stand in the order of RACE_NAMES and columns in that of enum Stat: the Half-Ogre's row
// reads intellect 5, knowledge 5, physique 25, strength 25, agility 10, charisma 10.
const uint8_t RACE_STATS[RACE_COUNT][STAT_COUNT] = {
    {15, 15, 10, 10, 14, 15},  // Human
    {23, 23, 10, 10, 10, 15},  // Elf
    {18, 18, 10, 10, 16, 14},  // Gnome
    {9, 11, 18, 15, 18, 12},   // Dwarf
    {15, 11, 18, 14, 24, 5},   // Goblin
    {5, 5, 25, 25, 10, 10},    // Half-Ogre
};

// Rows follow enum Order, columns enum Stat; both must move together with their enum.
const uint8_t ORDER_STATS[ORDER_COUNT][STAT_COUNT] = {
    {0, 0, 10, 10, 6, 0},   // Fighter
    {2, 5, 9, 7, 7, 0},     // Hunter
    {5, 5, 8, 6, 10, 5},    // Thief
    {8, 7, 5, 5, 5, 10},    // Healer
    {9, 8, 4, 4, 4, 10},    // Frair
    {10, 10, 3, 3, 3, 10},  // Magician
};

// One flat run of RANK_COUNT places per order, so a title stands at order * 5 + rank: a Healer
// (order 3) of rank 2 is entry 17, "Priest". Each order must keep exactly five places, or the
// titles of the orders after it shift.
const char* const ORDER_TITLES[ORDER_COUNT * RANK_COUNT] = {
    "Fighter",
    "Warrior",
    "Gladiator",
    "Knight",
    "DeathKnight",
    "Hunter",
    "Archer",
    "Forester",
    "BeastMaster",
    "",
    "Thief",
    "Rogue",
    "Assassin",
    "Mercenary",
    "ShadowGuard",
    "Healer",
    "Cleric",
    "Priest",
    "High Priest",
    "",
    "Frair",
    "Druid",
    "Arch Druid",
    "",
    "",
    "Magician",
    "Wizard",
    "Sorcerer",
    "Arch Magus",
    "",
};

namespace {

// The name fills bytes 0 to 8, so race follows at 9. These offsets are the file format: changing
// one makes existing character files read wrongly.
constexpr int OFFSET_RACE = 9;
constexpr int OFFSET_ORDER = 10;
constexpr int OFFSET_EXPERIENCE = 12;
constexpr int OFFSET_LEVEL = 16;
constexpr int OFFSET_RANK = 17;
constexpr int OFFSET_CARRIED = 18;
// The five vault items end at byte 32. Bytes 33 to 73, like byte 11, belong to no field: they are
// written as zero and ignored on reading.
constexpr int OFFSET_VAULT_ITEMS = 28;
constexpr int OFFSET_GOLD = 74;
constexpr int OFFSET_VAULT_GOLD = 78;
constexpr int OFFSET_STATS = 82;
constexpr int OFFSET_MAGIC_MAX = 88;
constexpr int OFFSET_HEALTH_MAX = 90;
constexpr int OFFSET_ENCUMBRANCE_MAX = 92;
constexpr int OFFSET_MAGIC = 94;
constexpr int OFFSET_HEALTH = 96;
constexpr int OFFSET_ENCUMBRANCE = 98;
constexpr int OFFSET_CONDITION = 100;
constexpr int OFFSET_WEAPON = 101;
constexpr int OFFSET_ARMOR = 102;
constexpr int OFFSET_MAP = 103;
constexpr int OFFSET_AREA = 104;
constexpr int OFFSET_OPTIONS = 105;
constexpr int OFFSET_ATTACKS_LEFT = 106;
constexpr int OFFSET_ATTACKS_PER_CYCLE = 107;

// Shifts put the low byte first whatever the machine's own byte order: 0x1234 is stored as 34 12.
void put16(uint8_t* out, uint16_t value) {
    out[0] = static_cast<uint8_t>(value);
    out[1] = static_cast<uint8_t>(value >> 8);
}

void put32(uint8_t* out, uint32_t value) {
    put16(out, static_cast<uint16_t>(value));
    put16(out + 2, static_cast<uint16_t>(value >> 16));
}

uint16_t get16(const uint8_t* in) { return static_cast<uint16_t>(in[0] | (in[1] << 8)); }

// The high half is widened before the shift; left as 16 bits it would be promoted to a signed int,
// which a value of 0x8000 or more would overflow.
uint32_t get32(const uint8_t* in) { return get16(in) | (static_cast<uint32_t>(get16(in + 2)) << 16); }

// The dot and the path separators are not among these, so a character's name can neither add an
// extension nor lead out of the directory.
bool is_file_name_char(char ch) { return is_ascii_letter(ch) || (ch >= '0' && ch <= '9') || ch == '-' || ch == '_'; }

}  // namespace

// The buffer is cleared first so that the bytes without a field do not carry leftover memory into
// the file.
void character_to_bytes(const Character& character, uint8_t out[CHARACTER_SIZE]) {
    std::memset(out, 0, CHARACTER_SIZE);
    std::memcpy(out, character.name, sizeof character.name);
    out[OFFSET_RACE] = character.race;
    out[OFFSET_ORDER] = character.order;
    // The cast keeps the bit pattern, and character_from_bytes casts it back, so a negative value
    // survives a save and a load. The 16-bit fields below work the same way.
    put32(out + OFFSET_EXPERIENCE, static_cast<uint32_t>(character.experience));
    out[OFFSET_LEVEL] = character.level;
    out[OFFSET_RANK] = character.rank;
    std::memcpy(out + OFFSET_CARRIED, character.carried, PACK_SLOTS);
    std::memcpy(out + OFFSET_VAULT_ITEMS, character.vault_items, VAULT_SLOTS);
    put32(out + OFFSET_GOLD, character.gold);
    put32(out + OFFSET_VAULT_GOLD, character.vault_gold);
    std::memcpy(out + OFFSET_STATS, character.stats, STAT_COUNT);
    put16(out + OFFSET_MAGIC_MAX, static_cast<uint16_t>(character.magic_max));
    put16(out + OFFSET_HEALTH_MAX, static_cast<uint16_t>(character.health_max));
    put16(out + OFFSET_ENCUMBRANCE_MAX, static_cast<uint16_t>(character.encumbrance_max));
    put16(out + OFFSET_MAGIC, static_cast<uint16_t>(character.magic));
    put16(out + OFFSET_HEALTH, static_cast<uint16_t>(character.health));
    put16(out + OFFSET_ENCUMBRANCE, static_cast<uint16_t>(character.encumbrance));
    out[OFFSET_CONDITION] = character.condition;
    out[OFFSET_WEAPON] = character.weapon;
    out[OFFSET_ARMOR] = character.armor;
    out[OFFSET_MAP] = character.map;
    out[OFFSET_AREA] = character.area;
    out[OFFSET_OPTIONS] = character.options;
    out[OFFSET_ATTACKS_LEFT] = character.attacks_left;
    out[OFFSET_ATTACKS_PER_CYCLE] = character.attacks_per_cycle;
}

// Apart from ending the name, this takes the bytes as they come; read_character follows it with
// character_in_range before it hands the record on.
void character_from_bytes(const uint8_t in[CHARACTER_SIZE], Character& character) {
    std::memcpy(character.name, in, sizeof character.name);
    character.name[sizeof character.name - 1] = '\0';  // the name always ends within its nine bytes
    character.race = in[OFFSET_RACE];
    character.order = in[OFFSET_ORDER];
    character.experience = static_cast<int32_t>(get32(in + OFFSET_EXPERIENCE));
    character.level = in[OFFSET_LEVEL];
    character.rank = in[OFFSET_RANK];
    std::memcpy(character.carried, in + OFFSET_CARRIED, PACK_SLOTS);
    std::memcpy(character.vault_items, in + OFFSET_VAULT_ITEMS, VAULT_SLOTS);
    character.gold = get32(in + OFFSET_GOLD);
    character.vault_gold = get32(in + OFFSET_VAULT_GOLD);
    std::memcpy(character.stats, in + OFFSET_STATS, STAT_COUNT);
    character.magic_max = static_cast<int16_t>(get16(in + OFFSET_MAGIC_MAX));
    character.health_max = static_cast<int16_t>(get16(in + OFFSET_HEALTH_MAX));
    character.encumbrance_max = static_cast<int16_t>(get16(in + OFFSET_ENCUMBRANCE_MAX));
    character.magic = static_cast<int16_t>(get16(in + OFFSET_MAGIC));
    character.health = static_cast<int16_t>(get16(in + OFFSET_HEALTH));
    character.encumbrance = static_cast<int16_t>(get16(in + OFFSET_ENCUMBRANCE));
    character.condition = in[OFFSET_CONDITION];
    character.weapon = in[OFFSET_WEAPON];
    character.armor = in[OFFSET_ARMOR];
    character.map = in[OFFSET_MAP];
    character.area = in[OFFSET_AREA];
    character.options = in[OFFSET_OPTIONS];
    character.attacks_left = in[OFFSET_ATTACKS_LEFT];
    character.attacks_per_cycle = in[OFFSET_ATTACKS_PER_CYCLE];
}

// The fields are unsigned, so an upper bound is enough. Only these four are judged; the highest
// order and rank that pass, 5 and 4, reach the last title, entry 29.
bool character_in_range(const Character& character) {
    return character.race < RACE_COUNT && character.order < ORDER_COUNT && character.rank < RANK_COUNT &&
           character.map < MAP_COUNT;
}

int32_t add_experience(int32_t experience, int64_t amount) {
    // Adding in 64 bits leaves room to see an overflow before narrowing: 2147483600 plus 100 stops
    // at 2147483647. A negative amount is allowed and stops at the lowest value.
    int64_t sum = static_cast<int64_t>(experience) + amount;
    if (sum > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (sum < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(sum);
}

uint32_t add_gold(uint32_t gold, uint64_t amount) {
    constexpr uint32_t most = std::numeric_limits<uint32_t>::max();
    // Compares with the room left instead of adding first, as a huge amount could wrap even 64
    // bits. With 4294967290 gold the room is 5, so an amount of 5 or more gives the maximum.
    if (amount >= most - gold) return most;
    return static_cast<uint32_t>(gold + amount);
}

// Different names can end in one file name: "a b" and "A_b" both become A_B.CHR, and so share one
// file and one lock.
void character_file_name(const char* name, char out[FILE_NAME_SIZE]) {
    int length = 0;
    for (; length < NAME_LENGTH && name[length] != '\0'; ++length) {
        char ch = name[length];
        ch = static_cast<char>(ascii_upper(ch));
        out[length] = is_file_name_char(ch) ? ch : '_';
    }
    if (length == 0) out[length++] = '_';  // a file needs a name before its extension
    if (DEVICE_NAMES_RESERVED && is_reserved_device_name(std::string_view(out, static_cast<size_t>(length))))
        out[length++] = '_';  // at most four letters before it, so that it still fits
    // The five bytes include the NUL that ends the name; with eight characters before them they
    // fill out exactly.
    std::memcpy(out + length, ".CHR", 5);
}

// Each step up is 1.25 times the one before, rounded down. Levels 0 and 1 give 1000, level 2 adds
// 1250 for 2250, level 3 adds 1562 for 3812.
int32_t experience_needed(uint8_t level) {
    constexpr int64_t most = std::numeric_limits<int32_t>::max();
    int64_t a = 0;
    int64_t b = 1000;
    for (int i = 1; i < level; ++i) {
        int64_t d = ((b - a) * 10) >> 3;
        a = b;
        b += d;
        // Stopping here also protects the sum: the steps grow so fast that at the highest levels
        // they would overflow 64 bits.
        if (b >= most) return static_cast<int32_t>(most);
    }
    return static_cast<int32_t>(b);
}

}  // namespace morvel
