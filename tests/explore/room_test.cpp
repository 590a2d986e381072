// The room view, exits, movement, Look and Help on hand-filled areas.
#include "explore_test.h"

namespace morvel::testing {
namespace {

// Refills area() before each test with the same small cast: three monster kinds and three persons,
// known later by the numbers given here. A test then sets slots of the area, calls a show function
// and compares the window, either as bare text or with {n} marks where colour n begins. Bat and
// Ann are entered without a description.
class RoomTest : public ExploreTest {
protected:
    void SetUp() override {
        ExploreTest::SetUp();
        area().name = "in the market square";
        area().description = "Stalls crowd the square.";
        monster(1, "Rat", "A grey rat with yellow teeth.");
        monster(2, "Orc", "A broad orc.");
        monster(3, "Bat");
        person(5, "Tom", "A stout man.");
        person(6, "Mara", "A tall woman.");
        person(7, "Ann");
    }
    // The lines between the first (the area's name) and the floor line.
    static std::string middle_lines() {
        // For "A\nB\nC" the breaks are at 1 and 3, so substr(2, 1) gives "B". The window must hold
        // two line breaks or more: with a single one, last - first wraps around to the largest
        // size_t and the floor line itself comes back.
        const std::string text = window_text();
        const size_t first = text.find('\n') + 1;
        const size_t last = text.rfind('\n');
        return text.substr(first, last - first);
    }
};

// With three persons the joining words stand between each pair and the verb stays "is". Names are
// in colour 10 and the words around them in 2; on the floor line the article shares the item's
// colour.
TEST_F(RoomTest, PersonsAreListedWithAndBetweenThem) {
    area().persons[0] = 5;
    area().persons[1] = 6;
    area().persons[2] = 7;
    item(30, "Dagger");
    area().floor_items[0] = 30;
    show_room(area(), 0);
    EXPECT_EQ(coloured_window(),
              "{14}You're in the market square\n"
              "{10}Tom{2}, and {10}Mara{2}, and {10}Ann{2} is here.\n"
              "{3}There is {11}a dagger{3} on the floor.");
}

// Monsters are grouped by kind in order of first appearance, even when they stand apart: kinds 1,
// 2, 3, 1 become two Rats, an Orc and a Bat. The first group alone picks the verb, so Orc, Rat,
// Rat starts with "There is". Persons in an area of type 20 stay unlisted, and where nothing is
// listed the line says nobody is here.
TEST_F(RoomTest, WhoIsHere) {
    struct Case {
        const char* what;
        uint8_t type;
        std::vector<uint8_t> persons;
        std::vector<int16_t> kinds;
        const char* expected;
    };
    const Case cases[] = {
        {"a zero hides the rest", 1, {5, 0, 7}, {}, "Tom is here."},
        {"nobody", 1, {}, {}, "There is nobody here."},
        {"combat area lists no persons", 20, {5, 6}, {}, "There is nobody here."},
        {"a rat", 20, {}, {1}, "There is a Rat here."},
        {"an orc", 20, {}, {2}, "There is an Orc here."},
        {"rat rat orc", 20, {}, {1, 1, 2}, "There are two Rats, and an Orc here."},
        {"orc rat rat", 20, {}, {2, 1, 1}, "There is an Orc, and two Rats here."},
        {"three groups", 20, {5}, {1, 2, 3, 1}, "There are two Rats, an Orc, and a Bat here."},
        {"ten rats", 21, {}, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, "There are ten Rats here."},
        {"persons and monsters", 1, {6}, {3}, "Mara is here.\nThere is a Bat here."},
    };
    for (const Case& c : cases) {
        // Persons and monsters of one case would show up in the next, so the world is emptied and
        // the fixture's names are entered again by hand.
        reset_world();
        SetUp();
        area().type = c.type;
        for (size_t i = 0; i < c.persons.size(); ++i) area().persons[i] = c.persons[i];
        for (int16_t kind : c.kinds) arrive(area(), kind);
        show_room(area(), 0);
        EXPECT_EQ(middle_lines(), c.expected) << c.what;
    }
}

// Monsters are shown in 12 with 4 around them, where persons have 10 and 2. The count or article
// belongs to the group's colour, and an empty floor is one line in 11.
TEST_F(RoomTest, MonsterLineColours) {
    area().type = 20;
    arrive(area(), 1);
    arrive(area(), 1);
    arrive(area(), 2);
    show_room(area(), 0);
    EXPECT_EQ(coloured_window(),
              "{14}You're in the market square\n"
              "{4}There are {12}two Rats{4}, and {12}an Orc{4} here.\n"
              "{11}There is nothing on the floor.");
}

// Item names are put in lower case, counted in words and given an "s" from two on, while the verb
// stays "is" even for ten. "2 coins" is one item's name and takes an article like the others. A
// zero slot ends the list, so {3, 0, 2} shows the torch and not the dagger.
TEST_F(RoomTest, FloorItems) {
    item(1, "Sword");
    item(2, "Dagger");
    item(3, "Torch");
    item(4, "Ember stone");
    item(5, "2 coins");
    item(6, "iron key");
    struct Case {
        std::vector<uint8_t> floor;
        const char* expected;
    };
    const Case cases[] = {
        {{}, "There is nothing on the floor."},
        {{1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, "There is ten swords on the floor."},
        {{2, 3, 3, 3}, "There is a dagger, and three torchs on the floor."},
        {{4, 5, 6}, "There is an ember stone, a 2 coins, and an iron key on the floor."},
        {{3, 0, 2}, "There is a torch on the floor."},
    };
    for (const Case& c : cases) {
        clear_screen();
        go_to(1, 1);
        // Fills all the slots, with zeros after the case's own items; otherwise the ten swords
        // would still lie behind the shorter lists that follow.
        for (int i = 0; i < FLOOR_SLOTS; ++i)
            area().floor_items[i] = i < static_cast<int>(c.floor.size()) ? c.floor[i] : 0;
        show_room(area(), 0);
        const std::string text = window_text();
        // With options 0 no description comes after the floor line, so it is whatever follows the
        // last line break.
        EXPECT_EQ(text.substr(text.rfind('\n') + 1), c.expected);
    }
    // Slot 0 still holds the torch of the last case. A second one in slot 1 and a zero in slot 2,
    // where the dagger was, make two torches.
    area().floor_items[1] = 3;
    area().floor_items[2] = 0;
    clear_screen();
    go_to(1, 1);
    show_room(area(), 0);
    EXPECT_EQ(coloured_window(),
              "{14}You're in the market square\n"
              "{12}There is nobody here.\n"
              "{3}There is {11}two torchs{3} on the floor.");
}

// The third text is index_list, printed after the description for type 21 but not for type 20.
TEST_F(RoomTest, LongModeAddsTheDescriptionAndAboveTheArenaTheThirdText) {
    area().index_list = "Bones lie about.";
    area().type = 21;
    show_room(area(), OPTION_LONG_DESCRIPTIONS);
    EXPECT_EQ(coloured_window(),
              "{14}You're in the market square\n"
              "{12}There is nobody here.\n"
              "{11}There is nothing on the floor.\n"
              "{15}Stalls crowd the square.\n"
              "{15}Bones lie about.");
    clear_screen();
    go_to(1, 1);
    // index_list is still set here, so its absence below comes from the type alone.
    area().type = 20;
    show_long_description(area());
    area().description = nullptr;
    show_long_description(area());
    // Text after the last call makes the line breaks before it visible. There are two: a null
    // description prints no words but still takes up a line.
    put_text("end", 7);
    EXPECT_EQ(window_text(), "Stalls crowd the square.\n\nend");
}

// Area 200 was given no name, description or exits. The fixed words are still printed, and the
// absent description leaves an empty line before the exits.
TEST_F(RoomTest, AnUndescribedArea) {
    show_room(area(200), OPTION_LONG_DESCRIPTIONS);
    show_exits(area(200));
    EXPECT_EQ(coloured_window(),
              "{14}You're \n"
              "{12}There is nobody here.\n"
              "{11}There is nothing on the floor.\n"
              "\n"
              "{7}Exits: none.");
}

TEST_F(RoomTest, ExitsListStatesOneTo199) {
    // Slots follow the number pad: 1 is sw, 2 s, 3 se, 6 e and 8 n. States 1, 5, 199, 1 and 2 in
    // those slots are listed, while 0, 200 and the negative ones are left out.
    const int16_t states[EXIT_SLOTS] = {0, 1, 5, 199, 200, -1, 1, 0, 2, -200};
    for (int slot = 0; slot < EXIT_SLOTS; ++slot) area().exits[slot].state = states[slot];
    show_exits(area());
    put_text("x", 7);
    EXPECT_EQ(coloured_window(), "{7}Exits: sw,s,se,e,n\n{7}x");
}

// move_through_exit returns 0 after a move and 1 after a refusal. On a move it writes the
// destination's map and area and shows the new room. An exit's own text comes first, followed by a
// pause, seen as ***; without a text there is no pause either.
TEST_F(RoomTest, Moving) {
    Area& hall = area(2);
    hall.name = "in the hall";
    hall.description = "A high hall.";
    area_at(1, 9).name = "in the cellar";
    Exit* exits = area().exits;
    exits[8] = Exit{0, 2, "The door creaks open.", EXIT_OPEN, 0};
    exits[6] = Exit{0, 2, nullptr, EXIT_OPEN, 0};
    exits[5] = Exit{1, 9, "You climb down.", EXIT_OPEN, 0};
    // A closed exit that has a text shows it in place of the usual refusal. Slot 3, which is not
    // filled here, gets the usual one.
    exits[4] = Exit{0, 2, "A wall of thorns bars the way.", EXIT_NONE, 0};
    // For the states 5, 200 and -1 the refusal is the usual one and the exit's text stays unseen.
    // State 5 is within the range show_exits lists, so a listed exit need not be open.
    exits[2] = Exit{0, 2, "Hidden text.", 5, 0};
    exits[1] = Exit{0, 2, "Hidden text.", 200, 0};
    exits[9] = Exit{0, 2, nullptr, -1, 0};
    struct Case {
        int slot;
        uint8_t options;
        int result;
        int map;
        int area;
        const char* expected;
    };
    const Case cases[] = {
        {8, 0, 0, 0, 2,
         "{10}The door creaks open.\n{7}***\n{14}You're in the hall\n{12}There is nobody here.\n"
         "{11}There is nothing on the floor."},
        {6, 1, 0, 0, 2,
         "{14}You're in the hall\n{12}There is nobody here.\n{11}There is nothing on the floor.\n"
         "{15}A high hall."},
        {5, 0, 0, 1, 9,
         "{10}You climb down.\n{7}***\n{14}You're in the cellar\n{12}There is nobody here.\n"
         "{11}There is nothing on the floor."},
        {4, 0, 1, 77, 77, "{10}A wall of thorns bars the way."},
        {3, 0, 1, 77, 77, "{10}There's no exit in that direction"},
        {2, 0, 1, 77, 77, "{10}There's no exit in that direction"},
        {1, 0, 1, 77, 77, "{10}There's no exit in that direction"},
        {9, 0, 1, 77, 77, "{10}There's no exit in that direction"},
    };
    for (const Case& c : cases) {
        clear_screen();
        go_to(1, 1);
        // 77 is no destination used here, so finding it afterwards proves that a refused move
        // leaves both outputs alone.
        uint8_t map = 77;
        uint8_t to = 77;
        EXPECT_EQ(move_through_exit(area(), c.slot, map, to, c.options), c.result) << c.slot;
        EXPECT_EQ(map, c.map) << c.slot;
        EXPECT_EQ(to, c.area) << c.slot;
        EXPECT_EQ(coloured_window(), c.expected) << c.slot;
    }
}

// Only the state is set, so the destination stays zero. Map 0, area 0 is a place like any other,
// not a sign for "no exit".
TEST_F(RoomTest, AnOpenExitWithoutDestinationLeadsToAreaZero) {
    area(0).name = "nowhere";
    area().exits[0].state = EXIT_OPEN;
    // Starting from 1 shows that the zeros below were written by the call.
    uint8_t map = 1;
    uint8_t to = 1;
    EXPECT_EQ(move_through_exit(area(), 0, map, to, 0), 0);
    EXPECT_EQ(map, 0);
    EXPECT_EQ(to, 0);
    EXPECT_EQ(window_text().substr(0, 14), "You're nowhere");
}

// The words must begin the name or, as "sw" for Long sword shows, a later word of it, whatever the
// case. "tomato" finds nothing: the tomato lies on the floor, which is not searched, and the name
// Tom is shorter than the words. In type 20 persons are not found, just as they are not listed.
TEST_F(RoomTest, LookAtMonstersThenPersonsThenCarriedItems) {
    item(40, "Long sword", ITEM_WEAPON, "A well-balanced blade.");
    item(41, "Tomato", ITEM_FOOD, "Red and ripe.");
    area().persons[0] = 5;
    area().floor_items[0] = 41;
    Character hero;
    carry(hero, {40});
    struct Case {
        uint8_t type;
        bool rat_present;
        const char* words;
        int result;
        const char* expected;
    };
    const Case cases[] = {
        {1, true, "rat", 1, "{15}A grey rat with yellow teeth."},
        {1, false, "to", 1, "{15}A stout man."},
        {1, false, "sw", 1, "{15}A well-balanced blade."},
        {1, false, "long sword", 1, "{15}A well-balanced blade."},
        {1, false, "tomato", 0, "{10}You don't see a tomato here."},
        {20, false, "tom", 0, "{10}You don't see a tom here."},
        {1, false, "orc", 0, "{10}You don't see an orc here."},
    };
    for (const Case& c : cases) {
        clear_screen();
        go_to(1, 1);
        area().type = c.type;
        if (c.rat_present && area().monsters[0] == nullptr) arrive(area(), 1);
        EXPECT_EQ(look_at(area(), hero, c.words), c.result) << c.words;
        EXPECT_EQ(coloured_window(), c.expected) << c.words;
        // The monster must go before the next case, or "rat" would still be there to find. The
        // slot is cleared as well, since the check above and look_at both read it.
        delete area().monsters[0];
        area().monsters[0] = nullptr;
    }
}

// "rat" begins both names, so the order of the search decides: monsters come before persons.
TEST_F(RoomTest, LookPrefersAMonsterToAPersonOfTheSameName) {
    person(8, "Rat catcher", "A man with a sack.");
    area().persons[0] = 8;
    arrive(area(), 1);
    Character hero;
    EXPECT_EQ(look_at(area(), hero, "rat"), 1);
    EXPECT_EQ(window_text(), "A grey rat with yellow teeth.");
}

class HelpTest : public ExploreTest {
protected:
    void SetUp() override {
        ExploreTest::SetUp();
        help_topics[0] = HelpTopic{"Help", "Type 2 words."};
        help_topics[1] = HelpTopic{"look", "L."};
        help_topics[2] = HelpTopic{"North", "Go n."};
        help_topics[3] = HelpTopic{"get", "G."};
        help_topics[4] = HelpTopic{"nothing", "Nope."};
        // This is the number of the last topic, not how many there are: five are filled, and topic
        // 0 stands apart as the general help.
        help_topic_count = 4;
    }
};

// Empty words ask for topic 0. The colour changes at each step between letters and other
// characters, so the digit 2 is coloured like the blanks around it.
TEST_F(HelpTest, TopicZeroWithLettersWhiteAndTheRestLightCyan) {
    show_help("");
    EXPECT_EQ(coloured_window(), "{10}Help\n{15}Type{11} 2 {15}words{11}.");
}

// The words must be a beginning of the topic's name, not the other way round, so "getting" does
// not find "get". "no" fits both North and nothing, and the lower number wins. The result 0 stands
// for topic 0 and for no match alike.
TEST_F(HelpTest, FindsTheFirstTopicTheWordsBegin) {
    struct Case {
        const char* words;
        int topic;
    };
    const Case cases[] = {{"no", 2}, {"NOTH", 4}, {"get", 3}, {"getting", 0}, {"help", 0}, {"x", 0}};
    for (const Case& c : cases) EXPECT_EQ(find_help_topic(c.words), c.topic) << c.words;
    help_topic_count = 0;
    EXPECT_EQ(find_help_topic("look"), 0);
}

// After an unknown word comes a pause and then the general help, so the player is not left with
// the refusal alone.
TEST_F(HelpTest, AShownTopicAndAWordWithoutHelp) {
    show_help("no");
    show_help("swim");
    EXPECT_EQ(coloured_window(),
              "{10}North\n{15}Go{11} {15}n{11}.\n"
              "{9}There's no help for that.\n{7}***\n"
              "{10}Help\n{15}Type{11} 2 {15}words{11}.");
}

// Null words act like empty ones and lead to topic 0. Its title and text add nothing, but their
// two line breaks remain.
TEST_F(HelpTest, AbsentTextsPrintNothing) {
    help_topics[0] = HelpTopic{};
    show_help(nullptr);
    put_text("end", 7);
    EXPECT_EQ(window_text(), "\n\nend");
}

TEST(IsAsciiLetter, OnlyTheLatinLetters) {
    for (char ch : std::string("AZaz")) EXPECT_TRUE(is_ascii_letter(ch)) << ch;
    // The first four are the direct neighbours of A, Z, a and z in ASCII, where a bound that is
    // off by one would show.
    for (char ch : std::string("@[`{09 \n.")) EXPECT_FALSE(is_ascii_letter(ch)) << ch;
    // 0xC1 is 'A' with the top bit set. It is negative where char is signed, and a check that
    // dropped the top bit would take it for a letter.
    EXPECT_FALSE(is_ascii_letter(static_cast<char>(0xC1)));
}

}  // namespace
}  // namespace morvel::testing
