// The word tests with which typed words are compared with command words and with names.
#pragma once

namespace morvel {

// Word tests; a null text counts as empty.
bool is_empty(const char* text);
bool is_vowel(char ch);
bool same_word(const char* a, const char* b);
bool starts_with(const char* prefix, const char* text);
bool matches_any_word(const char* words, const char* name);

}  // namespace morvel
