// The player's copy of the installed world: made whole or not at all, never over what is
// there, links never followed; and where it lives by the XDG variables.
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "install/install.h"
#include "support/file_systems.h"
#include "support/scratch_directory.h"

namespace morvel {
namespace {

namespace fs = std::filesystem;

using testing::entries;
using Names = std::vector<std::string>;

// Runs make_play_directory against throwaway directory trees, then checks the paths that
// bundled_play_path and installed_world_path work out. The fixture builds a fresh installed world
// and names a play directory that does not exist yet; a test changes one side or the other, calls
// make, and compares listings, contents and the message. StaleCopies builds its own tree on each
// kind of file system. The environment cases go through look_up, which reads a pointer the test
// must set first.
class PlayDirectory : public ::testing::Test {
protected:
    // The play directory and the two above it are left unmade, as making them is part of what is
    // tested. One world file has its extension in lower case, and must be copied too.
    void SetUp() override {
        scratch.emplace();
        root = scratch->path();
        world = root / "installed";
        fs::create_directories(world);
        write(world / "BEASTS.MRV", "beasts");
        write(world / "folk.mrv", "folk");
        write(world / "TOWN.MRV", std::string(200000, 't'));  // more than one read's worth
        write(world / "README", "not a world file");
        play = root / "data" / "morvel" / "velthara";
    }
    void TearDown() override { scratch.reset(); }

    // The temporary stream closes at the end of the statement, so the text is in the file before
    // the next step. An existing file is replaced.
    static void write(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
    static std::string read(const fs::path& path) {
        std::ifstream file(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    }
    bool make(std::string& message) const { return make_play_directory(world.string(), play.string(), message); }

    std::optional<testing::ScratchDirectory> scratch;
    fs::path root, world, play;
};

TEST_F(PlayDirectory, FirstUseCopiesTheWorldFilesWholeIntoPrivateDirectories) {
    std::string message;
    ASSERT_TRUE(make(message)) << message;
    EXPECT_EQ(entries(play), (Names{"BEASTS.MRV", "TOWN.MRV", "folk.mrv"}));
    EXPECT_EQ(read(play / "TOWN.MRV"), read(world / "TOWN.MRV"));
    EXPECT_EQ(read(play / "folk.mrv"), "folk");
    // Nothing but the copy beside it: the temporary directory was renamed, not left.
    EXPECT_EQ(entries(play.parent_path()), (Names{"velthara"}));
    // Exactly 0700 on each directory the call had to make, parents included: group and others get
    // no access.
    for (const fs::path& dir : {root / "data", root / "data" / "morvel", play}) {
        EXPECT_EQ(fs::status(dir).permissions() & fs::perms::all, fs::perms::owner_all) << dir;
    }
}

TEST_F(PlayDirectory, AnExistingCopyIsUsedAsItStands) {
    std::string message;
    ASSERT_TRUE(make(message)) << message;
    write(play / "TOWN.MRV", "edited by the player");
    write(play / "TARN.CHR", std::string(108, 'c'));
    fs::remove(play / "BEASTS.MRV");
    write(world / "TOWN.MRV", "a newer installed world");
    write(world / "NEW.MRV", "a newer installed world");
    ASSERT_TRUE(make(message)) << message;
    EXPECT_EQ(read(play / "TOWN.MRV"), "edited by the player");
    EXPECT_EQ(entries(play), (Names{"TARN.CHR", "TOWN.MRV", "folk.mrv"}));
    // An existing copy needs no installed world at all (a moved or removed installation).
    fs::remove_all(world);
    EXPECT_TRUE(make(message)) << message;
}

TEST_F(PlayDirectory, AFileWhereTheDirectoryBelongsIsAFailureAndStaysAsItWas) {
    fs::create_directories(play.parent_path());
    write(play, "mine");
    std::string message;
    EXPECT_FALSE(make(message));
    EXPECT_EQ(message, "cannot use " + play.string() + ": not a directory");
    EXPECT_EQ(read(play), "mine");

    // Now the obstacle is higher up, and the message names that directory, data, not the play
    // directory asked for.
    fs::remove_all(root / "data");
    write(root / "data", "a file as the data directory");
    EXPECT_FALSE(make(message));
    EXPECT_EQ(message,
              "cannot make the directory " + (root / "data").string() + ": something else of that name is in the way");
    EXPECT_EQ(read(root / "data"), "a file as the data directory");
}

TEST_F(PlayDirectory, AWorldThatCannotBeCopiedWholeLeavesNothingBehind) {
    struct Case {
        const char* what;
        // A plain function pointer is enough, as the lambdas capture nothing. An ASSERT inside one
        // leaves only the lambda, not the test.
        void (*spoil)(const fs::path& world);
    };
    const Case cases[] = {
        {"a link among the world files", [](const fs::path& w) { fs::create_symlink("/etc/passwd", w / "LINK.MRV"); }},
        {"a directory among the world files", [](const fs::path& w) { fs::create_directory(w / "NESTED.MRV"); }},
        {"a pipe among the world files",
         [](const fs::path& w) { ASSERT_EQ(::mkfifo((w / "PIPE.MRV").c_str(), 0600), 0); }},
        {"no world files",
         [](const fs::path& w) {
             // README stays, so the world is not empty but still has nothing to copy.
             for (const char* name : {"BEASTS.MRV", "folk.mrv", "TOWN.MRV"}) fs::remove(w / name);
         }},
        {"no installed world", [](const fs::path& w) { fs::remove_all(w); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case needs a new tree, since a link left by one would make the next fail for the
        // wrong reason. GoogleTest runs its own SetUp before the test and TearDown after it, so
        // the calls stay paired.
        TearDown();
        SetUp();
        c.spoil(world);
        std::string message;
        EXPECT_FALSE(make(message));
        EXPECT_FALSE(message.empty());
        EXPECT_FALSE(fs::exists(play));
        // The failure may come before or after the parent directory is made. Either is accepted,
        // but a parent that exists must hold no leftover temporary directory.
        if (fs::exists(play.parent_path())) {
            EXPECT_TRUE(entries(play.parent_path()).empty());
        }
    }
}

// The message is not cleared between the two calls, so the exact comparison also shows that the
// second failure replaces the first text.
TEST_F(PlayDirectory, AFailedCopyNamesWhatFailed) {
    fs::create_symlink("/etc/passwd", world / "LINK.MRV");
    std::string message;
    EXPECT_FALSE(make(message));
    EXPECT_EQ(message, "cannot read " + (world / "LINK.MRV").string() + ": a link, which is not followed");

    fs::remove(world / "LINK.MRV");
    fs::remove_all(world / "BEASTS.MRV");
    fs::remove_all(world / "folk.mrv");
    fs::remove_all(world / "TOWN.MRV");
    EXPECT_FALSE(make(message));
    EXPECT_EQ(message, "no world files (*.MRV) in the installed world " + world.string());
}

// On the build's disk and on tmpfs: what a first copy killed before it was whole left beside the
// copy, once an hour old, goes at the next start; nothing else there does.
class StaleCopies : public ::testing::TestWithParam<const char*> {};

TEST_P(StaleCopies, AreRemovedAfterAnHourAndNothingElseIs) {
    const testing::FileSystemPlace place = testing::file_system_place(GetParam());
    if (place.base.empty()) GTEST_SKIP() << place.missing;
    testing::ScratchDirectory scratch(place.base);
    const fs::path world = scratch.path() / "installed";
    const fs::path data = scratch.path() / "data";
    fs::create_directories(world);
    std::ofstream(world / "TOWN.MRV") << "town";
    fs::create_directories(data / ".velthara.Ab3dE9" / "nested");  // a killed copy, two hours old
    std::ofstream(data / ".velthara.Ab3dE9" / "TOWN.MRV") << "half";
    const fs::path outside = scratch.outside() / "kept";
    fs::create_directories(outside);
    std::ofstream(outside / "precious") << "mine";
    // Removal has to go down into the stale directory but take this link away without entering it;
    // the listing of outside at the end shows that.
    fs::create_directory_symlink(outside, data / ".velthara.Ab3dE9" / "link");
    const Names kept = {
        ".velthara.Fresh1",          // a copy being made this moment
        ".velthara.Short",           // not a name a copy is given
        ".velthara.File12",          // a file, not a directory
        ".velthara.Link12",          // a link, never followed
        ".velthara-map.svg.Xy12Zz",  // a tool's temporary file
    };
    fs::create_directory(data / kept[0]);
    fs::create_directory(data / kept[1]);
    std::ofstream(data / kept[2]) << "file";
    fs::create_directory_symlink(outside, data / kept[3]);
    std::ofstream(data / kept[4]) << "map";
    // Ages are set last, since adding an entry to a directory renews its modification time. Short
    // and File12 are aged too, so that name and type, not age, are what keep them. Link12 is not,
    // as last_write_time follows links and would change outside instead.
    const auto two_hours_ago = fs::file_time_type::clock::now() - std::chrono::hours(2);
    for (const char* name : {".velthara.Ab3dE9", ".velthara.Short", ".velthara.File12"})
        fs::last_write_time(data / name, two_hours_ago);

    std::string message;
    ASSERT_TRUE(make_play_directory(world.string(), (data / "velthara").string(), message)) << message;
    Names expected = kept;
    expected.push_back("velthara");
    // In byte order '-' comes before '.', so the .svg name moves to the front.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(entries(data), expected);
    EXPECT_EQ(entries(outside), Names{"precious"});
    EXPECT_EQ(entries(data / "velthara"), Names{"TOWN.MRV"});
}

INSTANTIATE_TEST_SUITE_P(FileSystems, StaleCopies, ::testing::ValuesIn(testing::FILE_SYSTEM_KINDS));

// The environment of one case of BundledPlayPath, read by its lookup.
const std::map<std::string, std::string>* environment = nullptr;

// An unset variable and an empty one both come back as empty text, so the caller cannot tell them
// apart.
std::string look_up(const char* name) {
    const auto found = environment->find(name);
    return found == environment->end() ? "" : found->second;
}

TEST(BundledPlayPath, XdgDataHomeWhenAbsoluteElseTheHomeDirectory) {
    const passwd* entry = ::getpwuid(::getuid());
    ASSERT_NE(entry, nullptr);
    // Kept as a string of its own, because a later getpwuid call may overwrite the entry.
    const std::string from_database =
        fs::path(entry->pw_dir).lexically_normal().string() + "/.local/share/morvel/velthara";
    struct Case {
        std::map<std::string, std::string> variables;
        std::string expected;
    };
    // Expected paths are in normal form: in /srv//data/./x/.. the doubled slash and the dot go and
    // x/.. cancels out, leaving /srv/data. A relative HOME is passed over like an empty or unset
    // one, and the user database decides.
    const Case cases[] = {
        {{{"XDG_DATA_HOME", "/srv/data"}, {"HOME", "/home/tarn"}}, "/srv/data/morvel/velthara"},
        {{{"XDG_DATA_HOME", "/srv/data/"}, {"HOME", "/home/tarn"}}, "/srv/data/morvel/velthara"},
        {{{"XDG_DATA_HOME", "/srv//data/./x/.."}}, "/srv/data/morvel/velthara"},
        {{{"HOME", "/home/tarn"}}, "/home/tarn/.local/share/morvel/velthara"},
        {{{"XDG_DATA_HOME", ""}, {"HOME", "/home/tarn/"}}, "/home/tarn/.local/share/morvel/velthara"},
        // A relative XDG_DATA_HOME is not used, as the XDG base directories say: it would
        // point wherever the game happens to be started.
        {{{"XDG_DATA_HOME", "data"}, {"HOME", "/home/tarn"}}, "/home/tarn/.local/share/morvel/velthara"},
        {{{"XDG_DATA_HOME", "../../x"}, {"HOME", "/home/tarn"}}, "/home/tarn/.local/share/morvel/velthara"},
        {{{"HOME", "relative"}}, from_database},
        {{{"HOME", ""}}, from_database},
        {{}, from_database},
    };
    for (const Case& c : cases) {
        environment = &c.variables;
        std::string shown;
        for (const auto& [name, value] : c.variables) shown += name + "=\"" + value + "\" ";
        EXPECT_EQ(bundled_play_path(look_up), c.expected) << shown;
    }
    // The pointer goes into cases, which ends with this test, so it must not be left set.
    environment = nullptr;
}

TEST(InstalledWorldPath, IsBesideTheRunningProgram) {
    // The link names the test program itself: if that is /a/bin/t, the expected path is
    // /a/share/games/morvel/world.
    const fs::path program = fs::read_symlink("/proc/self/exe");
    EXPECT_EQ(installed_world_path(),
              (program.parent_path().parent_path() / "share" / "games" / "morvel" / "world").string());
}

}  // namespace
}  // namespace morvel
