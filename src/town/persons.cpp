// Talking to persons and the services of training grounds, temples, taverns and rides.
#include <cstdio>
#include <cstring>

#include "character/character.h"
#include "console/console.h"
#include "explore/explore.h"
#include "town/town.h"
#include "town/town_internal.h"
#include "words/words.h"
#include "world/world.h"

namespace morvel {

// The character's order indexes this table and ATTACK_CAP, so the entries of both must stay in
// step. A smaller divisor brings extra blows sooner: at index 2, level 10 gives 10 / 2 + 2 = 7,
// which is already that entry's cap.
const uint8_t ATTACK_DIVISOR[6] = {4, 3, 2, 4, 5, 6};
const uint8_t ATTACK_CAP[6] = {6, 6, 7, 5, 5, 4};
const char* const TRAINING_TEXT =
    "  You walking onto the training grounds and display your new gained skills.\n"
    "Through a tough battle with someone of a greater status, you prove your\n"
    "worthiness too the masters. With a feeling of a greater strength you leave\n"
    "the training grounds with a new sense of being.\n";
const char* const GREETING_FORMAT = "Hello %s.\n";

using town_detail::keeper_says;

namespace {

constexpr int16_t POINTS_MAX = 32767;
constexpr uint8_t BYTE_MAX = 255;

struct ServiceWord {
    const char* word;
    Service service;
};

// In the order service_word tries them.
constexpr ServiceWord SERVICE_WORDS[] = {
    {"Drink", SERVICE_DRINK}, {"Meal", SERVICE_MEAL}, {"Ride", SERVICE_RIDE},
    {"Heal", SERVICE_HEAL},   {"Cure", SERVICE_CURE}, {"Training", SERVICE_TRAINING},
};

// Health and magic points stop at their largest value instead of wrapping.
int16_t add_points(int16_t points, int amount) {
    // The sum is formed in int, so it can pass the 16-bit limit before it is compared: 32760 + 20
    // is 32780 and comes back as 32767. Only the upper end is limited.
    const int sum = points + amount;
    return sum > POINTS_MAX ? POINTS_MAX : static_cast<int16_t>(sum);
}

// Holds at 255, because a level or stat that wrapped to 0 would lose all its progress.
uint8_t add_one(uint8_t value) { return value == BYTE_MAX ? value : static_cast<uint8_t>(value + 1); }

// A place of services: the keeper's answer to a request without words, and what it offers.
struct ServicePlace {
    const char* offer;
    Service services[2];
};

const ServicePlace TRAINING_GROUNDS = {"You wish to improve your fighting skills, lad?\n",
                                       {SERVICE_TRAINING, SERVICE_TRAINING}};
const ServicePlace STABLES = {"You wish to buy a ride?\n", {SERVICE_RIDE, SERVICE_RIDE}};
const ServicePlace TAVERN = {"What would you like my friend?\n", {SERVICE_DRINK, SERVICE_MEAL}};
const ServicePlace TEMPLE = {"Do you require the our services?\n", {SERVICE_HEAL, SERVICE_CURE}};

// The service the words ask of the place; SERVICE_NONE after the keeper's answer when they
// ask nothing or nothing it offers.
Service requested_service(const Area& area, const ServicePlace& place, const char* argument) {
    // This test must come before service_word, which would take an empty text for the first word
    // of its table.
    if (is_empty(argument)) {
        keeper_says(area, place.offer);
        return SERVICE_NONE;
    }
    const Service service = service_word(argument);
    // Unknown words arrive here as SERVICE_NONE, which equals neither entry, so they get the same
    // answer as a service that belongs to another kind of place.
    if (service != place.services[0] && service != place.services[1]) {
        keeper_says(area, "I don't understand.\n");
        return SERVICE_NONE;
    }
    return service;
}

}  // namespace

// The first person in slot order whose name matches does the talking, and the search ends there.
// An empty argument is a prefix of any name, so it reaches the first person present.
void talk(const Area& area, const Character& character, const char* argument) {
    // Relies on the order of the area types: from AREA_ARENA on, the call returns without printing
    // a word.
    if (area.type >= AREA_ARENA) return;
    for (uint8_t person : area.persons) {
        // A zero slot ends the list, so persons must be stored without gaps; one placed after a
        // zero is never reached.
        if (person == 0) break;
        if (!matches_any_word(argument, persons[person].name)) continue;
        if (persons[person].talk_text != nullptr) {
            put_person_says(person, persons[person].talk_text, WHITE);
            new_line();
        } else {
            // The stored name fills at most its nine bytes, terminator or not.
            char name[sizeof character.name + 1] = {};
            // Copies the whole field without looking for a terminator. The extra, zeroed byte of
            // the local array ends the string even when the name fills its field.
            std::memcpy(name, character.name, sizeof character.name);
            // GREETING_FORMAT adds 8 characters to the name, so the longest greeting takes 6 + 9 +
            // 2 characters and a terminator, 18 bytes of 26.
            char greeting[sizeof name + 16];
            std::snprintf(greeting, sizeof greeting, GREETING_FORMAT, name);
            put_person_says(person, greeting, WHITE);
        }
        return;
    }
    put_sentence("You don't see ", argument, " here.\n", LIGHT_MAGENTA, LIGHT_MAGENTA);
}

// The typed text is the prefix and the table word the whole, so "Dr" finds Drink but "Drinks"
// finds nothing. The six words begin with different letters, so one letter is enough to choose.
Service service_word(const char* text) {
    for (const ServiceWord& entry : SERVICE_WORDS) {
        if (starts_with(text, entry.word)) return entry.service;
    }
    return SERVICE_NONE;
}

// Derives the blows anew from level and order, so it has to run after either changes. It also
// refills attacks_left, discarding what was left of the current cycle.
void update_attacks_per_cycle(Character& character) {
    // Keeps an order outside the known ones from indexing past the tables; such a character's
    // attack fields stay as they were.
    if (character.order >= ORDER_COUNT) return;
    // The division drops the remainder: with divisor 4, level 9 gives 2 + 2 = 4 blows, and level
    // 16 gives 6, where the first cap begins to hold.
    int blows = character.level / ATTACK_DIVISOR[character.order] + 2;
    if (blows > ATTACK_CAP[character.order]) blows = ATTACK_CAP[character.order];
    character.attacks_per_cycle = static_cast<uint8_t>(blows);
    character.attacks_left = static_cast<uint8_t>(blows);
}

// One call raises the level by at most one. The experience is compared with the need of the
// current level but not spent, so a character far enough ahead can train again at once.
void train(const Area& area, Character& character, const char* argument) {
    if (requested_service(area, TRAINING_GROUNDS, argument) == SERVICE_NONE) return;
    if (character.experience < experience_needed(character.level)) {
        keeper_says(area, "Sorry lad, you are not ready to advance.\n");
        return;
    }
    put_person_text(area.persons[0], " nods his head approvally.\n", LIGHT_BLUE);
    put_text("***\n", LIGHT_GREY);
    put_text(TRAINING_TEXT, LIGHT_GREEN);

    character.level = add_one(character.level);

    const int health_roll = random_below(16, 15);
    // Half the sum, rounded down: strength 12, physique 11 and a roll of 8 make 31, a gain of 15.
    // Maximum and current health both receive it, so training heals no wounds.
    const int gain = (character.stats[STAT_STRENGTH] + character.stats[STAT_PHYSIQUE] + health_roll) / 2;
    character.health_max = add_points(character.health_max, gain);
    character.health = add_points(character.health, gain);

    // Relies on the order of the enumeration: orders before ORDER_HEALER gain no magic points.
    if (character.order >= ORDER_HEALER) {
        const int magic_gain = character.order == ORDER_MAGICIAN ? 3 : 1;
        character.magic_max = add_points(character.magic_max, magic_gain);
        character.magic = add_points(character.magic, magic_gain);
    }

    // Must follow the level increase above, since the blows are computed from the stored level.
    update_attacks_per_cycle(character);

    const uint16_t stat = random_below(10, 15);
    // A roll of STAT_COUNT or more raises nothing; the test also keeps the index inside the stats.
    if (stat < STAT_COUNT) character.stats[stat] = add_one(character.stats[stat]);
}

void ride(const Area& area, Character& character, const char* argument) {
    if (requested_service(area, STABLES, argument) == SERVICE_NONE) return;
    // The destination is whatever the first exit slot holds, and its text serves as the account of
    // the journey. The state of that exit is not consulted.
    const Exit& way = area.exits[0];
    keeper_says(area, "Thank you, enjoy your ride.\n");
    put_text("***\n", LIGHT_GREY);
    put_text(text_or_empty(way.text), LIGHT_GREEN);
    new_line();
    character.map = way.map;
    character.area = way.area;
}

// SERVICE_NONE falls to the silent default because requested_service has already let the keeper
// answer.
void serve_tavern(const Area& area, Character& /*character*/, const char* argument) {
    switch (requested_service(area, TAVERN, argument)) {
        case SERVICE_DRINK: put_text("A waitress bring you a drink.\n", LIGHT_BLUE); break;
        case SERVICE_MEAL: put_text("A waitress bring you a nice hot meal.\n", LIGHT_BLUE); break;
        default: break;
    }
}

void serve_temple(const Area& area, Character& character, const char* argument) {
    switch (requested_service(area, TEMPLE, argument)) {
        case SERVICE_HEAL:
            put_text("You enter the temple and come out fully healed.\n", LIGHT_BLUE);
            character.health = character.health_max;
            break;
        case SERVICE_CURE: put_text("You enter the temple and come out healthly.\n", LIGHT_BLUE); break;
        default: break;
    }
}

}  // namespace morvel
