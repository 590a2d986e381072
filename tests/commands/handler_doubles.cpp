// Recording stand-ins for the exploration, town and combat handlers, so that the dispatcher's
// routing is seen on its own.
#include "commands/handler_doubles.h"

#include "character/character.h"
#include "combat/combat.h"
#include "explore/explore.h"
#include "town/town.h"

namespace morvel {

namespace testing {

// Replaces the game's handlers with functions that append one line to handler_log and do almost
// nothing else, so the log shows which handler ran, with what arguments and in what order. Areas
// come from test_maps through area_at, and where() later turns an area's address back into its map
// and index for the log. Apart from logging, only move_through_exit changes something for its
// caller, steered by move_outcome. The log, the maps and the outcome are globals that outlive a
// test, so reset_handlers has to run before each test that relies on them.
std::string handler_log;
Area test_maps[MAP_COUNT][AREAS_PER_MAP];
MoveOutcome move_outcome;

// Puts move_outcome back to its default result of 1, so a move is refused unless the test sets
// result to 0 after this call.
void reset_handlers() {
    handler_log.clear();
    move_outcome = MoveOutcome{};
    for (auto& map : test_maps)
        for (Area& area : map) area = Area{};
}

}  // namespace testing

namespace {

using testing::handler_log;

// Names an area by its address, not its contents: the fourth area of the first map gives "0:3". A
// copy of an area, or one outside test_maps, gives "elsewhere", so the log also shows whether the
// dispatcher passed on the very area it was given.
std::string where(const Area& area) {
    for (int m = 0; m < MAP_COUNT; ++m) {
        const Area* first = &testing::test_maps[m][0];
        if (&area >= first && &area < first + AREAS_PER_MAP) {
            return std::to_string(m) + ":" + std::to_string(&area - first);
        }
    }
    return "elsewhere";
}

void log(const std::string& call) { handler_log += call + "\n"; }

// A std::string must not be built from a null pointer, so a missing argument is logged as "null".
// An empty argument is logged as nothing at all, which keeps the two apart.
std::string text(const char* words) { return words != nullptr ? words : "null"; }

}  // namespace

// The map number wraps round, so MAP_COUNT gives map 0, while the area number is used as it comes.
// The result is a reference into test_maps, which where() needs to recognise it.
Area& area_at(uint8_t map, uint8_t area) { return testing::test_maps[map % MAP_COUNT][area]; }

void show_room(const Area& area, uint8_t options) {
    log("show_room(" + where(area) + "," + std::to_string(options) + ")");
}
void show_long_description(const Area& area) { log("show_long_description(" + where(area) + ")"); }
void show_exits(const Area& area) { log("show_exits(" + where(area) + ")"); }
WayResult move_through_exit(const Area& area, int slot, uint8_t& new_map, uint8_t& new_area, uint8_t options) {
    log("move_through_exit(" + where(area) + "," + std::to_string(slot) + "," + std::to_string(options) + ")");
    // The destination is written only for result 0. On any other result new_map and new_area keep
    // the caller's values, so a test can tell whether a refused move leaves the position alone.
    if (testing::move_outcome.result == 0) {
        new_map = testing::move_outcome.map;
        new_area = testing::move_outcome.area;
    }
    return testing::move_outcome.result == 0 ? WAY_OPEN : WAY_SHUT;
}
bool look_at(const Area& area, const Character&, const char* words) {
    log("look_at(" + where(area) + "," + text(words) + ")");
    // The answer is fixed, so only what the dispatcher does after a false look_at can be tested
    // with this double.
    return false;
}
void show_help(const char* words) { log("show_help(" + text(words) + ")"); }

void get_item(Area& area, Character&, const char* words) { log("get_item(" + where(area) + "," + text(words) + ")"); }
void drop_item(Area& area, Character&, const char* words) { log("drop_item(" + where(area) + "," + text(words) + ")"); }
void drink_item(Area& area, Character&, const char* words) {
    log("drink_item(" + where(area) + "," + text(words) + ")");
}
void eat_item(Area& area, Character&, const char* words) { log("eat_item(" + where(area) + "," + text(words) + ")"); }
void arm_weapon(Character&, const char* words) { log("arm_weapon(" + text(words) + ")"); }
void wear_armor(Character&, const char* words) { log("wear_armor(" + text(words) + ")"); }
void unarm_weapon(Character&) { log("unarm_weapon()"); }
void disrobe(Character&) { log("disrobe()"); }
void show_items(const Character&) { log("show_items()"); }
void show_equipment(const Character&) { log("show_equipment()"); }
void show_health(const Character&) { log("show_health()"); }
void show_experience(const Character&) { log("show_experience()"); }
void show_stats(const Character&) { log("show_stats()"); }

void talk(const Area& area, const Character&, const char* argument) {
    log("talk(" + where(area) + "," + text(argument) + ")");
}
void train(const Area& area, Character&, const char* argument) {
    log("train(" + where(area) + "," + text(argument) + ")");
}
void ride(const Area& area, Character&, const char* argument) {
    log("ride(" + where(area) + "," + text(argument) + ")");
}
void serve_tavern(const Area& area, Character&, const char* argument) {
    log("serve_tavern(" + where(area) + "," + text(argument) + ")");
}
void serve_temple(const Area& area, Character&, const char* argument) {
    log("serve_temple(" + where(area) + "," + text(argument) + ")");
}
void list_stock(const Area& area) { log("list_stock(" + where(area) + ")"); }
void buy(const Area& area, Character&, const char* argument) { log("buy(" + where(area) + "," + text(argument) + ")"); }
void sell(const Area& area, Character&, const char* argument) {
    log("sell(" + where(area) + "," + text(argument) + ")");
}
void show_balance(const Character&) { log("show_balance()"); }
void deposit(Character&, const char* argument) { log("deposit(" + text(argument) + ")"); }
void withdraw(Character&, const char* argument) { log("withdraw(" + text(argument) + ")"); }

void attack(Area& area, Character&, const char* target, AttackMode mode) {
    // Only ATTACK_SINGLE is written as "single"; any other mode value shows up as "full".
    log("attack(" + where(area) + "," + text(target) + "," + (mode == ATTACK_SINGLE ? "single" : "full") + ")");
}
void challenge(Area& area, Character&, const char* argument) {
    log("challenge(" + where(area) + "," + text(argument) + ")");
}

}  // namespace morvel
