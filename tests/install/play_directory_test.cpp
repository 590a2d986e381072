// The player's copy of the installed world: made whole or not at all, never over what is
// there, links never followed; and where it lives by the XDG variables.
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "install/install.h"
#include "support/scratch_directory.h"

namespace morvel {
namespace {

namespace fs = std::filesystem;

using testing::entries;
using Names = std::vector<std::string>;

class PlayDirectory : public ::testing::Test {
protected:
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
    EXPECT_EQ(message, "cannot use " + play.string() + ": Not a directory");
    EXPECT_EQ(read(play), "mine");

    fs::remove_all(root / "data");
    write(root / "data", "a file as the data directory");
    EXPECT_FALSE(make(message));
    EXPECT_EQ(message, "cannot make the directory " + (root / "data").string() + ": Not a directory");
    EXPECT_EQ(read(root / "data"), "a file as the data directory");
}

TEST_F(PlayDirectory, AWorldThatCannotBeCopiedWholeLeavesNothingBehind) {
    struct Case {
        const char* what;
        void (*spoil)(const fs::path& world);
    };
    const Case cases[] = {
        {"a link among the world files", [](const fs::path& w) { fs::create_symlink("/etc/passwd", w / "LINK.MRV"); }},
        {"a directory among the world files", [](const fs::path& w) { fs::create_directory(w / "NESTED.MRV"); }},
        {"a pipe among the world files",
         [](const fs::path& w) { ASSERT_EQ(::mkfifo((w / "PIPE.MRV").c_str(), 0600), 0); }},
        {"no world files",
         [](const fs::path& w) {
             for (const char* name : {"BEASTS.MRV", "folk.mrv", "TOWN.MRV"}) fs::remove(w / name);
         }},
        {"no installed world", [](const fs::path& w) { fs::remove_all(w); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        c.spoil(world);
        std::string message;
        EXPECT_FALSE(make(message));
        EXPECT_FALSE(message.empty());
        EXPECT_FALSE(fs::exists(play));
        if (fs::exists(play.parent_path())) {
            EXPECT_TRUE(entries(play.parent_path()).empty());
        }
    }
}

TEST_F(PlayDirectory, AFailedCopyNamesWhatFailed) {
    fs::create_symlink("/etc/passwd", world / "LINK.MRV");
    std::string message;
    EXPECT_FALSE(make(message));
    EXPECT_EQ(message, "cannot read " + (world / "LINK.MRV").string() + ": Too many levels of symbolic links");

    fs::remove(world / "LINK.MRV");
    fs::remove_all(world / "BEASTS.MRV");
    fs::remove_all(world / "folk.mrv");
    fs::remove_all(world / "TOWN.MRV");
    EXPECT_FALSE(make(message));
    EXPECT_EQ(message, "no world files (*.MRV) in the installed world " + world.string());
}

TEST(BundledPlayPath, XdgDataHomeWhenAbsoluteElseTheHomeDirectory) {
    const passwd* entry = ::getpwuid(::getuid());
    ASSERT_NE(entry, nullptr);
    const std::string from_database =
        fs::path(entry->pw_dir).lexically_normal().string() + "/.local/share/morvel/velthara";
    struct Case {
        const char* xdg_data_home;
        const char* home;
        std::string expected;
    };
    const Case cases[] = {
        {"/srv/data", "/home/tarn", "/srv/data/morvel/velthara"},
        {"/srv/data/", "/home/tarn", "/srv/data/morvel/velthara"},
        {"/srv//data/./x/..", nullptr, "/srv/data/morvel/velthara"},
        {nullptr, "/home/tarn", "/home/tarn/.local/share/morvel/velthara"},
        {"", "/home/tarn/", "/home/tarn/.local/share/morvel/velthara"},
        // A relative XDG_DATA_HOME is not used, as the XDG base directories say: it would
        // point wherever the game happens to be started.
        {"data", "/home/tarn", "/home/tarn/.local/share/morvel/velthara"},
        {"../../x", "/home/tarn", "/home/tarn/.local/share/morvel/velthara"},
        {nullptr, "relative", from_database},
        {nullptr, "", from_database},
        {nullptr, nullptr, from_database},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(bundled_play_path(c.xdg_data_home, c.home), c.expected)
            << (c.xdg_data_home ? c.xdg_data_home : "(unset)") << " " << (c.home ? c.home : "(unset)");
    }
}

TEST(InstalledWorldPath, IsBesideTheRunningProgram) {
    const fs::path program = fs::read_symlink("/proc/self/exe");
    EXPECT_EQ(installed_world_path(), (program.parent_path().parent_path() / "share" / "morvel" / "world").string());
}

}  // namespace
}  // namespace morvel
