// The character record's bytes, its limits, the saturating sums, the file name and the level rule.
#include "character/character.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>

namespace morvel {
namespace {

// Gives the fields values that can be told apart, so a field written at the wrong offset, in the
// wrong width or in the wrong byte order shows in the bytes. Race, order, rank and map stay within
// their allowed ranges.
Character every_field_set() {
    Character c;
    // Nine bytes are copied: the eight written in the literal and the zero the compiler adds at
    // its end.
    std::memcpy(c.name, "Tarn\0\0\0\0", 9);
    c.race = 3;
    c.order = 5;
    c.experience = -2;  // 0xFFFFFFFE
    // 0x91 is 145, above 127, so a level treated as a signed byte would show up.
    c.level = 0x91;
    c.rank = 4;
    for (int i = 0; i < PACK_SLOTS; ++i) c.carried[i] = static_cast<uint8_t>(0xA0 + i);
    for (int i = 0; i < VAULT_SLOTS; ++i) c.vault_items[i] = static_cast<uint8_t>(0xB0 + i);
    c.gold = 0x11223344;
    c.vault_gold = 0x55667788;
    for (int i = 0; i < STAT_COUNT; ++i) c.stats[i] = static_cast<uint8_t>(0xC0 + i);
    c.magic_max = 0x0102;
    c.health_max = -3;  // 0xFFFD
    c.encumbrance_max = 0x0550;
    c.magic = 0x0708;
    c.health = 0x090A;
    c.encumbrance = 0x0B0C;
    c.condition = 0x0F;
    c.weapon = 0xD1;
    c.armor = 0xD2;
    c.map = 1;
    c.area = 0xD4;
    c.options = 0xD5;
    c.attacks_left = 0xD6;
    c.attacks_per_cycle = 0xD7;
    return c;
}

TEST(CharacterRecord, EveryFieldLiesAtItsOffsetLittleEndian) {
    uint8_t b[CHARACTER_SIZE];
    // The filler is neither zero nor an expected value, so a byte that character_to_bytes skips is
    // caught; padding and reserved bytes must be written as zeros.
    std::memset(b, 0xEE, sizeof b);
    character_to_bytes(every_field_set(), b);
    // Multi-byte numbers go low byte first, so gold 0x11223344 becomes 44 33 22 11. Gold starts at
    // 74, which is not a multiple of four, so this is not the layout an aligned struct would have
    // in memory. The last offset is 107, for 108 bytes in all.
    const uint8_t expected[CHARACTER_SIZE] = {
        'T',  'a',  'r',  'n',  0,    0,    0,    0,    0,           // 0 name
        3,    5,    0,                                               // 9 race, 10 order, 11 padding
        0xFE, 0xFF, 0xFF, 0xFF,                                      // 12 experience
        0x91, 4,                                                     // 16 level, 17 rank
        0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7, 0xA8, 0xA9,  // 18 carried
        0xB0, 0xB1, 0xB2, 0xB3, 0xB4,                                // 28 vault items
        0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // 33 reserved ..
        0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0, 0, 0, 0, 0, 0, 0, 0, 0, 0,     // .. to 73
        0x44, 0x33, 0x22, 0x11,                                                                       // 74 gold
        0x88, 0x77, 0x66, 0x55,                                                                       // 78 vault gold
        0xC0, 0xC1, 0xC2, 0xC3, 0xC4, 0xC5,                                                           // 82 stats
        0x02, 0x01, 0xFD, 0xFF, 0x50, 0x05,              // 88 magic_max, health_max, encumbrance_max
        0x08, 0x07, 0x0A, 0x09, 0x0C, 0x0B,              // 94 magic, health, encumbrance
        0x0F, 0xD1, 0xD2, 1,    0xD4, 0xD5, 0xD6, 0xD7,  // 100 condition .. attacks_per_cycle
    };
    for (int i = 0; i < CHARACTER_SIZE; ++i) EXPECT_EQ(b[i], expected[i]) << "offset " << i;
}

TEST(CharacterRecord, BytesReadBackGiveTheSameBytesAndZeroTheUnusedOnes) {
    uint8_t first[CHARACTER_SIZE];
    character_to_bytes(every_field_set(), first);
    Character back;
    character_from_bytes(first, back);
    uint8_t second[CHARACTER_SIZE];
    character_to_bytes(back, second);
    EXPECT_EQ(0, std::memcmp(first, second, CHARACTER_SIZE));

    uint8_t dirty[CHARACTER_SIZE];
    std::memcpy(dirty, first, CHARACTER_SIZE);
    dirty[8] = 'x';  // a name without its end
    dirty[11] = 0x5A;
    for (int i = 33; i <= 73; ++i) dirty[i] = 0x5A;
    character_from_bytes(dirty, back);
    // The string ends at the first zero, at index 4, so it cannot show the stray byte at index 8;
    // the next check looks at that one directly.
    EXPECT_EQ(std::string(back.name), "Tarn");
    EXPECT_EQ(back.name[8], '\0');
    character_to_bytes(back, second);
    // The comparison is with the clean bytes: what stood in the padding, the reserved range and
    // the last byte of the name is not carried through a read and a write.
    EXPECT_EQ(0, std::memcmp(first, second, CHARACTER_SIZE));
}

TEST(CharacterRecord, RangesOfTheTablesTheFieldsIndex) {
    Character c;
    // A character with no fields set must already be in range.
    EXPECT_TRUE(character_in_range(c));
    c.race = 5;
    c.order = 5;
    c.rank = 4;
    c.map = 1;
    EXPECT_TRUE(character_in_range(c));
    // Every bad copy starts from the highest allowed values and pushes one field one step too far,
    // so a refusal can only come from that field.
    Character bad = c;
    bad.race = 6;
    EXPECT_FALSE(character_in_range(bad));
    bad = c;
    bad.order = 6;
    EXPECT_FALSE(character_in_range(bad));
    bad = c;
    bad.rank = 5;
    EXPECT_FALSE(character_in_range(bad));
    bad = c;
    bad.map = 2;
    EXPECT_FALSE(character_in_range(bad));
}

TEST(CharacterRecord, ExperienceNeededGrowsByFiveQuartersAndStopsAtTheLargestValue) {
    // The steps are 1000, 1250, 1562, 1952 and 2440, each five quarters of the one before with the
    // fraction dropped; their sum is the 8204 of level 5. Rounding only the total would give
    // another number. Level 60 would need 2607721442, more than an int32_t holds, so it and higher
    // levels give 2147483647. Level 0 counts as level 1.
    const std::pair<int, int32_t> cases[] = {
        {0, 1000},     {1, 1000},        {2, 2250},        {5, 8204},        {10, 33232},      {20, 342655},
        {30, 3224250}, {57, 1335151465}, {58, 1668940312}, {59, 2086176370}, {60, 2147483647}, {255, 2147483647},
    };
    for (const auto& [level, needed] : cases) {
        EXPECT_EQ(experience_needed(static_cast<uint8_t>(level)), needed) << "level " << level;
    }
}

TEST(CharacterRecord, ExperienceAndGoldStopAtTheirLargestValue) {
    constexpr int32_t most_experience = std::numeric_limits<int32_t>::max();
    constexpr uint32_t most_gold = std::numeric_limits<uint32_t>::max();
    EXPECT_EQ(add_experience(100, 25), 125);
    EXPECT_EQ(add_experience(most_experience - 5, 5), most_experience);
    // One past the limit, where a plain 32-bit sum would overflow; the line before lands exactly
    // on it.
    EXPECT_EQ(add_experience(most_experience - 5, 6), most_experience);
    EXPECT_EQ(add_experience(most_experience, std::numeric_limits<int64_t>::max() / 2), most_experience);
    EXPECT_EQ(add_gold(500, 12), 512u);
    EXPECT_EQ(add_gold(most_gold - 1, 1), most_gold);
    EXPECT_EQ(add_gold(most_gold - 1, 2), most_gold);
    // This sum would wrap even in 64 bits, to 6, so the limit has to be applied before adding and
    // not to the result.
    EXPECT_EQ(add_gold(7, std::numeric_limits<uint64_t>::max()), most_gold);
    EXPECT_EQ(add_gold(most_gold, 0), most_gold);
}

TEST(CharacterRecord, TheFileNameStaysInTheCurrentDirectory) {
    // Letters become capitals; digits, '-' and '_' stay; any other byte turns into one '_', so
    // "../evil" gives three of them. At most eight characters are kept, which cuts "abcdefghij" to
    // ABCDEFGH, and an empty name becomes a single '_'.
    const std::pair<const char*, const char*> cases[] = {
        {"Tarn", "TARN.CHR"},
        {"tom-o_1", "TOM-O_1.CHR"},
        {"../evil", "___EVIL.CHR"},
        {"/etc/pw", "_ETC_PW.CHR"},
        {"a\\b:c", "A_B_C.CHR"},
        {"..", "__.CHR"},
        {".", "_.CHR"},
        {"", "_.CHR"},
        {"Ab Cd", "AB_CD.CHR"},
        {"*?", "__.CHR"},
        {"\xE9t\xE9", "_T_.CHR"},
        {"abcdefghij", "ABCDEFGH.CHR"},
    };
    for (const auto& [name, file] : cases) {
        char out[FILE_NAME_SIZE];
        // Filled with 'z' so that a missing end of string shows as extra letters in the
        // comparison.
        std::memset(out, 'z', sizeof out);
        character_file_name(name, out);
        EXPECT_EQ(std::string(out), file) << name;
    }
}

}  // namespace
}  // namespace morvel
