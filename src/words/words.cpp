// The word tests with which typed words are compared with command words and with names.
#include "words/words.h"

#include "console/console.h"

namespace morvel {

namespace {

// Lets the loops below read the first character without a null test of their own.
const char* or_empty(const char* text) { return text != nullptr ? text : ""; }

}  // namespace

bool is_empty(const char* text) { return text == nullptr || text[0] == '\0'; }

bool is_vowel(char ch) {
    switch (ch) {
        case 'A':
        case 'E':
        case 'I':
        case 'O':
        case 'U':
        case 'a':
        case 'e':
        case 'i':
        case 'o':
        case 'u': return true;
        default: return false;
    }
}

bool same_word(const char* a, const char* b) { return same_text_any_case(or_empty(a), or_empty(b)); }

// The first argument is the short one: "sw" starts "sword", but "swords" does not. An empty or
// null prefix starts everything, so callers who need a word must test is_empty first.
bool starts_with(const char* prefix, const char* text) {
    prefix = or_empty(prefix);
    text = or_empty(text);
    for (; *prefix != '\0'; ++prefix, ++text) {
        if (*text == '\0' || !same_letter_any_case(*prefix, *text)) return false;
    }
    return true;
}

// Tries the start of the name and the place after each blank, so "sword" and "long sw" both match
// "long sword".
bool matches_any_word(const char* words, const char* name) {
    name = or_empty(name);
    if (starts_with(words, name)) return true;
    for (const char* p = name; *p != '\0'; ++p) {
        if (*p == ' ' && starts_with(words, p + 1)) return true;
    }
    return false;
}

}  // namespace morvel
