// The status displays: the health words, the condition words and the labelled sheet.
#include <cstring>

#include "explore_test.h"

namespace morvel::testing {
namespace {

// Gives each test a complete character who is alive and carries no weapon or armor. A test changes
// the few fields it is about, calls one of the displays and compares the window; condition_shown
// picks a single word out of the Health display for the tables.
class StatusTest : public ExploreTest {
protected:
    Character hero;

    void SetUp() override {
        ExploreTest::SetUp();
        std::strcpy(hero.name, "Tarn");
        hero.race = 3;
        hero.order = 0;
        hero.rank = 1;
        hero.experience = 1234;
        hero.level = 3;
        // The order is that of the sheet, from Intellect to Charisma. The values all differ, so
        // two swapped lines would be noticed.
        const uint8_t stats[STAT_COUNT] = {9, 11, 28, 25, 24, 12};
        std::memcpy(hero.stats, stats, sizeof stats);
        hero.magic = 0;
        hero.magic_max = 0;
        hero.health = 40;
        hero.health_max = 41;
        hero.encumbrance = 0;
        hero.encumbrance_max = 1360;
    }
    // The word after "Condition:  " on the Health display.
    std::string condition_shown() {
        clear_screen();
        go_to(1, 1);
        show_health(hero);
        const std::string text = window_text();
        // 10 is the length of "Condition:", and the loop below drops the padding after it. The
        // label must be on the screen, since npos + 10 wraps around to 9. If nothing but blanks
        // follows the label, the result is empty.
        std::string shown = text.substr(text.find("Condition:") + 10);
        while (!shown.empty() && shown[0] == ' ') shown.erase(0, 1);
        return shown;
    }
};

// The rows stand on both sides of each limit: 45 of 50 is 90 percent and 44 is 88, 35 is 70 and 34
// is 68, 20 is 40 and 19 is 38. A maximum of zero or less gives the lowest word instead of a
// division, and 32767 of 32767 would overflow if the percentage were worked out in 16 bits.
TEST_F(StatusTest, HealthWordsByPercentage) {
    struct Case {
        int16_t health;
        int16_t maximum;
        const char* word;
    };
    const Case cases[] = {
        {50, 50, "Healthly"},      {45, 50, "Healthly"},      {44, 50, "Wounded"},     {35, 50, "Wounded"},
        {34, 50, "Badly wounded"}, {20, 50, "Badly wounded"}, {19, 50, "Nearly dead"}, {5, 50, "Nearly dead"},
        {4, 50, "Nearly dead"},    {0, 50, "Nearly dead"},    {-7, 50, "Nearly dead"}, {60, 50, "Healthly"},
        {10, 0, "Nearly dead"},    {0, 0, "Nearly dead"},     {3, -4, "Nearly dead"},  {32767, 32767, "Healthly"},
    };
    for (const Case& c : cases) {
        hero.health = c.health;
        hero.health_max = c.maximum;
        EXPECT_EQ(condition_shown(), c.word) << c.health << "/" << c.maximum;
    }
}

// The conditions are bits, printed from the lowest up: 1, 2, 4 and 8. So 12 is 4 + 8 and gives the
// last two words. 16 has no word, yet it is not zero, so the health word is gone and nothing takes
// its place.
TEST_F(StatusTest, ConditionWordsReplaceTheHealthWord) {
    struct Case {
        uint8_t condition;
        const char* words;
    };
    const Case cases[] = {{1, "Thristy"},
                          {3, "Thristy Starving"},
                          {12, "Poisoned Suffocating"},
                          {15, "Thristy Starving Poisoned Suffocating"},
                          {16, ""}};
    // At full health a health word that slipped through would be easy to tell from the conditions.
    hero.health = hero.health_max;
    for (const Case& c : cases) {
        hero.condition = c.condition;
        // A uint8_t would be streamed as a character, so the message converts it to a number.
        EXPECT_EQ(condition_shown(), c.words) << int{c.condition};
    }
}

// Each condition word brings its own blank, which is why one stands before the line break.
TEST_F(StatusTest, HealthLayoutAndColours) {
    hero.condition = 3;
    show_health(hero);
    put_text("end", 7);
    EXPECT_EQ(coloured_window(),
              "\n"
              "{12}Magic:      {15}0/0\n"
              "{12}Health:     {15}40/41\n"
              "{12}Condition:  {15}Thristy Starving \n"
              "{7}end");
}

// Number 0 means nothing is worn or wielded and gives the stand-by words. An item that exists but
// has no name leaves its line empty instead of falling back to "Cloth". The negative load is
// printed as it is.
TEST_F(StatusTest, EquipmentShowsHandsAndClothWithoutItems) {
    show_equipment(hero);
    item(7, "Axe");
    item(9, nullptr);
    hero.weapon = 7;
    hero.armor = 9;
    hero.encumbrance = -3;
    show_equipment(hero);
    EXPECT_EQ(coloured_window(),
              "\n"
              "{10}Weapon: {15}Hands\n"
              "{10}Armor : {15}Cloth\n"
              "{10}Encumberance: {15}0/1360\n"
              "\n"
              "{10}Weapon: {15}Axe\n"
              "{10}Armor : \n"
              "{10}Encumberance: {15}-3/1360");
}

TEST_F(StatusTest, Experience) {
    // Written as a difference because 2147483648 does not fit an int, so the lowest value has no
    // direct literal.
    hero.experience = -2147483647 - 1;
    // The largest level a byte can hold must come out as digits, not as a character.
    hero.level = 255;
    show_experience(hero);
    EXPECT_EQ(coloured_window(), "\n{13}Experience: {15}-2147483648\n{13}Level:      {15}255");
}

// The sheet is the name block followed by the Experience display, the six stats, Health and
// Equipment. The health word follows from 40 of 41, about 97 percent.
TEST_F(StatusTest, StatsIsTheWholeSheet) {
    item(1, "Short sword");
    hero.weapon = 1;
    show_stats(hero);
    EXPECT_EQ(coloured_window(),
              "\n"
              "\n"
              "{14}Name:       {15}Tarn\n"
              "{14}Race:       {15}Dwarf\n"
              "{14}Order:      {15}Warrior\n"
              "{13}Experience: {15}1234\n"
              "{13}Level:      {15}3\n"
              "\n"
              "{11}Intellect:  {15}9\n"
              "{11}Knowlegde:  {15}11\n"
              "{11}Physique:   {15}28\n"
              "{11}Strength:   {15}25\n"
              "{11}Agility:    {15}24\n"
              "{11}Charisma:   {15}12\n"
              "\n"
              "{12}Magic:      {15}0/0\n"
              "{12}Health:     {15}40/41\n"
              "{12}Condition:  {15}Healthly\n"
              "\n"
              "{10}Weapon: {15}Short sword\n"
              "{10}Armor : {15}Cloth\n"
              "{10}Encumberance: {15}0/1360");
}

// Only show_stats checks for death. The single displays go on working at health 0, and Health then
// says "Nearly dead", as for any low percentage.
TEST_F(StatusTest, AtHealthZeroStatsSaysOnlyYourDead) {
    hero.health = 0;
    show_stats(hero);
    put_text("end", 7);
    EXPECT_EQ(coloured_window(), "\n{7}Your dead.\n{7}end");
    clear_screen();
    go_to(1, 1);
    show_health(hero);
    show_experience(hero);
    show_equipment(hero);
    EXPECT_NE(window_text().find("Condition:  Nearly dead"), std::string::npos);
    EXPECT_NE(window_text().find("Level:      3"), std::string::npos);
    EXPECT_NE(window_text().find("Weapon: Hands"), std::string::npos);
}

TEST_F(StatusTest, ANameFillingAllNineBytesIsNotReadPastTheRecord) {
    // Fills the field to its last byte and leaves no room for a terminating zero, so the display
    // has to stop by length.
    std::memcpy(hero.name, "ABCDEFGHI", 9);
    show_stats(hero);
    // Skips the two line breaks at the top; 21 is 12 for the padded label and 9 for the name.
    EXPECT_EQ(window_text().substr(2, 21), "Name:       ABCDEFGHI");
}

}  // namespace
}  // namespace morvel::testing
