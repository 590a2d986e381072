// Attack and AutoAttack: choosing the monster, the blows of one attack cycle, death and gold.
#include "character/character.h"
#include "combat/combat.h"
#include "console/console.h"
#include "explore/explore.h"
#include "words/words.h"
#include "world/world.h"

namespace morvel {

// Used as the weapon's name when Character::weapon is 0, which means bare hands and not item type
// 0.
const char* const HANDS_NAME = "hands";

namespace {

// Area types from this number up allow fighting; attack refuses the lower ones.
constexpr uint8_t COMBAT_AREA = 20;

// A draw range for random_below; a range beyond its 16 bits draws as the largest one.
int16_t draw_range(int range) { return static_cast<int16_t>(range > INT16_MAX ? INT16_MAX : range); }

// Without a target the first monster is taken. On nullptr the player has already been told why, so
// the caller just returns.
MonsterInstance* choose_monster(const Area& area, const char* target) {
    if (is_empty(target)) {
        if (area.monsters[0] == nullptr) put_text("There are no monsters here.\n", LIGHT_MAGENTA);
        return area.monsters[0];
    }
    for (MonsterInstance* monster : area.monsters) {
        // The first empty slot ends the search, so the monsters must stand at the front of the
        // array without gaps.
        if (monster == nullptr) break;
        if (matches_any_word(target, monster_kinds[monster->kind].name)) return monster;
    }
    put_not_seen(target, LIGHT_MAGENTA);
    return nullptr;
}

// The monster's end: the death lines, its gold to the character, its record freed.
void kill_monster(Area& area, Character& character, MonsterInstance* monster, const char* name) {
    put_text("***\n", LIGHT_GREY);
    put_sentence("The ", name, " collapses to the ground lifeless.\n", YELLOW, YELLOW);
    // The test also guards the cast below, which would turn a negative amount into an enormous
    // one.
    if (monster->gold > 0) {
        character.gold = add_gold(character.gold, static_cast<uint64_t>(monster->gold));
        put_text("***\n", LIGHT_GREY);
        put_text("You found ", LIGHT_BLUE);
        put_number(monster->gold, WHITE);
        put_text(" gold coins!\n", LIGHT_BLUE);
    }
    // Removal comes last because the gold is read from the record above; attack returns straight
    // after and does not touch the monster again.
    remove_monster(area, monster);
}

}  // namespace

AttackNumbers attack_numbers(const Character& character) {
    const int strength = character.stats[STAT_STRENGTH];
    const int agility = character.stats[STAT_AGILITY];
    const int level = character.level;
    AttackNumbers numbers;
    numbers.weapon_name = HANDS_NAME;
    int weapon_damage = BARE_HANDS_DAMAGE;
    if (character.weapon != 0) {
        numbers.weapon_name = text_or_empty(item_types[character.weapon].name);
        weapon_damage = item_types[character.weapon].damage;
    }
    numbers.damage_range = draw_range(strength / 4 + weapon_damage);
    // Multiplying before dividing keeps the share of low levels: strength 24 at level 2 gives 48 /
    // 32 = 1, where level / 32 alone would give 0.
    numbers.hit_bonus = strength * level / 32;
    if (numbers.hit_bonus < MIN_HIT_BONUS) numbers.hit_bonus = MIN_HIT_BONUS;
    // With agility 24 at level 8 the range is 24 + 192 / 16 = 36; at level 0 it is the agility
    // alone.
    numbers.dodge_range = draw_range(agility + agility * level / 16);
    return numbers;
}

void attack(Area& area, Character& character, const char* target, AttackMode mode) {
    if (area.type < COMBAT_AREA) {
        put_text("No violence is allowed here.\n", YELLOW);
        return;
    }
    // Both refusals come before attacks_left is touched, so an attack that does not happen costs
    // nothing.
    MonsterInstance* monster = choose_monster(area, target);
    if (monster == nullptr) return;

    int blows = 1;
    if (mode == ATTACK_SINGLE) {
        // A single attack spends one blow, and the last one refills the cycle: with 3 per cycle
        // the count runs 3, 2, 1 and then 3 again.
        --character.attacks_left;
        if (character.attacks_left == 0) character.attacks_left = character.attacks_per_cycle;
    } else {
        // The other mode strikes all the blows left in the cycle at once and starts the next cycle
        // full, even if the monster dies early.
        blows = character.attacks_left;
        character.attacks_left = character.attacks_per_cycle;
    }

    const AttackNumbers numbers = attack_numbers(character);
    const Monster& kind = monster_kinds[monster->kind];
    const char* name = text_or_empty(kind.name);

    for (int blow = 1; blow <= blows; ++blow) {
        // Both rolls are drawn for every blow, even when the armor then stops it.
        const int dodge_roll = random_below(numbers.dodge_range, 63);
        int damage = random_below(numbers.damage_range, 127);
        damage += numbers.hit_bonus;

        // Armor is tested before the dodge, against the damage with its bonus. Damage equal to the
        // armor gets through: armor 10 stops 9 but not 10.
        if (damage < kind.armor) {
            put_sentence("Your ", numbers.weapon_name, " glances of the ", MAGENTA, LIGHT_CYAN);
            put_sentence("", name, "'s armor.\n", MAGENTA, LIGHT_MAGENTA);
        } else if (dodge_roll <= DODGE_LIMIT) {
            put_sentence("The ", name, " barely dodged your attack.\n", MAGENTA, LIGHT_MAGENTA);
        } else {
            put_text("You attack the ", MAGENTA);
            put_text(name, LIGHT_MAGENTA);
            put_text(" for ", MAGENTA);
            put_number(damage, LIGHT_CYAN);
            put_text(" damages!\n", MAGENTA);
            // Experience is earned per blow, not per kill, and on the full damage even when the
            // monster had fewer hit points left. The product is formed in 64 bits and
            // add_experience caps the sum.
            character.experience =
                add_experience(character.experience, static_cast<int64_t>(damage) * kind.experience_rate);
            // Kept as an int and tested before it is stored, so a monster that lives on has at
            // least 1 hit point.
            const int left = monster->hit_points - damage;
            if (left <= 0) {
                kill_monster(area, character, monster, name);
                return;
            }
            monster->hit_points = static_cast<int16_t>(left);
        }
        // Separates blows only; nothing follows the last one.
        if (blow < blows) put_text("***\n", LIGHT_GREY);
    }
}

}  // namespace morvel
