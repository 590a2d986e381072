// The directory search: extension matched in any case, byte order, attribute mask, restart.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "console/console.h"
#include "support/scratch_directory.h"

namespace morvel {
namespace {

namespace fs = std::filesystem;

// Creates real files in a scratch directory and checks which names the search returns, and in what
// order. A search is a sequence of calls: a find_first function starts it, find_next_file
// continues it, and each 0 result leaves one name in found_name. That buffer is shared and
// overwritten by the next find, so the helper all() copies every name into a vector before it
// moves on.
class Directory : public ::testing::Test {
protected:
    testing::ScratchDirectory scratch_;
    static void touch(const std::string& name) { std::ofstream(name) << "x"; }
    static std::vector<std::string> all(const char* pattern, uint8_t attributes) {
        std::vector<std::string> names;
        for (int r = find_first_file(pattern, attributes); r == 0; r = find_next_file()) names.emplace_back(found_name);
        return names;
    }
};

TEST_F(Directory, MatchesExtensionInAnyCaseInByteOrder) {
    for (const char* name : {"b.mrv", "A.MRV", "c.Mrv", "TARN.CHR", "notes.txt", "mrv", "x.mrvx"}) touch(name);
    // "mrv" has no dot and "x.mrvx" has a longer extension, so neither matches. In byte order
    // capitals come before small letters, which puts "A.MRV" first although "b.mrv" was created
    // earlier.
    EXPECT_EQ(all("*.MRV", 0x3F), (std::vector<std::string>{"A.MRV", "b.mrv", "c.Mrv"}));
    EXPECT_EQ(all("*.chr", 0x3F), (std::vector<std::string>{"TARN.CHR"}));
    // A second search walks the same list again.
    EXPECT_EQ(all("*.MRV", 0x3F).size(), 3u);
}

TEST_F(Directory, NothingFound) {
    touch("world.txt");
    EXPECT_EQ(find_first_file("*.MRV", 0x3F), -1);
    // Going on after a failed first search must fail as well.
    EXPECT_EQ(find_next_file(), -1);
}

TEST_F(Directory, AttributeMaskAdmitsDirectoriesAndHiddenEntries) {
    fs::create_directory("old.chr");
    touch(".hidden.chr");
    touch("tarn.chr");
    EXPECT_EQ(all("*.CHR", 0x3F), (std::vector<std::string>{".hidden.chr", "old.chr", "tarn.chr"}));
    // With mask 0 only the ordinary file is left: the directory and the name with a leading dot
    // both need the wider mask.
    EXPECT_EQ(all("*.CHR", 0x00), (std::vector<std::string>{"tarn.chr"}));
}

TEST_F(Directory, LongNamesFitFoundName) {
    // With its extension the name has 204 characters, and found_name must hold all of them and the
    // ending zero.
    std::string name(200, 'n');
    name += ".chr";
    touch(name);
    ASSERT_EQ(find_first_file("*.CHR", 0x3F), 0);
    EXPECT_EQ(std::string(found_name), name);
}

TEST_F(Directory, AnotherDirectoryIsSearchedWithoutEnteringIt) {
    fs::create_directory("world");
    std::ofstream("world/B.MRV") << "x";
    std::ofstream("world/a.mrv") << "x";
    touch("HERE.MRV");
    const fs::path before = fs::current_path();
    std::vector<std::string> names;
    for (int r = find_first_file_in("world", "*.MRV", 0x3F); r == 0; r = find_next_file())
        names.emplace_back(found_name);
    // 'B' is 0x42 and 'a' is 0x61, so the capital sorts first here too.
    EXPECT_EQ(names, (std::vector<std::string>{"B.MRV", "a.mrv"}));
    EXPECT_EQ(fs::current_path(), before);
    EXPECT_EQ(find_first_file_in("no such directory", "*.MRV", 0x3F), -1);
    // The directory given to find_first_file_in must not stick: a plain search afterwards looks in
    // the current directory again.
    EXPECT_EQ(all("*.MRV", 0x3F), (std::vector<std::string>{"HERE.MRV"}));
}

}  // namespace
}  // namespace morvel
