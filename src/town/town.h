// Town services: talking to persons, training, temple, tavern and rides; shops; the vault.
#pragma once

#include <cstdint>

namespace morvel {

struct Area;
struct Character;

// SERVICE_NONE must stay 0 and apart from the others: it stands both for an unknown word and for a
// request that the keeper has already answered.
enum Service : int {
    SERVICE_NONE = 0,
    SERVICE_DRINK = 46,
    SERVICE_MEAL = 47,
    SERVICE_RIDE = 50,
    SERVICE_HEAL = 51,
    SERVICE_CURE = 52,
    SERVICE_TRAINING = 53,
};

extern const uint8_t ATTACK_DIVISOR[6];
extern const uint8_t ATTACK_CAP[6];
extern const char* const TRAINING_TEXT;
extern const char* const GREETING_FORMAT;  // a person without talk text: "Hello %s.\n"

// Persons and services.
void talk(const Area& area, const Character& character, const char* argument);
// Accepts shortened words. Callers must rule out an empty text first, since it matches the first
// word tried.
Service service_word(const char* text);
void train(const Area& area, Character& character, const char* argument);
// Call it after changing level or order.
void update_attacks_per_cycle(Character& character);
void ride(const Area& area, Character& character, const char* argument);
void serve_tavern(const Area& area, Character& character, const char* argument);
void serve_temple(const Area& area, Character& character, const char* argument);

// Shops.
constexpr int PRICE_COLUMN_WIDTH = 7;
// The values are row numbers of the border characters in shops.cpp.
enum TableRule : int { RULE_TOP = 0, RULE_MIDDLE = 1, RULE_BOTTOM = 2 };
void list_stock(const Area& area);
void buy(const Area& area, Character& character, const char* argument);
void sell(const Area& area, Character& character, const char* argument);
void put_table_rule(int name_width, int price_width, TableRule rule);
void put_table_row(int name_width, int price_width, const char* left_text, const char* right_text);

// Vault.
void show_balance(const Character& character);
// Words that read as 0 name an item instead: "50" moves gold, while "sword" goes on to store_item.
// withdraw splits its argument the same way.
void deposit(Character& character, const char* argument);
void withdraw(Character& character, const char* argument);
void store_item(Character& character, const char* argument);
void retrieve_item(Character& character, const char* argument);

}  // namespace morvel
