// mrv-check on fixtures: every error with its file, line and column; each warning on the world
// made for it; the summary line and the exit statuses.
#include <gtest/gtest.h>

#include <sstream>

#include "authoring/authoring.h"
#include "world/world_support.h"

namespace morvel::testing {
namespace {

struct CheckRun {
    int status;
    std::string out;
    std::string err;
};

CheckRun check(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    const int status = run_mrv_check(args, out, err);
    return {status, out.str(), err.str()};
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The report without its summary line.
std::vector<std::string> findings_of(const CheckRun& run) {
    std::vector<std::string> lines = lines_of(run.out);
    if (!lines.empty()) lines.pop_back();
    return lines;
}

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

TEST(MrvCheckErrors, EachWithItsPlaceAndExplanation) {
    for (const ErrorLine& e : ERROR_LINES) {
        SCOPED_TRACE(e.fixture);
        const std::string path = fixture(std::string("world-errors/") + e.fixture).string();
        const CheckRun run = check({path});
        EXPECT_EQ(run.status, 2);
        const std::vector<std::string> lines = findings_of(run);
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines[0], path + e.line);  // errors come first; a bad value still lets warnings follow
    }
}

TEST(MrvCheckErrors, EveryFileOfADirectoryWithTheGamesOrder) {
    FakeHost host;
    install_host(&host);
    ScratchDirectory directory;
    directory.copy(fixture("world-errors/bad-number-40000.mrv"), "A.MRV");
    directory.copy(fixture("world-errors/unknown-block.mrv"), "B.MRV");
    directory.copy(fixture("world-errors/map-2.mrv"), "c.mrv");
    directory.copy(fixture("world-lint/base.mrv"), "BASE.MRV");
    const CheckRun run = check({"."});
    EXPECT_EQ(run.status, 2);
    const std::vector<std::string> lines = lines_of(run.out);
    ASSERT_EQ(lines.size(), 4u) << run.out;
    EXPECT_EQ(lines[0].substr(0, 23), "A.MRV:1:33: error: bad ");
    EXPECT_EQ(lines[1].substr(0, 36), "B.MRV:2:2: error: Unknown command.: ");
    EXPECT_EQ(lines[2].substr(0, 42), "c.mrv:2:4: error: Map assignment to high: ");
    EXPECT_EQ(lines[3], ".: 2 areas, 2 persons, 4 items, 0 monsters, 1 help topic; 3 errors, 0 warnings "
                        "(the game stops at the first error; warnings wait until the errors are fixed)");
}

TEST(MrvCheckErrors, NoWorldFiles) {
    ScratchDirectory directory;
    const CheckRun run = check({"."});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, ".: error: Data files not found: no *.MRV file is there\n");
    const CheckRun missing = check({"NOPE.MRV"});
    EXPECT_EQ(missing.status, 2);
    EXPECT_EQ(lines_of(missing.out)[0], "NOPE.MRV: error: CaNNoT oPeN: the file cannot be opened for reading");
}

struct LintCase {
    const char* fixture;
    const char* warning;  // the one line expected after BASE.MRV and this file as Z.MRV
};

const LintCase LINTS[] = {
    {"exit-nowhere.mrv", "Z.MRV:2:3: warning: the way east from area 1 of map 0 leads to area 9 of map 0, which no file describes"},
    {"stock-unknown-item.mrv", "Z.MRV:3:3: warning: the stock of area 2 of map 0 names item 7, which no file defines"},
    {"shop-without-stock.mrv",
     "Z.MRV:2:1: warning: the shop of area 2 of map 0 has no stock (#I): List shows \"There is crap here.\""},
    {"arena-unknown-monster.mrv",
     "Z.MRV:3:3: warning: the challengers of area 2 of map 0 name monster 5, which no file defines"},
    {"arena-empty.mrv",
     "Z.MRV:2:1: warning: the arena of area 2 of map 0 has no challengers (#I): every challenge finds it too crowded"},
    {"rides-without-up.mrv", "Z.MRV:2:1: warning: the rides of area 2 of map 0 have no up exit (#U): it is where a ride goes"},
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
    {"attack-count-wide.mrv", "Z.MRV:1:16: warning: *A counts 256 pairs, but the monster keeps only the low 8 bits (0)"},
    {"field-twice.mrv",
     "Z.MRV:3:3: warning: the name of area 1 of map 0 is set again in this file (first at line 1); the later one counts"},
    {"wide-name.mrv",
     "Z.MRV:1:8: warning: the name of area 1 of map 0 makes \"You're ...\" wider than the 77 columns of the window"},
    {"wide-persons.mrv",
     "Z.MRV:1:8: warning: the names of the persons of area 1 of map 0 make their line wider than the 77 columns of the "
     "window"},
};

TEST(MrvCheckWarnings, EachFiresOnItsFixtureAlone) {
    for (const LintCase& c : LINTS) {
        SCOPED_TRACE(c.fixture);
        ScratchDirectory directory;
        directory.copy(fixture("world-lint/base.mrv"), "BASE.MRV");
        directory.copy(fixture(std::string("world-lint/") + c.fixture), "Z.MRV");
        const CheckRun strict = check({"--strict"});
        EXPECT_EQ(strict.status, 1);
        EXPECT_EQ(findings_of(strict), std::vector<std::string>{c.warning});
        EXPECT_EQ(check({}).status, 0);  // warnings alone fail only a strict check
    }
}

TEST(MrvCheckWarnings, MissingStartsAndTopics) {
    const std::string path = fixture("world-lint/missing-starts.mrv").string();
    const CheckRun run = check({"--strict", path});
    EXPECT_EQ(run.status, 1);
    const std::vector<std::string> expected = {
        path + ": warning: no file describes area 1 of map 0, where Fighters, Hunters and Thieves start",
        path + ": warning: no file describes area 51 of map 0, where Healers, Frairs and Magicians start",
        path + ": warning: no file describes item 1, the first starting weapon",
        path + ": warning: no file describes item 2, the second starting weapon",
        path + ": warning: no file describes item 30, the first starting armour",
        path + ": warning: no file describes item 40, the second starting armour",
        path + ": warning: no file describes help topic 0, the general help",
        path + ":1:1: warning: area 2 of map 0 cannot be reached from the start areas 1 and 51 of map 0",
    };
    EXPECT_EQ(findings_of(run), expected);
}

TEST(MrvCheckWarnings, CleanWorldsStayQuiet) {
    const CheckRun base = check({"--strict", fixture("world-lint/base.mrv").string()});
    EXPECT_EQ(base.status, 0);
    EXPECT_EQ(base.out, fixture("world-lint/base.mrv").string() +
                            ": 2 areas, 0 persons, 4 items, 0 monsters, 1 help topic; 0 errors, 0 warnings\n");
    for (const char* world : {"world-guide", "../../world"}) {
        SCOPED_TRACE(world);
        const CheckRun run = check({"--strict", fixture(world).string()});
        EXPECT_EQ(run.status, 0) << run.out;
        EXPECT_EQ(lines_of(run.out).size(), 1u) << run.out;
    }
}

TEST(MrvCheck, Options) {
    EXPECT_EQ(check({"--bogus"}).status, 2);
    const CheckRun help = check({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.substr(0, 16), "usage: mrv-check");
}

}  // namespace
}  // namespace morvel::testing
