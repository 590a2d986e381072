// Sentence building: articles, lowered first letters, number words and the speech headings.
#include "console/console.h"
#include "explore/explore.h"
#include "words/words.h"
#include "world/world.h"

namespace morvel {

// Builds console sentences piece by piece: each part goes straight to put_text or put_char in its
// own colour, and no whole sentence is ever held in memory. The sentence functions share a few
// small steps that lower a first letter, choose an article and print the name. Lists take two
// passes: group_by_key, directly or through group_items, folds equal keys into counted groups, and
// put_name_groups then turns those groups into words. The caller owns the group array and carries
// the returned count from one pass to the other.
const char* const NUMBER_WORDS[9] = {"two", "three", "four", "five", "six", "seven", "eight", "nine", "ten"};

// Setting bit 0x20 turns 'A' (0x41) into 'a' (0x61) and leaves lower-case letters and digits as
// they are. Other characters can change too, '[' becoming '{', so a caller that needs a letter
// must test the result.
char lowered(char ch) { return static_cast<char>(ch | 0x20); }

void put_name_lowered(const char* name, uint8_t colour) {
    // Without this return an empty name would print a space, since '\0' | 0x20 is ' ', and name +
    // 1 would point past the terminator.
    if (is_empty(name)) return;
    put_char(lowered(name[0]), colour);
    put_text(name + 1, colour);
}

void put_article(char letter, uint8_t colour) { put_text(is_vowel(letter) ? "an " : "a ", colour); }

void put_article_and_name(const char* name, uint8_t colour) {
    const char* text = text_or_empty(name);
    put_text(is_vowel(text[0]) ? "An " : "A ", colour);
    put_name_lowered(text, colour);
}

void put_sentence_with_article(const char* before, const char* name, const char* after, uint8_t text_colour,
                               uint8_t name_colour) {
    const char* text = text_or_empty(name);
    put_text(text_or_empty(before), text_colour);
    const char first = lowered(text[0]);
    // "Orc" gives 'o' and takes an article and a lowered first letter. A name such as "3 rats"
    // does not start with a letter, so it is printed as it stands, and an empty name leaves just
    // the text around it.
    if (text[0] != '\0' && is_ascii_lower(first)) {
        put_article(first, text_colour);
        put_name_lowered(text, name_colour);
    } else if (text[0] != '\0') {
        put_text(text, name_colour);
    }
    put_text(text_or_empty(after), text_colour);
}

void put_sentence(const char* before, const char* name, const char* after, uint8_t text_colour, uint8_t name_colour) {
    put_text(text_or_empty(before), text_colour);
    put_name_lowered(name, name_colour);
    put_text(text_or_empty(after), text_colour);
}

void put_not_seen(const char* name, uint8_t colour) {
    put_sentence_with_article("You don't see ", name, " here.\n", colour, colour);
}

void put_person_says(uint8_t person, const char* text, uint8_t colour) {
    put_text("FR", LIGHT_MAGENTA);
    put_text("oM ", MAGENTA);
    put_text(text_or_empty(persons[person].name), LIGHT_GREEN);
    put_text(" : ", LIGHT_MAGENTA);
    put_text(text_or_empty(text), colour);
}

void put_person_text(uint8_t person, const char* text, uint8_t colour) {
    put_text(text_or_empty(persons[person].name), colour);
    put_text(text_or_empty(text), colour);
}

// Groups keep the order in which their keys first appear: keys 7, 3, 7 give key 7 with count 2,
// then key 3 with count 1, and 2 is returned. The groups array needs room for n entries, because
// every key may differ.
int group_by_key(const int keys[], const char* const names[], int n, NameGroup groups[]) {
    int count = 0;
    for (int slot = 0; slot < n; ++slot) {
        int g = 0;
        while (g < count && groups[g].key != keys[slot]) ++g;
        if (g == count) {
            // The count starts at 0 because the increment below also counts the slot that opened
            // the group.
            groups[g] = NameGroup{keys[slot], names[slot], 0};
            ++count;
        }
        ++groups[g].count;
    }
    return count;
}

int group_items(const uint8_t slots[], int n, NameGroup groups[]) {
    int keys[MAX_GROUPED];
    const char* names[MAX_GROUPED];
    int count = 0;
    // Empty slots do not use up room, so the limit applies to the items kept and not to the slots
    // read.
    for (int slot = 0; slot < n && count < MAX_GROUPED; ++slot) {
        if (slots[slot] == 0) continue;
        keys[count] = slots[slot];
        names[count] = item_name(slots[slot]);
        ++count;
    }
    return group_by_key(keys, names, count, groups);
}

void put_name_groups(const NameGroup groups[], int n, uint8_t text_colour, uint8_t name_colour, uint8_t space_colour,
                     bool lower) {
    for (int g = 0; g < n; ++g) {
        if (g > 0) put_text(", ", text_colour);
        // The comma has already been printed, so two groups read "a sword, and a lamp" and three
        // read "a sword, two shields, and a lamp".
        if (g > 0 && g == n - 1) put_text("and ", text_colour);
        const char* name = text_or_empty(groups[g].name);
        const int count = groups[g].count;
        if (count == 1) {
            put_article(name[0], name_colour);
        } else {
            // The words begin at "two", so a count of 2 reads entry 0 and a count of 10 reads
            // entry 8, the last one.
            put_text(NUMBER_WORDS[count - 2], name_colour);
            put_text(" ", space_colour);
        }
        if (lower) {
            put_name_lowered(name, name_colour);
        } else {
            put_text(name, name_colour);
        }
        if (count > 1) put_text("s", name_colour);
    }
}

}  // namespace morvel
