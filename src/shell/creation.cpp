// Character creation: the dialogue and the starting state.
#include <cstring>
#include <string>

#include "console/console.h"
#include "shell/shell.h"
#include "world/world.h"

namespace morvel {

namespace {

constexpr int ABORTED = 1;

// A name whose file is taken: by a game in play, or where no lock can be had (refused), or by a
// saved character, which is replaced only when the player says so. True when the creation may go on.
bool file_name_free(const char* name) {
    std::string refusal;
    if (lock_character(name, refusal) != 0) {
        put_text("\n", LIGHT_RED);
        put_text(refusal.c_str(), LIGHT_RED);
        return false;
    }
    std::string taken = character_file_on_disk(name);
    if (taken.empty()) return true;
    for (char& c : taken) {
        if (c == '\n') c = '?';
    }
    put_text("\nA character of that file name exists: ", LIGHT_RED);
    put_text(taken.c_str(), WHITE);
    put_text("\nReplace it (Y/N)? ", YELLOW);
    Key key = wait_key();
    uint8_t ch = key_char(key);
    bool replace = ch == 'Y' || ch == 'y';
    put_char(static_cast<char>(replace ? 'Y' : 'N'), WHITE);
    new_line();
    return replace;
}

// Asks until the answer is 0 (abort) or one of the `count` choices.
int16_t read_choice(const char* prompt, int count) {
    int16_t n = 0;
    do {
        put_text(prompt, YELLOW);
        n = read_number();
    } while (n < 0 || n > count);
    return n;
}

}  // namespace

int create_character(Character& character) {
    character = Character{};
    put_text("\nNEW CHARACTER:\n", LIGHT_RED);
    put_text("\nEnter Name (8 letters): ", YELLOW);
    read_text(character.name, NAME_LENGTH);
    if (character.name[0] == '\0') return ABORTED;
    // Letters typed and erased again may still stand behind the end; the file keeps zeros there.
    for (size_t i = std::strlen(character.name); i < sizeof character.name; ++i) character.name[i] = '\0';
    if (!file_name_free(character.name)) return ABORTED;
    beep();

    put_text("\n\n1:Human 2:Elf 3:Gnome 4:Dwarf 5:Goblin 6:Half-Ogre", LIGHT_MAGENTA);
    int16_t race = read_choice("\nSelect race: ", RACE_COUNT);
    if (race == 0) return ABORTED;
    character.race = static_cast<uint8_t>(race - 1);
    put_text(RACE_NAMES[character.race], WHITE);
    beep();

    put_text("\n\n1:Fighter 2:Hunter 3:Thief 4:Healer 5:Frair 6:Magician", LIGHT_MAGENTA);
    int16_t order = read_choice("\nSelect order: ", ORDER_COUNT);
    if (order == 0) return ABORTED;
    character.order = static_cast<uint8_t>(order - 1);
    beep();
    put_text(ORDER_TITLES[character.order * RANK_COUNT], WHITE);
    new_line();
    return 0;
}

void init_new_character(Character& character) {
    for (int i = 0; i < STAT_COUNT; ++i) {
        character.stats[i] = static_cast<uint8_t>(RACE_STATS[character.race][i] + ORDER_STATS[character.order][i]);
    }
    character.experience = 0;
    character.level = 1;
    character.rank = 0;

    int strength = character.stats[STAT_STRENGTH];
    int physique = character.stats[STAT_PHYSIQUE];
    int agility = character.stats[STAT_AGILITY];
    int luck = random_below(static_cast<int16_t>(physique / 2), 7);
    character.health_max = static_cast<int16_t>(strength + strength / 2 + luck);
    character.encumbrance_max = static_cast<int16_t>(strength * 40 + agility * 15);

    bool fights = order_fights(character.order);
    character.magic_max = fights ? 0 : character.order < ORDER_MAGICIAN ? 1 : 2;
    character.condition = 0;
    character.magic = character.magic_max;
    character.health = character.health_max;
    character.encumbrance = 0;
    character.options = OPTION_LONG_DESCRIPTIONS;
    character.gold = 500;
    character.vault_gold = 0;
    character.attacks_per_cycle = 2;
    character.attacks_left = 2;

    const StartingKit& kit = fights ? FIGHTERS_START : OTHERS_START;
    character.weapon = kit.weapon;
    character.armor = kit.armour;
    character.map = START_MAP;
    character.area = kit.area;
}

}  // namespace morvel
