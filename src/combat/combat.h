// Combat: the monsters present in an area, Attack and AutoAttack, and the arena challenge.
#pragma once

#include <cstdint>

namespace morvel {

struct Area;
struct Character;
struct MonsterInstance;

constexpr int DODGE_LIMIT = 4;
constexpr int MIN_HIT_BONUS = 5;
constexpr int BARE_HANDS_DAMAGE = 5;
extern const char* const HANDS_NAME;

enum AttackMode : int { ATTACK_SINGLE = 0, ATTACK_FULL_CYCLE = 1 };

// The numbers of one attack, worked out once from the character and the armed weapon: the
// weapon's name ("hands" with none), the draw ranges of damage and dodge, and the hit bonus.
struct AttackNumbers {
    const char* weapon_name = nullptr;
    int16_t damage_range = 0;
    int hit_bonus = 0;
    int16_t dodge_range = 0;
};
AttackNumbers attack_numbers(const Character& character);

// What placing a monster came to: placed, every slot taken (or no such kind), or no memory for
// the record.
enum SpawnResult : int { SPAWNED = 0, AREA_FULL = -1, NO_MEMORY = -2 };
SpawnResult spawn_monster(Area& area, int kind);
// REMOVED, or NOT_IN_AREA when the record is in none of the area's slots (nothing is freed).
enum RemoveResult : int { REMOVED = 0, NOT_IN_AREA = -1 };
RemoveResult remove_monster(Area& area, MonsterInstance* instance);
void attack(Area& area, Character& character, const char* target, AttackMode mode);
void challenge(Area& area, Character& character, const char* argument);

}  // namespace morvel
