// The block parser: letters in any case, the second letter of #N and #S, comments, defaults,
// later commands winning, the loader's own limits, and bytes that must not break it.
#include <gtest/gtest.h>

#include <cstring>

#include "world_support.h"

namespace morvel::testing {
namespace {

class Loader : public ::testing::Test {
protected:
    void SetUp() override {
        fresh_world(host);
        ASSERT_EQ(allocate_maps(), 0);
    }
    void TearDown() override { reset_world(); }
    FakeHost host;
};

TEST_F(Loader, LettersInAnyCase) {
    EXPECT_EQ(parse_bytes("@a 5 { #1 { *s \"five\" } #ne { *m 1 7 } #sW { *M 0 3 } #t { *f 9 } }\n"
                          "@m 1 @A 6 { #1 { *S \"six\" } } @!"),
              WORLD_OK);
    EXPECT_STREQ(area_at(0, 5).name, "five");
    EXPECT_EQ(area_at(0, 5).exits[9].map, 1);
    EXPECT_EQ(area_at(0, 5).exits[9].area, 7);
    EXPECT_EQ(area_at(0, 5).exits[1].area, 3);
    EXPECT_EQ(area_at(0, 5).type, 9);
    EXPECT_STREQ(area_at(1, 6).name, "six");
    EXPECT_EQ(area_at(0, 6).name, nullptr);
}

TEST_F(Loader, NorthAndSouthTakeASecondLetter) {
    // Any byte after N or S that is not E or W is eaten: here 'x' and the spaces.
    EXPECT_EQ(parse_bytes("@A 5 { #Nx{ *M 0 1 } #S { *M 0 2 } #SE { *M 0 3 } #nw { *M 0 4 } }\n@!"), WORLD_OK);
    const Area& a = area_at(0, 5);
    EXPECT_EQ(a.exits[8].area, 1);
    EXPECT_EQ(a.exits[2].area, 2);
    EXPECT_EQ(a.exits[3].area, 3);
    EXPECT_EQ(a.exits[7].area, 4);
    // In a person block N is no command at all.
    EXPECT_EQ(parse_bytes("@V 5 { #N { } } @!"), WORLD_UNKNOWN_COMMAND);
}

TEST_F(Loader, CommentsAtEveryLevel) {
    EXPECT_EQ(parse_bytes("free text { } # * \n@{ top @ comment }\n"
                          "@V 3 { #{ block comment } #1 { *{ form comment } *S \"Ann\" } stray * text }\n@!"),
              WORLD_OK);
    EXPECT_STREQ(persons[3].name, "Ann");
    EXPECT_EQ(parse_bytes("@V 3 { } @"), WORLD_OK);  // '@' as the last byte ends the file
}

TEST_F(Loader, FreshDefaultsForEveryCommand) {
    EXPECT_EQ(parse_bytes("@A 5 { #T { } #E { } }\n@V 5 { #T { } }\n@I 5 { #T { } }\n@C 5 { #T { } #A { } }\n@!"),
              WORLD_OK);
    EXPECT_EQ(area_at(0, 5).type, 1);
    const Exit& e = area_at(0, 5).exits[6];
    EXPECT_EQ(e.state, EXIT_OPEN);
    EXPECT_EQ(e.map, 0);
    EXPECT_EQ(e.area, 0);
    EXPECT_EQ(e.text, nullptr);
    EXPECT_EQ(persons[5].kind, 1);
    EXPECT_EQ(item_types[5].kind, ITEM_WEAPON);
    EXPECT_EQ(item_types[5].price, 0);
    EXPECT_EQ(item_types[5].damage, 0);
    const Monster& m = monster_kinds[5];
    EXPECT_EQ(m.f_value, 1);
    EXPECT_EQ(m.hit_points, 0);
    EXPECT_EQ(m.o_value, 0);
    EXPECT_EQ(m.armor, 0);
    EXPECT_EQ(m.experience_rate, 0);
    EXPECT_EQ(m.c_value, 0);
    EXPECT_EQ(m.attacks, nullptr);
    EXPECT_EQ(m.attack_count, 0);
    // The values of one command do not leak into the next.
    EXPECT_EQ(parse_bytes("@I 6 { #T { *F 2 *C 30 *D 4 } #T { *C 7 } } @!"), WORLD_OK);
    EXPECT_EQ(item_types[6].kind, ITEM_WEAPON);
    EXPECT_EQ(item_types[6].price, 7);
    EXPECT_EQ(item_types[6].damage, 0);
}

TEST_F(Loader, PersonsTakeTheFirstThreeValues) {
    EXPECT_EQ(parse_bytes(
                  "@A 5 { #V { *V 1 *V 2 *V 3 *V 4 } }\n@A 6 { #C { *V 5 *V 0 *V 7 } } @A 7 { #C { *V 300 } } @!"),
              WORLD_OK);
    EXPECT_EQ(area_at(0, 5).persons[0], 1);
    EXPECT_EQ(area_at(0, 5).persons[1], 2);
    EXPECT_EQ(area_at(0, 5).persons[2], 3);
    EXPECT_EQ(area_at(0, 6).persons[2], 7);
    EXPECT_EQ(area_at(0, 7).persons[0], 44);  // low 8 bits
    // The fourth *V reads no number: its digits are skipped like other bytes.
    EXPECT_EQ(parse_bytes("@A 8 { #V { *V 1 *V 2 *V 3 *V 4 } #T { *F } 6 } } @!"), WORLD_OK);
    EXPECT_EQ(area_at(0, 8).type, 6);
}

TEST_F(Loader, LaterCommandWinsAndReferencesShare) {
    EXPECT_EQ(parse_bytes("@A 1 { #1 { *S \"one\" } #2 { *S \"desc\" } #I { *I 2 7 9 } #3 { *S \"third\" } }\n"
                          "@A 2 { #3 { *S \"x\" } #I { *I 1 4 } #1 { *M 0 1 } #3 { *M 0 1 } }\n"
                          "@A 3 { #I { *M 0 1 } #2 { *M 0 1 *S \"own\" } }\n@!"),
              WORLD_OK);
    EXPECT_STREQ(area_at(0, 1).index_list, "third");
    EXPECT_EQ(area_at(0, 2).name, area_at(0, 1).name);
    EXPECT_EQ(area_at(0, 2).index_list, area_at(0, 1).index_list);
    EXPECT_EQ(area_at(0, 3).index_list, nullptr);  // *M fills only #1 #2 #3
    EXPECT_STREQ(area_at(0, 3).description, "own");
    EXPECT_EQ(parse_bytes("@A 4 { #I { *I 2 7 9 } }"), WORLD_UNEXPECTED_EOF);  // stored before the end
    const Text list = area_at(0, 4).index_list;
    ASSERT_EQ(list_count(list), 2);
    EXPECT_EQ(list[1], 7);
    EXPECT_EQ(list[2], 9);
    EXPECT_EQ(list[3], 0);
    EXPECT_EQ(list_entry(list, 2), 0);  // past the count
}

TEST_F(Loader, FileMayEndInsideABlockButNotAnArea) {
    EXPECT_EQ(parse_bytes("@V 1 { #1 { *S \"Tom\" } "), WORLD_OK);
    EXPECT_STREQ(persons[1].name, "Tom");
    EXPECT_EQ(parse_bytes("@H 1 { #1 { *S \"a\" } #T { *F 1 }"), WORLD_OK);
    EXPECT_EQ(parse_bytes("@A 1 { #1 { *S \"Room\" } "), WORLD_UNEXPECTED_EOF);
    EXPECT_STREQ(area_at(0, 1).name, "Room");
}

TEST_F(Loader, HelpCountStopsAt19AndItemsPast255Load) {
    EXPECT_EQ(parse_bytes("@H 2 { #T { *F 25 } } @I 300 { #1 { *S \"Unreachable\" } } @!"), WORLD_OK);
    EXPECT_EQ(help_topic_count, 19);
    EXPECT_STREQ(item_types[300].name, "Unreachable");
    EXPECT_EQ(parse_bytes("@H 2 { #T { *F 19 } } @H 3 { #T { *F 4 } } @!"), WORLD_OK);
    EXPECT_EQ(help_topic_count, 4);
}

TEST_F(Loader, ExitsKeepTheLowBitsOfTheirArea) {
    EXPECT_EQ(parse_bytes("@A 1 { #E { *M 1 300 *F 7 *C 9 } } @!"), WORLD_OK);
    const Exit& e = area_at(0, 1).exits[6];
    EXPECT_EQ(e.map, 1);
    EXPECT_EQ(e.area, 44);
    EXPECT_EQ(e.state, 7);
    EXPECT_EQ(e.c_value, 9);
}

TEST_F(Loader, FailedAttackPairStoresNothing) {
    EXPECT_EQ(parse_bytes("@C 1 { #A { *A 2 { *D 1 *S \"bites\" } } } @!"), WORLD_SYNTAX);
    EXPECT_EQ(monster_kinds[1].attacks, nullptr);
    EXPECT_EQ(monster_kinds[1].attack_count, 0);
    EXPECT_EQ(parse_bytes("@C 2 { #A { *A 300 } } @!"), WORLD_SYNTAX);  // asks for pairs that are not there
    EXPECT_EQ(parse_bytes("@C 3 { #A { *A 0 } } @!"), WORLD_OK);
    EXPECT_NE(monster_kinds[3].attacks, nullptr);
    EXPECT_EQ(monster_kinds[3].attack_count, 0);
}

TEST_F(Loader, TextsGoToExactStorage) {
    const size_t before = world_storage_used();
    EXPECT_EQ(parse_bytes("@V 1 { #1 { *S \"Tom\" } #2 { *S \"\" } } @!"), WORLD_OK);
    EXPECT_EQ(world_storage_used() - before, 4u + 1u);
    EXPECT_STREQ(persons[1].description, "");  // an empty text is present, not absent
}

// An area's index_list may be read as a counted list whatever it holds: a text there is
// padded so that its first byte as a count reaches no further than its storage.
TEST_F(Loader, TextReadAsAListStaysInside) {
    EXPECT_EQ(parse_bytes("@A 1 { #T { *F 2 } #3 { *S \"~~\" } } @!"), WORLD_OK);
    const Text list = area_at(0, 1).index_list;
    ASSERT_EQ(list_count(list), '~');
    int sum = 0;
    for (int i = 0; i < list_count(list); ++i) sum += list_entry(list, i);
    EXPECT_EQ(sum, '~');
}

TEST_F(Loader, HostileBytes) {
    struct Case {
        std::string bytes;
        int code;
    };
    const Case cases[] = {
        {std::string("@V 1 {\0 #1 {\0 *S \"a\0b\" } }\0@!", 30), WORLD_OK},
        {"\xFF\xFF@\xFF", WORLD_UNKNOWN_COMMAND},
        {"@V 4 {\r#1\r{ *S \"cr\ronly\" }\r}\r@!", WORLD_OK},
        {"@V 2 { #1 { *S \"" + std::string(1 << 20, 'y') + "\" } } @!", WORLD_OK},
        {"@A " + std::string(100000, '7'), WORLD_AREA_TOO_HIGH},
        {"@V 3 { #T { *F " + std::string(100000, '9') + " } } @!", WORLD_BAD_VALUE},
        {"@C 4 { #A { *A 32767 { } } } @!", WORLD_SYNTAX},
        {"@A 9 { #I { *I 32767 } } @!", WORLD_CANNOT_OPEN},  // the numbers run to the end of the file
        {std::string(4096, '@'), WORLD_UNKNOWN_COMMAND},
        {std::string(4096, '{'), WORLD_UNEXPECTED_EOF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes.substr(0, 40));
        EXPECT_EQ(parse_bytes(c.bytes), c.code);
    }
    EXPECT_STREQ(persons[1].name, "ab");
    EXPECT_STREQ(persons[2].name, std::string(1 << 20, 'y').c_str());
    EXPECT_STREQ(persons[4].name, "cronly");
    EXPECT_EQ(area_at(0, 9).index_list, nullptr);
}

TEST(Tables, AllocateAndReset) {
    FakeHost host;
    fresh_world(host);
    ASSERT_EQ(allocate_maps(), 0);
    EXPECT_EQ(host.plain, "Allocating memory: 76800\n");
    Area& a = area_at(1, 255);
    EXPECT_EQ(a.type, 0);
    for (const Exit& e : a.exits) EXPECT_EQ(e.state, 0);
    a.monsters[0] = new MonsterInstance{};
    help_topic_count = 5;
    reset_world();
    EXPECT_EQ(maps[0], nullptr);
    EXPECT_EQ(help_topic_count, 0);
    EXPECT_EQ(world_storage_used(), 0u);
    EXPECT_EQ(list_count(nullptr), 0);
    EXPECT_EQ(list_entry(nullptr, 0), 0);
}

// The keyword table: each row found by its letters and its code, the exits named after their
// directions, and every text a row stores read back by the same row.
TEST_F(Loader, EveryKeywordRowStoresAndReadsBackItsText) {
    for (const CommandSpec* row = world_commands_begin(); row != world_commands_end(); ++row) {
        SCOPED_TRACE(std::string(1, row->block) + " #" + row->name);
        EXPECT_EQ(find_command(row->block, row->name), row);
        EXPECT_EQ(command_by_code(row->code)->code, row->code);
        if (row->slot >= 0) {
            EXPECT_EQ(row->code, exit_code(row->slot));
            EXPECT_EQ(world_command_what(row->code), std::string(DIRECTIONS[row->slot].name) + " exit");
        }
        if (row->text == nullptr) continue;
        reset_world();
        ASSERT_EQ(allocate_maps(), 0);
        const std::string bytes = std::string("@") + row->block + " 7 { " + (row->block == 'A' ? "#T { *F 21 } " : "") +
                                  "#" + row->name + "  { *S \"probe\" } }\n@!";
        ASSERT_EQ(parse_bytes(bytes), WORLD_OK) << bytes;
        EXPECT_STREQ(text_or_empty(row->text(select_record(row->block, 0, 7), row->code)), "probe");
    }
}

TEST(AreaTypes, EveryValueFallsInOneRowInOrder) {
    int next = 0;
    for (int i = 0; i < AREA_TYPE_ROWS; ++i) {
        EXPECT_EQ(AREA_TYPES[i].first, next);
        EXPECT_LE(AREA_TYPES[i].first, AREA_TYPES[i].last);
        next = AREA_TYPES[i].last + 1;
    }
    EXPECT_EQ(next, 256);
    EXPECT_EQ(area_type_spec(AREA_SHOP).list, NAMES_ITEM);
    EXPECT_EQ(area_type_spec(AREA_ARENA).list, NAMES_MONSTER);
    EXPECT_EQ(area_type_spec(7).kind, PLACE_PLAIN);
    EXPECT_TRUE(area_type_spec(21).third_text);
    EXPECT_FALSE(area_type_spec(AREA_ARENA).third_text);
}

}  // namespace
}  // namespace morvel::testing
