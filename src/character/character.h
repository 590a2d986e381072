// The character record: its 108-byte file layout, the tables of races and orders, the numbers
// that never wrap, and the character files with the lock of the character in play.
#pragma once

#include <cstdint>
#include <string>

namespace morvel {

constexpr int CHARACTER_SIZE = 108;
constexpr int NAME_LENGTH = 8;
constexpr int FILE_NAME_SIZE = NAME_LENGTH + 5;  // a character's file name: the name, ".CHR" and the NUL
constexpr int PACK_SLOTS = 10;
constexpr int VAULT_SLOTS = 5;
constexpr int STAT_COUNT = 6;
constexpr uint8_t OPTION_LONG_DESCRIPTIONS = 1;

constexpr int RACE_COUNT = 6;
constexpr int ORDER_COUNT = 6;
constexpr int RANK_COUNT = 5;  // titles per order

// The orders by number; the first three fight without magic.
enum Order : uint8_t { ORDER_FIGHTER, ORDER_HUNTER, ORDER_THIEF, ORDER_HEALER, ORDER_FRAIR, ORDER_MAGICIAN };
constexpr bool order_fights(uint8_t order) { return order <= ORDER_THIEF; }

enum Stat : int { STAT_INTELLECT = 0, STAT_KNOWLEDGE, STAT_PHYSIQUE, STAT_STRENGTH, STAT_AGILITY, STAT_CHARISMA };

// The player: the 108-byte record of a character file, laid out field by field on disk by
// character_to_bytes / character_from_bytes (little-endian), never by the compiler.
struct Character {
    char name[NAME_LENGTH + 1] = {};
    uint8_t race = 0;
    uint8_t order = 0;
    int32_t experience = 0;
    uint8_t level = 0;
    uint8_t rank = 0;
    uint8_t carried[PACK_SLOTS] = {};
    uint8_t vault_items[VAULT_SLOTS] = {};
    uint32_t gold = 0;
    uint32_t vault_gold = 0;
    uint8_t stats[STAT_COUNT] = {};
    int16_t magic_max = 0;
    int16_t health_max = 0;
    int16_t encumbrance_max = 0;
    int16_t magic = 0;
    int16_t health = 0;
    int16_t encumbrance = 0;
    uint8_t condition = 0;
    uint8_t weapon = 0;
    uint8_t armor = 0;
    uint8_t map = 0;
    uint8_t area = 0;
    uint8_t options = 0;
    uint8_t attacks_left = 0;
    uint8_t attacks_per_cycle = 0;
};

void character_to_bytes(const Character& character, uint8_t out[CHARACTER_SIZE]);
void character_from_bytes(const uint8_t in[CHARACTER_SIZE], Character& character);
// False when race, order, rank or map lie outside their tables: such a record is refused.
bool character_in_range(const Character& character);

// Numbers that never wrap: they stop at their largest value.
int32_t add_experience(int32_t experience, int64_t amount);
uint32_t add_gold(uint32_t gold, uint64_t amount);
// The file name a character is saved under: the name upper-cased, every byte that is not a
// letter, digit, '-' or '_' replaced by '_', then ".CHR". Where the system keeps a name for a
// device (Windows: CON, NUL, COM1 ...), a '_' follows it: CON_.CHR.
void character_file_name(const char* name, char out[FILE_NAME_SIZE]);

extern const char* const RACE_NAMES[RACE_COUNT];
extern const uint8_t RACE_STATS[RACE_COUNT][STAT_COUNT];
extern const uint8_t ORDER_STATS[ORDER_COUNT][STAT_COUNT];
extern const char* const ORDER_TITLES[ORDER_COUNT * RANK_COUNT];

int load_character(Character& character);
int save_character(const Character& character);
// The name of the file a character of this name is saved over: its file name as it stands in
// the current directory, in whatever case; "" when there is none.
std::string character_file_on_disk(const char* name);
// Takes the lock of the character file name for the game about to be played (and lets go of
// any held before). 0 when it is held; -1 when it is not, with the line that tells the player
// why in refusal: another game plays it (IN_PLAY_TEXT), or no lock can be had here ("The
// character cannot be locked: " and the reason). A character is never played unlocked.
int lock_character(const char* name, std::string& refusal);
void unlock_character();
extern const char* const IN_PLAY_TEXT;  // a character that another game is playing
// Removes what saves cut short by a process that died left in the current directory.
void remove_save_leftovers();
int32_t experience_needed(uint8_t level);

}  // namespace morvel
