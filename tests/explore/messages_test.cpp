// Sentence building: articles, lowered first letters and the speech headings, with colours.
#include "explore_test.h"

namespace morvel::testing {
namespace {

using MessagesTest = ExploreTest;

TEST_F(MessagesTest, SentenceWithArticleChoosesByFirstLetterAndLowersIt) {
    struct Case {
        const char* name;
        const char* expected;
    };
    const Case cases[] = {
        {"Orc", "You see an orc."},
        {"sword", "You see a sword."},
        {"Unicorn", "You see an unicorn."},
        {"Yew bow", "You see a yew bow."},
        {"2 coins", "You see 2 coins."},
        {"@lien", "You see @lien."},
        {"", "You see ."},
        {nullptr, "You see ."},
    };
    for (const Case& c : cases) {
        clear_screen();
        go_to(1, 1);
        put_sentence_with_article("You see ", c.name, ".\n", 10, 11);
        EXPECT_EQ(window_text(), c.expected) << (c.name ? c.name : "(absent)");
    }
}

TEST_F(MessagesTest, SentenceWithArticlePutsArticleInTextColourAndNameInItsOwn) {
    put_sentence_with_article("You get ", "Long sword", " off the floor.\n", 10, 11);
    put_sentence_with_article("You see ", "2 coins", ".\n", 10, 11);
    EXPECT_EQ(coloured_window(),
              "{10}You get a {11}long sword{10} off the floor.\n"
              "{10}You see {11}2 coins{10}.");
}

TEST_F(MessagesTest, SentenceLowersTheFirstLetterWithoutArticle) {
    put_sentence("You drink the ", "Dagger", ".\n", 10, 11);
    put_sentence("You drink the ", "dagger", ".\n", 10, 11);
    put_sentence("You drink the ", "3 Ales", ".\n", 10, 11);
    put_sentence("You drink the ", nullptr, ".\n", 10, 11);
    EXPECT_EQ(coloured_window(),
              "{10}You drink the {11}dagger{10}.\n"
              "{10}You drink the {11}dagger{10}.\n"
              "{10}You drink the {11}3 Ales{10}.\n"
              "{10}You drink the .");
}

TEST_F(MessagesTest, ArticleAndNameStartsASentence) {
    put_article_and_name("Orc", 10);
    put_text(" accepts your challenge.\n", 10);
    put_article_and_name("Rat", 10);
    new_line();
    put_article_and_name("yeti", 10);
    EXPECT_EQ(coloured_window(), "{10}An orc accepts your challenge.\n{10}A rat\n{10}A yeti");
}

TEST_F(MessagesTest, ArticleAndLowering) {
    put_article('E', 12);
    put_article('u', 12);
    put_article('y', 12);
    put_article('2', 12);
    EXPECT_EQ(coloured_window(), "{12}an an a a ");
    EXPECT_EQ(lowered('A'), 'a');
    EXPECT_EQ(lowered('z'), 'z');
    EXPECT_EQ(lowered('7'), '7');
    EXPECT_EQ(lowered(' '), ' ');
}

TEST_F(MessagesTest, NotSeenIsOneColourWithTheTypedWordsArticle) {
    put_not_seen("orc", 13);
    put_not_seen("long sword", 10);
    EXPECT_EQ(coloured_window(), "{13}You don't see an orc here.\n{10}You don't see a long sword here.");
}

TEST_F(MessagesTest, PersonSaysHeadsTheTextWithTheSpeaker) {
    person(4, "Mara");
    put_person_says(4, "Welcome, traveller.\n", 15);
    put_person_says(9, "Hm.\n", 15);
    put_person_text(4, " nods his head approvally.\n", 9);
    EXPECT_EQ(coloured_window(),
              "{13}FR{5}oM {10}Mara{13} : {15}Welcome, traveller.\n"
              "{13}FR{5}oM {13} : {15}Hm.\n"
              "{9}Mara nods his head approvally.");
}

TEST_F(MessagesTest, NameGroupsCountInOrderOfFirstArrival) {
    const int keys[] = {3, 5, 3, 7, 5, 3};
    const char* const names[] = {"Rat", "Orc", "Rat", "Imp", "Orc", "Rat"};
    NameGroup groups[10];
    ASSERT_EQ(group_by_key(keys, names, 6, groups), 3);
    EXPECT_EQ(groups[0].key, 3);
    EXPECT_EQ(groups[0].count, 3);
    EXPECT_EQ(groups[1].key, 5);
    EXPECT_EQ(groups[1].count, 2);
    EXPECT_EQ(groups[2].key, 7);
    EXPECT_EQ(groups[2].count, 1);
    put_name_groups(groups, 3, 4, 12, 14, false);
    EXPECT_EQ(coloured_window(), "{12}three{14} {12}Rats{4}, {12}two{14} {12}Orcs{4}, and {12}an Imp");
}

}  // namespace
}  // namespace morvel::testing
