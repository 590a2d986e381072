// Every error of the world files, one small fixture per situation: the game's message (or, for a
// bad value, that the next file still loads) and the place the loader reports for the tools.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

#include "world/parser.h"
#include "world_support.h"

namespace morvel::testing {
namespace {

// Drives the world loader into its errors by two routes. load_world runs as in the game, where a
// message arrives as a ProgramLeft exception and the host keeps the printed text; parse_world_file
// runs as in the tools and fills a WorldDiagnostic. The CASES table feeds both routes, and the
// tests after it cover the messages, memory running out, the load order and a missing file. The
// world tables are global, so the fixtures prepare them before a test and reset them after it.
struct ErrorCase {
    const char* fixture;
    int code;
    // Lines and columns count from 1.
    int line;
    int column;
};

// A fixture's name also becomes a test name through case_name, so it may stand here only once. The
// WORLD_BAD_VALUE rows are the ones without a message, which sends them down the branch where
// loading goes on.
const ErrorCase CASES[] = {
    {"help-20.mrv", WORLD_CANNOT_OPEN, 2, 4},
    {"shop-25.mrv", WORLD_CANNOT_OPEN, 1, 4},
    {"person-256.mrv", WORLD_CANNOT_OPEN, 2, 4},
    {"item-512.mrv", WORLD_CANNOT_OPEN, 2, 4},
    {"monster-300.mrv", WORLD_CANNOT_OPEN, 1, 4},
    {"person-negative.mrv", WORLD_CANNOT_OPEN, 1, 4},
    {"end-before-command-brace.mrv", WORLD_CANNOT_OPEN, 2, 6},
    {"end-inside-command.mrv", WORLD_CANNOT_OPEN, 2, 17},
    {"pair-end-before-brace.mrv", WORLD_CANNOT_OPEN, 1, 38},
    {"bad-number-40000.mrv", WORLD_BAD_VALUE, 1, 33},
    {"text-not-closed.mrv", WORLD_BAD_VALUE, 2, 16},
    {"list-count-negative.mrv", WORLD_BAD_VALUE, 1, 16},
    {"attack-count-negative.mrv", WORLD_BAD_VALUE, 1, 16},
    {"reference-negative.mrv", WORLD_BAD_VALUE, 1, 18},
    {"pair-damage-negative.mrv", WORLD_BAD_VALUE, 1, 23},
    {"pair-text-not-closed.mrv", WORLD_BAD_VALUE, 1, 28},
    {"no-end-mark.mrv", WORLD_UNEXPECTED_EOF, 2, 1},
    {"end-after-hash.mrv", WORLD_UNEXPECTED_EOF, 1, 26},
    {"end-after-north.mrv", WORLD_UNEXPECTED_EOF, 2, 5},
    {"end-before-block-brace.mrv", WORLD_UNEXPECTED_EOF, 1, 6},
    {"end-inside-area.mrv", WORLD_UNEXPECTED_EOF, 3, 1},
    {"end-in-top-comment.mrv", WORLD_UNEXPECTED_EOF, 2, 1},
    {"end-in-block-comment.mrv", WORLD_UNEXPECTED_EOF, 2, 1},
    {"end-in-form-comment.mrv", WORLD_UNEXPECTED_EOF, 2, 1},
    {"tab-before-block-brace.mrv", WORLD_SYNTAX, 1, 5},
    {"tab-before-command-brace.mrv", WORLD_SYNTAX, 2, 5},
    {"north-brace.mrv", WORLD_SYNTAX, 2, 7},
    {"letter-before-block-brace.mrv", WORLD_SYNTAX, 1, 6},
    {"pair-letter-before-brace.mrv", WORLD_SYNTAX, 1, 27},
    {"map-2.mrv", WORLD_MAP_TOO_HIGH, 2, 4},
    {"map-negative.mrv", WORLD_MAP_TOO_HIGH, 1, 4},
    {"exit-map-2.mrv", WORLD_MAP_TOO_HIGH, 1, 16},
    {"shared-map-2.mrv", WORLD_MAP_TOO_HIGH, 1, 16},
    {"reference-map-2.mrv", WORLD_MAP_TOO_HIGH, 1, 16},
    {"area-256.mrv", WORLD_AREA_TOO_HIGH, 2, 4},
    {"area-negative.mrv", WORLD_AREA_TOO_HIGH, 1, 4},
    {"shared-area-256.mrv", WORLD_AREA_TOO_HIGH, 1, 18},
    {"unknown-block.mrv", WORLD_UNKNOWN_COMMAND, 2, 2},
    {"item-third-text.mrv", WORLD_UNKNOWN_COMMAND, 2, 4},
    {"person-o-text.mrv", WORLD_UNKNOWN_COMMAND, 1, 9},
    {"shop-type.mrv", WORLD_UNKNOWN_COMMAND, 1, 9},
    {"unknown-form.mrv", WORLD_UNKNOWN_COMMAND, 1, 14},
    {"end-after-star.mrv", WORLD_UNKNOWN_COMMAND, 1, 14},
};

// googletest finds this by argument-dependent lookup, so it has to stay in ErrorCase's namespace;
// without it a failing parameter is shown as raw bytes.
void PrintTo(const ErrorCase& c, std::ostream* out) { *out << c.fixture; }

class WorldErrors : public ::testing::TestWithParam<ErrorCase> {
protected:
    void SetUp() override { fresh_world(host); }
    void TearDown() override { reset_world(); }
    FakeHost host;
};

// The game: the file's message ends the program under its progress line; a bad value stops only
// that file, and the next one loads.
TEST_P(WorldErrors, GameEndsWithTheMessageOrGoesOn) {
    const ErrorCase& c = GetParam();
    ScratchDirectory directory;
    // The new names fix the order: the faulty file loads first, whatever its fixture is called,
    // and next.mrv follows it.
    directory.copy(fixture(std::string("world-errors/") + c.fixture), "A.MRV");
    directory.copy(fixture("world-errors/next.mrv"), "B.MRV");
    // Answers "Press a key...", which is reached only when loading runs to its end.
    host.keys.push_back(make_key(0x39, ' '));
    const char* message = world_error_message(c.code);
    if (message == nullptr) {
        load_world();
        EXPECT_EQ(host.plain, "Allocating memory: 76800\nLoaDiNG: A.MRV\nLoaDiNG: B.MRV\nPress a key...");
        // Person 200 comes from next.mrv, so the name shows that the second file was really read
        // and not just announced.
        EXPECT_STREQ(persons[200].name, "Next file");
    } else {
        try {
            load_world();
            // FAIL returns from the test at once, so the checks after the catch run only when the
            // exception came.
            FAIL() << "loading went on";
        } catch (const ProgramLeft& left) {
            EXPECT_STREQ(left.what(), message);
        }
        // No line for B.MRV: the program ended before the second file was begun.
        EXPECT_EQ(host.plain, "Allocating memory: 76800\nLoaDiNG: A.MRV\n");
        EXPECT_EQ(persons[200].name, nullptr);
    }
}

// The tools: the same code with the place where it arose and an explanation.
TEST_P(WorldErrors, ReportsThePlace) {
    const ErrorCase& c = GetParam();
    // load_world isn't called here, so the test has to allocate the maps itself before it parses.
    ASSERT_EQ(allocate_maps(), 0);
    WorldDiagnostic where;
    const std::string path = fixture(std::string("world-errors/") + c.fixture).string();
    EXPECT_EQ(parse_world_file(path.c_str(), &where), c.code);
    EXPECT_EQ(where.code, c.code);
    EXPECT_EQ(where.file, path);
    EXPECT_EQ(where.line, c.line);
    EXPECT_EQ(where.column, c.column);
    EXPECT_FALSE(where.explanation.empty());
}

// googletest allows only letters, digits and underscores in these names, so "help-20.mrv" becomes
// "help_20". Two fixtures that differ only in '-' against '_' would clash.
std::string case_name(const ::testing::TestParamInfo<ErrorCase>& param) {
    std::string name = param.param.fixture;
    name = name.substr(0, name.find('.'));
    for (char& ch : name) {
        if (ch == '-') ch = '_';
    }
    return name;
}

INSTANTIATE_TEST_SUITE_P(EveryCase, WorldErrors, ::testing::ValuesIn(CASES), case_name);

TEST(WorldErrorMessages, EveryCodeHasItsMessage) {
    EXPECT_STREQ(world_error_message(WORLD_CANNOT_OPEN), "CaNNoT oPeN");
    // GameEndsWithTheMessageOrGoesOn picks its branch by this null, so giving the code a message
    // would change what that test expects.
    EXPECT_EQ(world_error_message(WORLD_BAD_VALUE), nullptr);
    EXPECT_STREQ(world_error_message(WORLD_UNEXPECTED_EOF), "Unexpect EoF");
    EXPECT_STREQ(world_error_message(WORLD_SYNTAX), "Possible Syntax eRR");
    EXPECT_STREQ(world_error_message(WORLD_MAP_TOO_HIGH), "Map assignment to high");
    EXPECT_STREQ(world_error_message(WORLD_AREA_TOO_HIGH), "Area assignment to high");
    EXPECT_STREQ(world_error_message(WORLD_NO_MEMORY), "MeMoRY eRRoR");
    EXPECT_STREQ(world_error_message(WORLD_UNKNOWN_COMMAND), "Unknown command.");
    EXPECT_EQ(world_error_message(WORLD_OK), nullptr);
}

class LoadWorld : public ::testing::Test {
protected:
    void SetUp() override { fresh_world(host); }
    void TearDown() override {
        // The cap outlives the test that set it; without this, 4096 bytes would still bind the
        // next one.
        set_world_storage_limit(0);
        reset_world();
    }
    FakeHost host;
    ScratchDirectory directory;
};

TEST_F(LoadWorld, NoWorldFile) {
    // The content would pass as a world file; only the extension keeps it from being loaded.
    directory.write("NOTES.TXT", "@!");
    try {
        load_world();
        FAIL();
    } catch (const ProgramLeft& left) {
        EXPECT_STREQ(left.what(), "Data files not found");
    }
    // The maps are allocated before the files are looked for, so this line is printed even when
    // there are none.
    EXPECT_EQ(host.plain, "Allocating memory: 76800\n");
}

TEST_F(LoadWorld, OutOfMemoryForTexts) {
    directory.write("A.MRV", "@V 1 { #1 { *S \"" + std::string(5000, 'x') + "\" } }\n@!\n");
    // The text needs 5001 bytes with its NUL, more than the cap allows.
    set_world_storage_limit(4096);
    try {
        load_world();
        FAIL();
    } catch (const ProgramLeft& left) {
        EXPECT_STREQ(left.what(), "MeMoRY eRRoR");
    }
}

// Memory that runs out inside a text is placed at the character that found no room: the first
// past what the storage could still take, or past what the heap let the text's buffer hold.
TEST_F(LoadWorld, OutOfMemoryInsideATextIsPlacedWhereItRanOut) {
    directory.write("A.MRV", "@V 1 { #1 { *S \"" + std::string(5000, 'x') + "\" } }\n@!\n");
    ASSERT_EQ(allocate_maps(), 0);
    set_world_storage_limit(4096);
    WorldDiagnostic where;
    EXPECT_EQ(parse_world_file("A.MRV", &where), WORLD_NO_MEMORY);
    EXPECT_EQ(where.line, 1);
    // Sixteen characters stand before the text, so its first is in column 17 and its 4096th, the
    // one without room, in column 4112.
    EXPECT_EQ(where.column, 17 + 4095);  // the text's first 4095 characters and its NUL fill the cap
}

#if !defined(__SANITIZE_ADDRESS__)
// Left out under AddressSanitizer, which reserves far more address space than the limit set below
// would allow.
TEST_F(LoadWorld, OutOfHeapInsideAHugeTextIsPlacedWhereItRanOut) {
    // Twice the 24 MiB that the child is granted, so the buffer can't grow to hold the whole text.
    constexpr size_t TEXT = 48u << 20;
    directory.write("A.MRV", "@V 1 { #1 { *S \"" + std::string(TEXT, 'x') + "\" } }\n@!\n");
    ASSERT_EQ(allocate_maps(), 0);
    int report[2];
    ASSERT_EQ(::pipe(report), 0);
    // The limit is lowered in a child because it would otherwise bind the test program for the
    // rest of its run. The child inherits the allocated maps and sends its findings back through
    // the pipe.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // A heap of some 24 MiB more than the process takes now: the text's buffer outgrows it.
        long pages = 0;
        // The first number in statm is the process's whole address space in pages, the same
        // measure that RLIMIT_AS limits.
        std::ifstream("/proc/self/statm") >> pages;
        const rlim_t now = static_cast<rlim_t>(pages) * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE));
        const struct rlimit heap = {now + (24u << 20), now + (24u << 20)};
        ::setrlimit(RLIMIT_AS, &heap);
        WorldDiagnostic where;
        // Braced initializers are evaluated from left to right, so the parse has filled where, and
        // the scratch buffer has stopped growing, before the later elements read them. Turning
        // this into function arguments would lose that order.
        const long result[4] = {parse_world_file("A.MRV", &where), where.line, where.column,
                                static_cast<long>(text_scratch().capacity())};
        const ssize_t written = ::write(report[1], result, sizeof result);
        ::_exit(written == static_cast<ssize_t>(sizeof result) ? 0 : 1);
    }
    ::close(report[1]);
    long result[4] = {};
    // The parent has closed its own write end, so a child that dies before writing makes this read
    // return 0 instead of waiting forever.
    const ssize_t got = ::read(report[0], result, sizeof result);
    ::close(report[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    // A short read would leave zeros in result, so the test stops before comparing them.
    ASSERT_EQ(got, static_cast<ssize_t>(sizeof result));
    EXPECT_EQ(result[0], WORLD_NO_MEMORY);
    EXPECT_EQ(result[1], 1);
    // Shows that the buffer really fell short of the text; otherwise the column below would prove
    // nothing.
    ASSERT_LT(result[3], static_cast<long>(TEXT));
    EXPECT_EQ(result[2], 17 + result[3]);  // the first character past those the buffer held
}
#endif

TEST_F(LoadWorld, FilesLoadInByteOrderOfNamesAnyCase) {
    directory.write("b.mrv", "@V 1 { #1 { *S \"from b\" } #2 { *S \"only b\" } }\n@!\n");
    directory.write("A.MRV", "@V 1 { #1 { *S \"from A\" } #3 { *S \"only A\" } }\n@!\n");
    directory.write("C.Mrv", "@V 1 { #1 { *S \"from C\" } }\n@!\n");
    host.keys.push_back(make_key(0x1C, 13));
    load_world();
    EXPECT_EQ(host.plain, "Allocating memory: 76800\nLoaDiNG: A.MRV\nLoaDiNG: C.Mrv\nLoaDiNG: b.mrv\nPress a key...");
    // The last file wins the name that all three set, while the texts set by a single file survive
    // the later blocks for the same person.
    EXPECT_STREQ(persons[1].name, "from b");
    EXPECT_STREQ(persons[1].description, "only b");
    EXPECT_STREQ(persons[1].talk_text, "only A");
}

TEST_F(LoadWorld, CannotOpenIsMinusOne) {
    ASSERT_EQ(allocate_maps(), 0);
    WorldDiagnostic where;
    EXPECT_EQ(parse_world_file("MISSING.MRV", &where), WORLD_CANNOT_OPEN);
    // The place names the file even though nothing could be read from it.
    EXPECT_EQ(where.file, "MISSING.MRV");
}

}  // namespace
}  // namespace morvel::testing
