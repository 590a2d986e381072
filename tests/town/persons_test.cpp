// Talking to persons, the service words, training and the attack cycle, rides, tavern, temple.
#include <string>

#include "town_fixture.h"

namespace morvel::testing {
namespace {

using TownPersonsTest = TownTest;

// The start of a spoken line, shared by the tests below. The speaker's name in 10, the colon in 13
// and the words in 15 follow it. It is cut in two where the colour changes, because expect_line
// checks the colour of every letter.
constexpr Piece FROM[] = {{"FR", 13}, {"oM ", 5}};

// An empty argument picks the first person. A word matches without regard to case and need not
// stand at the start of the name, so "bram" finds Guard Bram. "BOB" fits both Bob and Bob the
// Elder, and the earlier slot wins. Bob has no talk_text, so he answers with the greeting and the
// hero's name.
TEST_F(TownPersonsTest, TalkAnswersTheFirstMatchingPersonWithTextOrGreeting) {
    Area square = place(1);
    persons[1].name = "Guard Bram";
    persons[1].talk_text = "Move along.";
    persons[2].name = "Bob";
    persons[3].name = "Bob the Elder";
    persons[3].talk_text = "Not me.";
    // The slots hold numbers of entries in the persons table, and their order decides who answers
    // first.
    square.persons[0] = 1;
    square.persons[1] = 2;
    square.persons[2] = 3;

    talk(square, hero, "");
    talk(square, hero, "bram");
    talk(square, hero, "BOB");
    talk(square, hero, "zed");
    put_text("end", 7);

    expect_line(0, {FROM[0], FROM[1], {"Guard Bram", 10}, {" : ", 13}, {"Move along.", 15}});
    expect_line(1, {FROM[0], FROM[1], {"Guard Bram", 10}, {" : ", 13}, {"Move along.", 15}});
    expect_line(2, {FROM[0], FROM[1], {"Bob", 10}, {" : ", 13}, {"Hello Arthur.", 15}});
    expect_line(3, {{"You don't see zed here.", 13}});
    expect_line(4, {{"end", 7}});
}

// The 0 in slot 1 ends the search, so Orla in slot 2 is not found although her number is there.
// The refusal repeats the argument in small letters: "Orla" comes back as "orla".
TEST_F(TownPersonsTest, TalkStopsAtTheFirstEmptySlotAndNamesTheStrangerWithoutArticle) {
    Area square = place(1);
    persons[1].name = "Ann";
    persons[2].name = "Orla";
    square.persons[0] = 1;
    square.persons[1] = 0;
    square.persons[2] = 2;
    talk(square, hero, "Orla");
    expect_line(0, {{"You don't see orla here.", 13}});
}

// Elsewhere an empty argument gets an answer from the first person and an unknown name gets the
// "You don't see" line. In these areas both must leave the window blank.
TEST_F(TownPersonsTest, TalkInACombatAreaSaysNothing) {
    for (int type : {20, 21, 255}) {
        const Area pit = place(static_cast<uint8_t>(type));
        talk(pit, hero, "");
        talk(pit, hero, "nobody");
    }
    EXPECT_EQ(window_text(), "");
}

TEST_F(TownPersonsTest, GreetingUsesAFullEightLetterName) {
    // Copies the eight letters without a terminator, so the next line has to end the name in its
    // ninth byte. Otherwise the greeting would run on into whatever that byte held before.
    std::memcpy(hero.name, "Gwendoly", 8);
    hero.name[8] = '\0';
    const Area hall = place(1);
    talk(hall, hero, "");
    expect_line(0, {FROM[0], FROM[1], {"Master Oren", 10}, {" : ", 13}, {"Hello Gwendoly.", 15}});
}

// The argument must be a beginning of a service word, in either case. It is not cut at a blank, so
// "training now" fails, and a longer word such as "drinks" fails too. The empty text is a
// beginning of every word and yields the drink, which is why the places have to ask their question
// before they look at the word.
TEST_F(TownPersonsTest, ServiceWordTakesTheWholeArgumentAsOnePrefix) {
    const struct {
        const char* text;
        Service service;
    } cases[] = {
        {"", SERVICE_DRINK},      {"d", SERVICE_DRINK},        {"DR", SERVICE_DRINK},
        {"drink", SERVICE_DRINK}, {"m", SERVICE_MEAL},         {"meAL", SERVICE_MEAL},
        {"r", SERVICE_RIDE},      {"h", SERVICE_HEAL},         {"c", SERVICE_CURE},
        {"t", SERVICE_TRAINING},  {"train", SERVICE_TRAINING}, {"TRAINING", SERVICE_TRAINING},
        {"drinks", SERVICE_NONE}, {"a drink", SERVICE_NONE},   {"training now", SERVICE_NONE},
        {"x", SERVICE_NONE},      {"rides", SERVICE_NONE},
    };
    for (const auto& c : cases) EXPECT_EQ(service_word(c.text), c.service) << '"' << c.text << '"';
}

TEST_F(TownPersonsTest, TrainerAnswersQuestionsRefusalsAndTheUnready) {
    const Area grounds = place(AREA_TRAINING);
    // One point short of the 1000 that the next test trains with. The copy below is taken after
    // this line, so that the comparison at the end covers only what train does.
    hero.experience = 999;
    const Character before = hero;
    train(grounds, hero, "");
    train(grounds, hero, "training now");
    // A real service word, but one that the trainer does not offer, so it gets the same answer as
    // an unknown one.
    train(grounds, hero, "heal");
    train(grounds, hero, "t");
    const Piece name{"Master Oren", 10}, colon{" : ", 13};
    expect_line(0, {FROM[0], FROM[1], name, colon, {"You wish to improve your fighting skills, lad?", 15}});
    expect_line(1, {FROM[0], FROM[1], name, colon, {"I don't understand.", 15}});
    expect_line(2, {FROM[0], FROM[1], name, colon, {"I don't understand.", 15}});
    expect_line(3, {FROM[0], FROM[1], name, colon, {"Sorry lad, you are not ready to advance.", 15}});
    // Compares the whole character at once: a question, a misunderstanding or a refusal may not
    // touch any field, the attacks left included.
    EXPECT_EQ(0, std::memcmp(&before, &hero, sizeof hero));
}

TEST_F(TownPersonsTest, TrainingAdvancesWithTheTextTheHealthGainAndTheStatDraw) {
    const Area grounds = place(AREA_TRAINING);
    hero.order = 2;  // Thief
    hero.experience = 1000;
    hero.stats[STAT_PHYSIQUE] = 20;
    hero.stats[STAT_STRENGTH] = 17;
    hero.stats[STAT_AGILITY] = 30;
    hero.health_max = 40;
    hero.health = 12;
    hero.attacks_left = 1;
    // Makes the health draw give 6 and the stat draw give 4, which is STAT_AGILITY.
    random_state = state_for_training(6, 4);

    train(grounds, hero, "TRAINING");

    expect_line(0, {{"Master Oren nods his head approvally.", 9}});
    expect_line(1, {{"***", 7}});
    expect_line(2, {{"  You walking onto the training grounds and display your new gained skills.", 10}});
    expect_line(3, {{"Through a tough battle with someone of a greater status, you prove your", 10}});
    expect_line(4, {{"worthiness too the masters. With a feeling of a greater strength you leave", 10}});
    expect_line(5, {{"the training grounds with a new sense of being.", 10}});
    EXPECT_EQ(hero.level, 2);
    EXPECT_EQ(hero.experience, 1000);  // not spent
    // Strength 17, physique 20 and the draw of 6 make 43, halved and rounded down to 21. The
    // maximum becomes 61. Current health gets the same 21 and goes from 12 to 33, so training does
    // not fill it up.
    EXPECT_EQ(hero.health_max, 40 + (17 + 20 + 6) / 2);
    EXPECT_EQ(hero.health, 12 + 21);
    EXPECT_EQ(hero.magic_max, 0);
    EXPECT_EQ(hero.stats[STAT_AGILITY], 31);
    // The blows are worked out from the new level: order 2 has 3 at level 2. The attacks left, 1
    // before, are refilled to the same number.
    EXPECT_EQ(hero.attacks_per_cycle, 3);
    EXPECT_EQ(hero.attacks_left, 3);
    EXPECT_EQ(hero.rank, 0);

    // Level 2 asks for 2250: the same experience is no longer enough.
    train(grounds, hero, "t");
    EXPECT_EQ(hero.level, 2);
}

TEST_F(TownPersonsTest, TrainingDrawsTheHealthFirstAndTheStatSecond) {
    const Area grounds = place(AREA_TRAINING);
    hero.experience = 1000;
    for (uint16_t stat = 0; stat < 10; ++stat) {
        // Each draw needs a fresh copy. A trainee used twice would already be at level 2, where
        // 1000 experience is refused, and would carry the earlier raise along.
        Character trainee = hero;
        trainee.stats[STAT_STRENGTH] = 10;
        // Set anew in each round because training moves the random state on. The health draw stays
        // at 15 while the stat draw varies, so a swapped order of draws would show up as wrong
        // health: 25 halved is 12.
        random_state = state_for_training(15, stat);
        train(grounds, trainee, "t");
        EXPECT_EQ(trainee.health_max, (10 + 0 + 15) / 2) << "stat draw " << stat;
        for (int s = 0; s < STAT_COUNT; ++s) {
            const int expected = (s == STAT_STRENGTH ? 10 : 0) + (s == stat ? 1 : 0);
            EXPECT_EQ(trainee.stats[s], expected) << "stat draw " << stat << ", stat " << s;
        }
    }
}

TEST_F(TownPersonsTest, MagicGrowsByOrder) {
    const Area grounds = place(AREA_TRAINING);
    // Indexed by order. The gain goes to the maximum and to the current magic alike: order 5 takes
    // 5 to 8 and 2 to 5.
    const int gain[6] = {0, 0, 0, 1, 1, 3};
    for (uint8_t order = 0; order < 6; ++order) {
        Character trainee = hero;
        trainee.order = order;
        trainee.experience = 1000;
        trainee.magic_max = 5;
        trainee.magic = 2;
        train(grounds, trainee, "training");
        EXPECT_EQ(trainee.magic_max, 5 + gain[order]) << "order " << int(order);
        EXPECT_EQ(trainee.magic, 2 + gain[order]) << "order " << int(order);
    }
}

// The rows sit on both sides of a step and beyond the cap. Order 2 fits two blows plus one for
// every two levels: level 9 gives 6, level 10 gives 7, and level 255 still gives 7.
TEST_F(TownPersonsTest, AttacksPerCycleFollowLevelAndOrder) {
    const struct {
        uint8_t order, level, blows;
    } cases[] = {
        {0, 1, 2},   {0, 4, 3}, {0, 16, 6},  {0, 255, 6}, {1, 3, 3}, {1, 12, 6},  {2, 2, 3}, {2, 9, 6}, {2, 10, 7},
        {2, 255, 7}, {3, 8, 4}, {3, 255, 5}, {4, 4, 2},   {4, 5, 3}, {4, 100, 5}, {5, 5, 2}, {5, 6, 3}, {5, 255, 4},
    };
    for (const auto& c : cases) {
        Character fighter = hero;
        fighter.order = c.order;
        fighter.level = c.level;
        // Neither 0 nor 9 is a result in the table, so a field that the call failed to write would
        // be noticed.
        fighter.attacks_left = 0;
        fighter.attacks_per_cycle = 9;
        update_attacks_per_cycle(fighter);
        EXPECT_EQ(fighter.attacks_per_cycle, c.blows) << "order " << int(c.order) << " level " << int(c.level);
        EXPECT_EQ(fighter.attacks_left, c.blows) << "order " << int(c.order) << " level " << int(c.level);
    }
}

// Every value starts at or near its top and has to stop there. Health would gain 200 and reach
// 32900, and magic_max would gain 3 and reach 32769; both are held at 32767. Level and intellect
// stay at 255, where a byte would wrap to 0.
TEST_F(TownPersonsTest, TrainingNeverWrapsLevelStatsHealthOrMagic) {
    const Area grounds = place(AREA_TRAINING);
    hero.order = 5;  // Magician
    hero.level = 255;
    hero.experience = 2147483647;
    hero.stats[STAT_INTELLECT] = 255;
    hero.stats[STAT_STRENGTH] = 200;
    hero.stats[STAT_PHYSIQUE] = 200;
    hero.health_max = 32700;
    hero.health = 32767;
    hero.magic_max = 32766;
    hero.magic = 100;
    random_state = state_for_training(0, STAT_INTELLECT);

    train(grounds, hero, "t");

    EXPECT_EQ(hero.level, 255);
    EXPECT_EQ(hero.stats[STAT_INTELLECT], 255);
    EXPECT_EQ(hero.health_max, 32767);
    EXPECT_EQ(hero.health, 32767);
    EXPECT_EQ(hero.magic_max, 32767);
    // Far from the limit, the current magic gets the full gain of 3, so each value is capped on
    // its own.
    EXPECT_EQ(hero.magic, 103);
    EXPECT_EQ(hero.attacks_per_cycle, 4);
}

// The ride goes through exits[0], to area 42 of map 1. The question and the misunderstood word
// must leave the hero where he is, which is checked before the real ride.
TEST_F(TownPersonsTest, RideFollowsTheUpExitWithoutShowingThePlace) {
    Area stable = place(AREA_RIDES);
    stable.exits[0].map = 1;
    stable.exits[0].area = 42;
    stable.exits[0].text = "The cart rattles north.";
    hero.map = 0;
    hero.area = 9;

    ride(stable, hero, "");
    ride(stable, hero, "drink");
    EXPECT_EQ(hero.map, 0);
    EXPECT_EQ(hero.area, 9);
    ride(stable, hero, "R");
    // Directly after the exit's text: a description of the new place would push this marker
    // further down.
    put_text("next", 7);

    const Piece name{"Master Oren", 10}, colon{" : ", 13};
    expect_line(0, {FROM[0], FROM[1], name, colon, {"You wish to buy a ride?", 15}});
    expect_line(1, {FROM[0], FROM[1], name, colon, {"I don't understand.", 15}});
    expect_line(2, {FROM[0], FROM[1], name, colon, {"Thank you, enjoy your ride.", 15}});
    expect_line(3, {{"***", 7}});
    expect_line(4, {{"The cart rattles north.", 10}});
    expect_line(5, {{"next", 7}});
    EXPECT_EQ(hero.map, 1);
    EXPECT_EQ(hero.area, 42);
    // The fixture's starting gold, so the ride costs nothing.
    EXPECT_EQ(hero.gold, 500u);
}

TEST_F(TownPersonsTest, RideWithoutExitTextLeavesAnEmptyLine) {
    Area stable = place(AREA_RIDES);
    stable.exits[0].area = 3;
    ride(stable, hero, "ride");
    put_text("next", 7);
    expect_line(1, {{"***", 7}});
    // With no pieces, expect_line looks only at the row's first cell. The marker on the following
    // line proves that the blank line was really written.
    expect_line(2, {});
    expect_line(3, {{"next", 7}});
    EXPECT_EQ(hero.area, 3);
}

// "heal" in the tavern and "drink" in the temple are known service words, yet both are answered
// like unknown ones.
TEST_F(TownPersonsTest, TavernAndTempleServeTheirOwnWordsOnly) {
    const Area tavern = place(AREA_TAVERN);
    const Area temple = place(AREA_TEMPLE);
    hero.health_max = 30;
    hero.health = 4;
    hero.condition = 0x0F;

    serve_tavern(tavern, hero, "");
    serve_tavern(tavern, hero, "dr");
    serve_tavern(tavern, hero, "meal");
    serve_tavern(tavern, hero, "heal");
    // Checked before the temple is visited, because healing there would hide health gained from
    // the drink or the meal.
    EXPECT_EQ(hero.health, 4);
    serve_temple(temple, hero, "");
    serve_temple(temple, hero, "drink");
    serve_temple(temple, hero, "c");
    EXPECT_EQ(hero.health, 4);
    serve_temple(temple, hero, "HEAL");
    // Healing sets health to its maximum, 30. The second request, at full health, is served with
    // the same line.
    EXPECT_EQ(hero.health, 30);
    serve_temple(temple, hero, "heal");
    EXPECT_EQ(hero.health, 30);
    EXPECT_EQ(hero.condition, 0x0F);

    const Piece name{"Master Oren", 10}, colon{" : ", 13};
    expect_line(0, {FROM[0], FROM[1], name, colon, {"What would you like my friend?", 15}});
    expect_line(1, {{"A waitress bring you a drink.", 9}});
    expect_line(2, {{"A waitress bring you a nice hot meal.", 9}});
    expect_line(3, {FROM[0], FROM[1], name, colon, {"I don't understand.", 15}});
    expect_line(4, {FROM[0], FROM[1], name, colon, {"Do you require the our services?", 15}});
    expect_line(5, {FROM[0], FROM[1], name, colon, {"I don't understand.", 15}});
    expect_line(6, {{"You enter the temple and come out healthly.", 9}});
    expect_line(7, {{"You enter the temple and come out fully healed.", 9}});
    expect_line(8, {{"You enter the temple and come out fully healed.", 9}});
}

TEST_F(TownPersonsTest, AKeeperlessPlaceStillAnswersWithAnEmptyName) {
    Area tavern = place(AREA_TAVERN);
    // Person 0 means that nobody is there. The name shrinks to nothing while the rest of the
    // spoken line stays, so no piece stands between FROM and the colon.
    tavern.persons[0] = 0;
    serve_tavern(tavern, hero, "x");
    expect_line(0, {FROM[0], FROM[1], {" : ", 13}, {"I don't understand.", 15}});
}

}  // namespace
}  // namespace morvel::testing
