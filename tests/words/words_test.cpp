// The word tests with which typed words meet command words and names.
#include "words/words.h"

#include <gtest/gtest.h>

namespace morvel {
namespace {

// Checks the predicates that compare what a player types with command words and names. Those that
// take two strings run over tables of PairCase, where a is the typed side and b the word or name,
// and either may be null.
TEST(WordTests, VowelsAreAeiouInEitherCase) {
    for (char ch : std::string("AEIOUaeiou")) EXPECT_TRUE(is_vowel(ch)) << ch;
    // '@' and '`' stand just before 'A' and 'a', and \x80 is negative where char is signed.
    for (char ch : std::string("YyBz 1@`\x80")) EXPECT_FALSE(is_vowel(ch)) << ch;
    // The loop above can't reach a NUL, since a std::string made from a literal stops before it.
    EXPECT_FALSE(is_vowel('\0'));
}

struct PairCase {
    const char* a;
    const char* b;
    bool expected;
};

TEST(WordTests, SameWordComparesWholeWordsWithoutCase) {
    // '@' and '`', like '[' and '{', differ only in bit 0x20, as a letter's two cases do, so
    // folding case by that bit alone would wrongly make them equal.
    const PairCase cases[] = {
        {"look", "LOOK", true}, {"LoOk", "lOoK", true}, {"look", "loo", false}, {"loo", "look", false},
        {"", "", true},         {"", "a", false},       {"@", "`", false},      {"[", "{", false},
        {"a1", "A1", true},     {nullptr, "", true},    {"x", nullptr, false},
    };
    for (const PairCase& c : cases) {
        // Printing null as a word tells it from an empty string in a failure.
        EXPECT_EQ(same_word(c.a, c.b), c.expected) << (c.a ? c.a : "null") << " / " << (c.b ? c.b : "null");
    }
}

TEST(WordTests, StartsWithTakesTheTypedWordAsPrefix) {
    const PairCase cases[] = {
        {"no", "North", true}, {"NORTH", "north", true}, {"northe", "north", false}, {"", "anything", true},
        {"", "", true},        {"a", "", false},         {"x", "North", false},      {"n", nullptr, false},
    };
    for (const PairCase& c : cases) {
        EXPECT_EQ(starts_with(c.a, c.b), c.expected) << (c.a ? c.a : "null") << " / " << (c.b ? c.b : "null");
    }
}

TEST(WordTests, MatchesAnyWordBeginsAtTheStartOfOneWordOfTheName) {
    // A match may run on over a blank ("long sw") but has to begin where a word begins, so "d t"
    // fails. Double and trailing blanks must not upset the search for the next word.
    const PairCase cases[] = {
        {"long sw", "Long sword", true},
        {"sword", "Long sword", true},
        {"SW", "Long sword", true},
        {"ord", "Long sword", false},
        {"long sword x", "Long sword", false},
        {"", "Long sword", true},
        {"", nullptr, true},
        {"a", nullptr, false},
        {"tom", "Old Tom", true},
        {"old tom", "Old Tom", true},
        {"d t", "Old Tom", false},
        {"c", "Ring of  cold", true},
        {"x", "Ring of ", false},
    };
    for (const PairCase& c : cases) {
        EXPECT_EQ(matches_any_word(c.a, c.b), c.expected) << (c.a ? c.a : "null") << " / " << (c.b ? c.b : "null");
    }
}

}  // namespace
}  // namespace morvel
