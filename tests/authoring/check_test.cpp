// mrv-check on fixtures: every error with its file, line and column; each warning on the world
// made for it; the summary line and the exit statuses.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "authoring/tool_run.h"
#include "world/world_support.h"

namespace morvel::testing {
namespace {

// Runs mrv_check inside the test process on fixtures and on worlds written in place, and compares
// its exit status, report and error text with what is expected. check gathers one run into a
// CheckRun; lines_of and findings_of then split the report, so that findings can be compared apart
// from the summary line. The case tables pair an input with its expected words, and the tests walk
// them with SCOPED_TRACE naming the case. Warnings are tried on top of base.mrv, a world that
// gives none itself, so what is reported comes from the second file. Expected statuses are 2 for
// errors and bad operands, 1 for warnings under --strict, and 0 otherwise.
struct CheckRun {
    int status;
    std::string out;
    std::string err;
};

// Takes options and operands without a program name in front. A relative operand is looked up from
// the current directory of the test process, so a test that uses one has to set up its
// ScratchDirectory before calling this.
CheckRun check(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    const int status = mrv_check(args, out, err);
    return {status, out.str(), err.str()};
}

// Line ends are dropped, and a final newline adds no empty line: "a\nb\n" gives two entries, not
// three. Empty lines in the middle are kept, so a stray blank line in a report changes the count
// and fails a comparison.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The report without its summary line.
std::vector<std::string> findings_of(const CheckRun& run) {
    std::vector<std::string> lines = lines_of(run.out);
    // The last line is taken for the summary without looking at it, so a run that prints only an
    // error line would lose that line here. The test for emptiness is needed because pop_back on
    // an empty vector is undefined.
    if (!lines.empty()) lines.pop_back();
    return lines;
}

// The text starts at the colon before the line number, because the path of the fixture is known
// only when the test runs and is put in front there.
struct ErrorLine {
    const char* fixture;
    const char* line;  // after the file name
};

// One of each code, with the game's message and the explanation.
const ErrorLine ERROR_LINES[] = {
    {"help-20.mrv", ":2:4: error: CaNNoT oPeN: help topic number 20; the help topic numbers go from 0 to 19"},
    {"end-inside-command.mrv",
     ":2:17: error: CaNNoT oPeN: the file ends inside the command's body opened at line 2, column 6 (no closing '}')"},
    {"bad-number-40000.mrv",
     ":1:33: error: bad value (the game stops reading this file here, without a message): the number of *F reads as "
     "-25536: it must not be negative, and numbers from 32768 on read as negative"},
    {"text-not-closed.mrv",
     ":2:16: error: bad value (the game stops reading this file here, without a message): a quoted text is not "
     "complete before the end of the file"},
    {"end-inside-area.mrv",
     ":3:1: error: Unexpect EoF: the file ends inside the block of area 7 opened at line 1, column 1 (no closing '}')"},
    {"tab-before-block-brace.mrv",
     ":1:5: error: Possible Syntax eRR: expected white space and '{' after the area number, found a tab (only spaces "
     "and line ends may stand here)"},
    {"north-brace.mrv",
     ":2:7: error: Possible Syntax eRR: expected white space and '{' after the command letter, found '*'"},
    {"exit-map-2.mrv", ":1:16: error: Map assignment to high: *M names map 2; only maps 0 and 1 exist"},
    {"area-256.mrv", ":2:4: error: Area assignment to high: area number 256; the area numbers go from 0 to 255"},
    {"item-third-text.mrv", ":2:4: error: Unknown command.: #3 is no command of an item block"},
};

// The place in each row is where reading gave up, which can be far from the cause; the explanation
// then names where the block or body was opened. In the row of 40000 the number is read into 16
// signed bits, so it shows as 40000 - 65536 = -25536 and is refused as negative.
TEST(MrvCheckErrors, EachWithItsPlaceAndExplanation) {
    for (const ErrorLine& e : ERROR_LINES) {
        SCOPED_TRACE(e.fixture);
        // The report names a file just as the operand gave it, so the same string serves as the
        // operand and as the start of the expected line.
        const std::string path = fixture(std::string("world-errors/") + e.fixture).string();
        const CheckRun run = check({path});
        // A bad value counts as an error here like the others, although the game itself stops
        // reading such a file without a message.
        EXPECT_EQ(run.status, 2);
        const std::vector<std::string> lines = findings_of(run);
        // ASSERT leaves the test when there is no finding; going on would read lines[0] of an
        // empty vector.
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines[0], path + e.line);  // errors come first; a bad value still lets warnings follow
    }
}

TEST(MrvCheckErrors, EveryFileOfADirectoryWithTheGamesOrder) {
    FakeHost host;
    install_host(&host);
    ScratchDirectory directory;
    // Three files with one error each stand beside a good one. The lower-case c.mrv shows that the
    // extension is matched in either case and that the report keeps the name as it is written on
    // disk.
    directory.copy(fixture("world-errors/bad-number-40000.mrv"), "A.MRV");
    directory.copy(fixture("world-errors/unknown-block.mrv"), "B.MRV");
    directory.copy(fixture("world-errors/map-2.mrv"), "c.mrv");
    directory.copy(fixture("world-lint/base.mrv"), "BASE.MRV");
    const CheckRun run = check({"."});
    EXPECT_EQ(run.status, 2);
    const std::vector<std::string> lines = lines_of(run.out);
    // Three errors and the summary: an error ends the reading of its own file only, and the files
    // after it are still checked. BASE.MRV adds no line of its own.
    ASSERT_EQ(lines.size(), 4u) << run.out;
    // Each length given to substr is the length of the literal beside it and has to change with
    // it: "A.MRV:1:33: error: bad " has 23 characters. The explanation that follows on each line
    // is not compared here.
    EXPECT_EQ(lines[0].substr(0, 23), "A.MRV:1:33: error: bad ");
    EXPECT_EQ(lines[1].substr(0, 36), "B.MRV:2:2: error: Unknown command.: ");
    EXPECT_EQ(lines[2].substr(0, 42), "c.mrv:2:4: error: Map assignment to high: ");
    // The base world has no persons by itself, as CleanWorldsStayQuiet shows, so the 2 persons
    // come from the broken files: what such a file describes still enters the counts. The 0
    // warnings mean that none were looked for, not that there is nothing to warn about.
    EXPECT_EQ(lines[3],
              ".: 2 areas, 2 persons, 4 items, 0 monsters, 1 help topic; 3 errors, 0 warnings "
              "(the game stops at the first error; warnings wait until the errors are fixed)");
}

TEST(MrvCheckErrors, NoWorldFiles) {
    // Nothing is copied in, so the operand "." names an existing directory without any world file,
    // which is a different case from a directory that does not exist.
    ScratchDirectory directory;
    const CheckRun run = check({"."});
    EXPECT_EQ(run.status, 2);
    // There is no summary in this case, so the output is compared whole; findings_of would take
    // the only line for a summary and drop it.
    EXPECT_EQ(run.out, ".: error: Data files not found: no *.MRV file is there\n");
}

// The message is written as mrv-check prints it. The test makes the one for mrv-map from it by
// exchanging the program's name, so both tools have to keep the same wording.
struct OperandCase {
    std::vector<std::string> args;
    const char* message;  // the first line on standard error
};

// A missing or unreadable operand, or a directory among files, is a usage error naming it;
// nothing is read and nothing is reported on standard output.
TEST(MrvCheckErrors, BadOperandsAreUsageErrors) {
    ScratchDirectory directory;
    // A good world, so in the cases that name it next to a bad operand the refusal can come only
    // from the other one, and the empty standard output shows that the good file was not reported
    // either.
    directory.copy(fixture("world-lint/base.mrv"), "BASE.MRV");
    std::filesystem::create_directory("sub");
    // Opening a FIFO for reading normally waits until somebody writes to it, so a tool that opened
    // this operand before looking at its type would hang the test. ASSERT is used because without
    // the pipe the case would meet a missing file and fail with a misleading message.
    ASSERT_EQ(::mkfifo("PIPE.MRV", 0600), 0);
    const OperandCase cases[] = {
        {{"NOPE.MRV"}, "mrv-check: NOPE.MRV: No such file or directory"},
        {{"BASE.MRV", "NOPE.MRV"}, "mrv-check: NOPE.MRV: No such file or directory"},
        {{"no-such-dir/"}, "mrv-check: no-such-dir/: No such file or directory"},
        {{".", "BASE.MRV"}, "mrv-check: .: a directory among files (give one directory, or files only)"},
        {{"BASE.MRV", "sub"}, "mrv-check: sub: a directory among files (give one directory, or files only)"},
        {{"PIPE.MRV"}, "mrv-check: PIPE.MRV: not a regular file"},
        {{"BAD\x1b[2J.MRV"}, "mrv-check: BAD\\x1B[2J.MRV: No such file or directory"},
    };
    for (const OperandCase& c : cases) {
        // The last operand labels the case, so args may not be empty. It is the one refused except
        // in the case of "." and "BASE.MRV", where the directory comes first.
        SCOPED_TRACE(c.args.back());
        const CheckRun run = check(c.args);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        // at(0) throws when standard error is empty, which the test framework reports as a
        // failure, where [0] would be undefined. Lines after the first may follow and are not
        // compared.
        EXPECT_EQ(lines_of(run.err).at(0), c.message);
        // New streams for the second tool, so that its output is judged apart from what mrv_check
        // wrote. mrv_map gets the same operands and must refuse them with the same status.
        std::ostringstream out, err;
        EXPECT_EQ(mrv_map(c.args, out, err), 2);
        EXPECT_EQ(out.str(), "");
        // substr(9) cuts off "mrv-check", which has nine characters, and keeps the text from the
        // colon on: "mrv-check: NOPE.MRV: ..." becomes "mrv-map: NOPE.MRV: ...".
        EXPECT_EQ(lines_of(err.str()).at(0), "mrv-map" + std::string(c.message).substr(9));
    }
}

// The expected lines name Z.MRV because each fixture is copied under that name; the fixture's own
// name shows up only in the trace of a failure.
struct LintCase {
    const char* fixture;
    const char* warning;  // the one line expected after BASE.MRV and this file as Z.MRV
};

// Numbers cut to 8 bits are the value modulo 256: 300 gives 44, 307 gives 51, 258 gives 2, and a
// count of 256 gives 0. In the UTF-8 row one letter is the two bytes C3 9F, which code page 437
// shows as two characters, so the second quotation is longer. Its literal is broken before "e pie"
// because a hex escape takes in every hex digit that follows, and the letter e is one.
const LintCase LINTS[] = {
    {"exit-nowhere.mrv",
     "Z.MRV:2:3: warning: the way east from area 1 of map 0 leads to area 9 of map 0, which no file describes"},
    {"stock-unknown-item.mrv", "Z.MRV:3:3: warning: the stock of area 2 of map 0 names item 7, which no file defines"},
    {"shop-without-stock.mrv",
     "Z.MRV:2:1: warning: the shop of area 2 of map 0 has no stock (#I): List shows \"There is crap here.\""},
    {"shop-empty-stock.mrv",
     "Z.MRV:3:3: warning: the shop of area 2 of map 0 has an empty stock (*I 0): List shows an empty table, and "
     "nothing can be bought or sold there"},
    {"ride-listed.mrv",
     "Z.MRV:3:3: warning: the ride of area 2 of map 0 (its up exit) has state 5: Exits lists \"u\", but going up "
     "always answers \"There's no exit in that direction\"; the ride goes whatever the state, and state 200 (*F 200) "
     "keeps it off the list"},
    {"arena-unknown-monster.mrv",
     "Z.MRV:3:3: warning: the challengers of area 2 of map 0 name monster 5, which no file defines"},
    {"arena-empty.mrv",
     "Z.MRV:2:1: warning: the arena of area 2 of map 0 has no challengers (#I): every challenge finds it too crowded"},
    {"rides-without-up.mrv",
     "Z.MRV:2:1: warning: the rides of area 2 of map 0 have no up exit (#U): it is where a ride goes"},
    {"service-without-keeper.mrv",
     "Z.MRV:2:1: warning: the service of area 2 of map 0 has no keeper: its first person slot is empty"},
    {"person-undefined.mrv", "Z.MRV:2:3: warning: person 9 is listed in area 51 of map 0, but no file defines it"},
    {"person-hidden.mrv", "Z.MRV:2:3: warning: person 2 of area 51 of map 0 is hidden: the 0 before it ends the list"},
    {"unreachable.mrv", "Z.MRV:2:1: warning: area 7 of map 1 cannot be reached from the start areas 1 and 51 of map 0"},
    {"help-hidden.mrv",
     "Z.MRV:2:1: warning: help topic 3 is never found: the help topic count (#T of a help block) is 1"},
    {"attack-count.mrv",
     "Z.MRV:2:33: warning: a '{' after the pairs that the count of *A asked for: this pair is not an attack, its *D "
     "and *S are read as the command's own forms"},
    {"attack-count-wide.mrv",
     "Z.MRV:1:16: warning: *A counts 256 pairs, but the monster keeps only the low 8 bits (0)"},
    {"field-twice.mrv",
     "Z.MRV:3:3: warning: the name of area 1 of map 0 is set again in this file (first at line 1); the later one "
     "counts"},
    {"persons-twice.mrv",
     "Z.MRV:1:20: warning: the persons of area 1 of map 0 are set again in this file (first at line 1); the later one "
     "counts"},
    {"wide-name.mrv",
     "Z.MRV:1:8: warning: the name of area 1 of map 0 makes the line \"You're ...\" that is 95 columns, wider than the "
     "77 "
     "columns of the window: the player sees its end on the next row"},
    {"wide-persons.mrv",
     "Z.MRV:1:8: warning: the names of the persons of area 1 of map 0 make the line \"... is here.\" that is 90 "
     "columns, "
     "wider than the 77 columns of the window: the player sees its end on the next row"},
    {"name-77.mrv",
     "Z.MRV:1:8: warning: the name of area 1 of map 0 makes the line \"You're ...\" that fills all 77 columns of the "
     "window: the cursor wraps at once and the player sees an empty row after it"},
    {"persons-77.mrv",
     "Z.MRV:1:8: warning: the names of the persons of area 1 of map 0 make the line \"... is here.\" that fills all 77 "
     "columns of the window: the cursor wraps at once and the player sees an empty row after it"},
    {"keyword-77.mrv",
     "Z.MRV:1:8: warning: the keyword of help topic 0 makes a line that fills all 77 columns of the window: the cursor "
     "wraps at once and the player sees an empty row after it"},
    {"value-person-300.mrv",
     "Z.MRV:1:17: warning: *V 300 is more than 255: the person slot 1 keeps only its low 8 bits, 44"},
    {"value-exit-307.mrv",
     "Z.MRV:1:18: warning: the area 307 of *M is more than 255: the destination area of the way east keeps only its "
     "low 8 bits, "
     "51"},
    {"value-type-257.mrv",
     "Z.MRV:1:17: warning: *F 257 is more than 255: the area's type keeps only its low 8 bits, 1 (a plain place)"},
    {"value-list-entry.mrv",
     "Z.MRV:1:20: warning: the list entry 258 is more than 255: the list entry keeps only its low 8 bits, 2"},
    {"value-list-count.mrv",
     "Z.MRV:1:16: warning: *I 300 is more than 255: the list keeps only the low 8 bits as its count, 44, but reads 300 "
     "numbers"},
    {"value-armour-300.mrv",
     "Z.MRV:1:37: warning: *D 300 is more than 255: the monster's armour keeps only its low 8 bits, 44"},
    {"stock-repeated.mrv",
     "Z.MRV:3:3: warning: the stock of area 2 of map 0 names item 7 3 times, which no file defines"},
    {"challengers-text.mrv",
     "Z.MRV:3:3: warning: the challengers of area 2 of map 0 are written as a text (*S), not as a list (*I n ...): the "
     "game takes the text's letters for the count and the numbers of the list"},
    {"way-listed-closed.mrv",
     "Z.MRV:2:3: warning: the way east from area 1 of map 0 has state 5: Exits lists \"e\", but going east always "
     "answers "
     "\"There's no exit in that direction\" and its text \"A gate.\" is never shown; state 0 with a text (*F 0 *S "
     "\"...\") refuses in its own words without being listed"},
    {"monster-capital.mrv",
     "Z.MRV:1:8: warning: the name of monster 1 \"Pit brawler\" starts with a capital, which the game prints unchanged "
     "inside its sentences: \"You attack the Pit brawler for 19 damages!\""},
    {"monster-plural.mrv",
     "Z.MRV:1:8: warning: the name of monster 1 \"grey wolf\" takes a wrong plural, as the game adds \"s\": \"There "
     "are "
     "two grey wolfs here.\""},
    {"item-plural.mrv",
     "Z.MRV:1:8: warning: the name of item 5 \"Torch\" takes a wrong plural, as the game adds \"s\": \"There is two "
     "torchs on the floor.\""},
    {"person-silent.mrv",
     "Z.MRV:1:1: warning: person 1 \"Bram\" has nothing to say (no #3): Talk only ever answers \"FRoM Bram : Hello "
     "NAME.\""},
    {"person-zero.mrv",
     "Z.MRV:1:1: warning: person 0 is defined, and its name \"Nobody\" heads the answers of every shop or service area "
     "whose first person slot is empty: \"FRoM Nobody : You wish to buy something?\""},
    {"utf8-text.mrv",
     "Z.MRV:1:8: warning: the name of item 5 is UTF-8 (\"Stra\xC3\x9F"
     "e pie\"), but the game shows code page 437: the "
     "player reads \"Stra\xE2\x94\x9C\xC6\x92"
     "e pie\" (mrv-check --to-cp437 FILE converts the file)"},
    {"short-line.mrv",
     "Z.MRV:1:9: warning: the description of area 51 of map 0 breaks a line after 17 columns, far short of the 77 of "
     "the "
     "window: the player sees \"The hall is dark.\" alone on its row"},
};

TEST(MrvCheckWarnings, EachFiresOnItsFixtureAlone) {
    for (const LintCase& c : LINTS) {
        SCOPED_TRACE(c.fixture);
        // A directory for each case, so the Z.MRV of one case cannot add findings to the next.
        ScratchDirectory directory;
        // The base supplies the areas, items and help topic that every world needs. Without it the
        // warnings about missing starts, tested in MissingStartsAndTopics, would be added to each
        // case.
        directory.copy(fixture("world-lint/base.mrv"), "BASE.MRV");
        directory.copy(fixture(std::string("world-lint/") + c.fixture), "Z.MRV");
        // Without an operand the tool checks the current directory, and the findings then carry
        // bare file names, as the table expects.
        const CheckRun strict = check({"--strict"});
        EXPECT_EQ(strict.status, 1);
        // Compares the whole list, so a case fails when its warning is missing, when its wording
        // differs, and also when the fixture sets off a second warning. A new warning in the tool
        // may therefore need changes in fixtures made for other ones.
        EXPECT_EQ(findings_of(strict), std::vector<std::string>{c.warning});
        EXPECT_EQ(check({}).status, 0);  // warnings alone fail only a strict check
    }
}

// Differs from LintCase in holding the world's text itself and any number of warnings. An empty
// list means that the world must stay quiet, which is how the near misses of a warning are written
// down.
struct WorldCase {
    const char* name;
    const char* world;                  // Z.MRV, read after BASE.MRV
    std::vector<std::string> warnings;  // every line expected, in order
};

// The edges of the warnings: what counts (the later form, the first three *V, the last of *S and
// *I) and what is left alone (a paragraph's last line, a correct plural, a word with "ff").
const WorldCase EDGES[] = {
    {"the later *F counts", "@A 51 { #T { *F 300 *F 1 } }\n@!\n", {}},
    {"a fourth *V is not read",
     "@A 1 { #C { *V 1 *V 1 *V 1 *V 999 } }\n@V 1 { #1 { *S \"a\" } #3 { *S \"b\" } }\n@!\n",
     {}},
    {"a list given after a text",
     "@A 2 { #T { *F 20 } #3 { *S \"ab\" *I 0 } }\n@A 1 { #E { *M 0 2 } }\n@!\n",
     {"Z.MRV:1:1: warning: the arena of area 2 of map 0 has no challengers (#I): every challenge finds it too "
      "crowded"}},
    {"a text shared by *M warns once",
     "@A 1 { #2 { *S \"caf\xC3\xA9\" } }\n@A 51 { #2 { *M 0 1 } }\n@!\n",
     {"Z.MRV:1:8: warning: the description of area 1 of map 0 is UTF-8 (\"caf\xC3\xA9\"), but the game shows code page "
      "437: the player reads \"caf\xE2\x94\x9C\xE2\x8C\x90\" (mrv-check --to-cp437 FILE converts the file)"}},
    {"a long line is quoted around its first character beyond ASCII, cut between characters",
     "@I 5 { #2 { *S \"Forty-five columns of plain words lead up to a caf\xC3\xA9 \xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"
     "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9.\" } }\n@!\n",
     {"Z.MRV:1:8: warning: the description of item 5 is UTF-8 (\"f plain words lead up to a caf\xC3\xA9 "
      "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\"), "
      "but the game shows code page 437: the player reads "
      "\"f plain words lead up to a caf\xE2\x94\x9C\xE2\x8C\x90 "
      "\xE2\x94\x9C\xE2\x8C\x90\xE2\x94\x9C\xE2\x8C\x90\xE2\x94\x9C\xE2\x8C\x90\xE2\x94\x9C\xE2\x8C\x90"
      "\xE2\x94\x9C\xE2\x8C\x90\xE2\x94\x9C\xE2\x8C\x90\xE2\x94\x9C\xE2\x8C\x90\xE2\x94\x9C\xE2\x8C\x90"
      "\xE2\x94\x9C\xE2\x8C\x90\xE2\x94\x9C\xE2\x8C\x90\xE2\x94\x9C\xE2\x8C\x90\xE2\x94\x9C\xE2\x8C\x90\xE2\x94\x9C\xE2"
      "\x8C\x90\" (mrv-check --to-cp437 FILE converts the file)"}},
    {"a paragraph's last line and the text's last line may be short",
     "@A 1 { #2 { *S \"Short.\n\nAnother paragraph.\" } }\n@!\n",
     {}},
    {"a talk text's first line follows the heading",
     "@V 1 { #1 { *S \"Brannoc the Elder of the Hill\" }\n  #3 { *S \"Welcome, traveller.\nThe rest follows here.\" } "
     "}\n@!\n",
     {}},
    {"plurals that adding s gets right",
     "@I 5 { #1 { *S \"Staff\" } }\n@I 6 { #1 { *S \"Key\" } }\n@I 7 { #1 { *S \"Sword\" } }\n@I 8 { #1 { *S \"Chief's "
     "hat\" } }\n@I 9 { #1 { *S \"Talisman\" } }\n@I 10 { #1 { *S \"Roof\" } }\n@I 11 { #1 { *S \"Mooncalf-hide\" } }\n"
     "@C 1 { #1 { *S \"human\" } }\n@C 2 { #1 { *S \"goblin shaman\" } }\n@C 3 { #1 { *S \"orc chief\" } }\n"
     "@C 4 { #1 { *S \"giraffe\" } }\n@C 5 { #1 { *S \"cliff dwarf\" } }\n@!\n",
     {}},
    {"plurals that adding s gets wrong in a monster's last word",
     "@C 1 { #1 { *S \"wise woman\" } }\n@C 2 { #1 { *S \"half-elf\" } }\n@C 3 { #1 { *S \"cave bear cub\" } }\n@!\n",
     {"Z.MRV:1:8: warning: the name of monster 1 \"wise woman\" takes a wrong plural, as the game adds \"s\": \"There "
      "are two wise womans here.\"",
      "Z.MRV:2:8: warning: the name of monster 2 \"half-elf\" takes a wrong plural, as the game adds \"s\": \"There "
      "are two half-elfs here.\""}},
    {"plurals that adding s gets wrong",
     "@I 5 { #1 { *S \"Knife\" } }\n@I 6 { #1 { *S \"Pony\" } }\n@I 7 { #1 { *S \"Box\" } }\n"
     "@I 8 { #1 { *S \"Brush\" } }\n@I 9 { #1 { *S \"Woodsman\" } }\n@I 10 { #1 { *S \"Glass\" } }\n@!\n",
     {"Z.MRV:1:8: warning: the name of item 5 \"Knife\" takes a wrong plural, as the game adds \"s\": \"There is two "
      "knifes on the floor.\"",
      "Z.MRV:2:8: warning: the name of item 6 \"Pony\" takes a wrong plural, as the game adds \"s\": \"There is two "
      "ponys on the floor.\"",
      "Z.MRV:3:8: warning: the name of item 7 \"Box\" takes a wrong plural, as the game adds \"s\": \"There is two "
      "boxs on the floor.\"",
      "Z.MRV:4:8: warning: the name of item 8 \"Brush\" takes a wrong plural, as the game adds \"s\": \"There is two "
      "brushs on the floor.\"",
      "Z.MRV:5:8: warning: the name of item 9 \"Woodsman\" takes a wrong plural, as the game adds \"s\": \"There is "
      "two "
      "woodsmans on the floor.\"",
      "Z.MRV:6:9: warning: the name of item 10 \"Glass\" takes a wrong plural, as the game adds \"s\": \"There is two "
      "glasss on the floor.\""}},
    {"a line of 76 columns fits",
     "@A 1 { #1 { *S \"in a yard of sixty-nine columns, which is just enough to fit, yes....\" } }\n@!\n",
     {}},
    {"a listed way without text, and a ride's state",
     "@A 1 { #U { *F 199 *M 0 51 } }\n@!\n",
     {"Z.MRV:1:8: warning: the way up from area 1 of map 0 has state 199: Exits lists \"u\", but going up always "
      "answers "
      "\"There's no exit in that direction\"; state 0 with a text (*F 0 *S \"...\") refuses in its own words without "
      "being "
      "listed"}},
};

TEST(MrvCheckWarnings, EdgesOfTheWarnings) {
    // Two quiet cases show how close the edges lie. "You're " has 7 columns and the name 69, so
    // the line has 76, one less than the 77 that would already draw a warning. The *V 999 is above
    // 255, yet it gives no warning, because the three person slots are full by then and the number
    // is not stored.
    for (const WorldCase& c : EDGES) {
        SCOPED_TRACE(c.name);
        ScratchDirectory directory;
        directory.copy(fixture("world-lint/base.mrv"), "BASE.MRV");
        // The bytes are written as they stand in the literal, and the expected places count in
        // them from 1. In "@A 1 { #1" the '#' is at column 8, while the longer number in "@I 10 {
        // #1" moves it to column 9, which is why the last plural warning of its case says 6:9.
        directory.write("Z.MRV", c.world);
        const CheckRun run = check({"--strict"});
        EXPECT_EQ(findings_of(run), c.warnings);
        // Under --strict the status follows from the list alone: 1 when a warning is expected, 0
        // when the list is empty. A case therefore needs no status of its own.
        EXPECT_EQ(run.status, c.warnings.empty() ? 0 : 1);
    }
}

// A file name with control characters cannot drive the terminal the report is read on.
TEST(MrvCheckWarnings, FileNamesShownWithControlCharactersEscaped) {
    ScratchDirectory directory;
    directory.copy(fixture("world-lint/base.mrv"), "BASE.MRV");
    // ESC, "]2;", a text and BEL make up the sequence that sets a terminal's window title. The
    // warning of person-silent.mrv is used only to get a line printed that begins with this name.
    directory.copy(fixture("world-lint/person-silent.mrv"), "Z\x1B]2;owned\x07.MRV");
    const CheckRun run = check({"--strict"});
    EXPECT_EQ(run.status, 1);
    ASSERT_EQ(findings_of(run).size(), 1u);
    // Each control character takes four printed characters, so the name is 21 long: 1 for Z, 4 for
    // the first escape, 8 for "]2;owned", 4 for the second and 4 for ".MRV". With the 9 of ":1:1:
    // war" that makes the 30 compared.
    EXPECT_EQ(findings_of(run)[0].substr(0, 30), "Z\\x1B]2;owned\\x07.MRV:1:1: war");
    // Searches the whole report, summary included, because the comparison before it looks at the
    // start of one line only.
    EXPECT_EQ(run.out.find('\x1B'), std::string::npos);
}

TEST(MrvCheckWarnings, MissingStartsAndTopics) {
    // Findings about the whole world carry the world, the directory of the files named.
    const std::string path = fixture("world-lint/missing-starts.mrv").string();
    // The directory is built apart from the path because findings about the whole world have no
    // line to point at and begin with it alone, while the finding about area 2 keeps its file,
    // line and column.
    const std::string world = fixture("world-lint").string();
    // The fixture is named as a single file, so base.mrv beside it is not read and cannot fill the
    // gaps. The areas and items found missing are those of FIGHTERS_START and OTHERS_START: areas
    // 1 and 51, items 1, 2, 30 and 40.
    const CheckRun run = check({"--strict", path});
    EXPECT_EQ(run.status, 1);
    const std::vector<std::string> expected = {
        world + ": warning: no file describes area 1 of map 0, where Fighters, Hunters and Thieves start",
        world + ": warning: no file describes area 51 of map 0, where Healers, Frairs and Magicians start",
        world + ": warning: no file describes item 1, the first starting weapon",
        world + ": warning: no file describes item 2, the second starting weapon",
        world + ": warning: no file describes item 30, the first starting armour",
        world + ": warning: no file describes item 40, the second starting armour",
        world + ": warning: no file describes help topic 0, the general help",
        path + ":1:1: warning: area 2 of map 0 cannot be reached from the start areas 1 and 51 of map 0",
    };
    // The order is part of the comparison: findings about the whole world come first, as areas,
    // items and help topic, and those of the file follow.
    EXPECT_EQ(findings_of(run), expected);
}

TEST(MrvCheckWarnings, CleanWorldsStayQuiet) {
    // Shows that the base gives no warning by itself, which the tests that copy it as BASE.MRV
    // rely on. If this fails, look here first, since the extra line would turn up in their results
    // as well.
    const CheckRun base = check({"--strict", fixture("world-lint/base.mrv").string()});
    EXPECT_EQ(base.status, 0);
    // Compares the full output, so it also fixes the summary's form, such as the singular in "1
    // help topic" and the absence of the remark that follows the counts when there are errors.
    EXPECT_EQ(base.out, fixture("world-lint/base.mrv").string() +
                            ": 2 areas, 0 persons, 4 items, 0 monsters, 1 help topic; 0 errors, 0 warnings\n");
    // The names are taken from the fixture directory, so "../../world" climbs two levels out of it
    // to a world that is not a fixture. A warning brought in by an edit to that world fails this
    // test.
    for (const char* world : {"world-guide", "../../world"}) {
        SCOPED_TRACE(world);
        const CheckRun run = check({"--strict", fixture(world).string()});
        EXPECT_EQ(run.status, 0) << run.out;
        // One line is the summary alone. Its counts are not compared, so areas or items can be
        // added to these worlds without a change here.
        EXPECT_EQ(lines_of(run.out).size(), 1u) << run.out;
    }
}

TEST(MrvCheck, Options) {
    // An unknown option ends with the same status as a bad operand, so a script cannot take a
    // mistyped option for a passed check.
    EXPECT_EQ(check({"--bogus"}).status, 2);
    const CheckRun help = check({"--help"});
    EXPECT_EQ(help.status, 0);
    // Help that was asked for goes to standard output with status 0, unlike the usage errors on
    // standard error. Only the first 16 characters are compared, the length of "usage: mrv-check",
    // so the rest of the help may change freely.
    EXPECT_EQ(help.out.substr(0, 16), "usage: mrv-check");
}

}  // namespace
}  // namespace morvel::testing
