// The lock of a character in play, on the build's disk and on tmpfs: a second game never plays a
// character one game is playing, never plays it unlocked (a planted lock file, a file system that
// keeps no locks), never plays a record read before the lock, and a quit during the making of a
// new character leaves no lock behind.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "character/character.h"
#include "console/console.h"
#include "robustness/child_process.h"
#include "robustness/each_file_system.h"
#include "robustness/game.h"
#include "support/fake_host.h"
#include "support/scratch_directory.h"

namespace morvel {
namespace {

namespace fs = std::filesystem;
using robustness::record_bytes;
using testing::entries;
using testing::file_bytes;
using Names = std::vector<std::string>;

constexpr const char* LOAD_TARN = "\n21\n";
constexpr const char* NEW_TARN = "\n1tarn\n";
// What the screen shows just before a refusal, for the two ways to a character.
constexpr const char* LOADING = "LOADiNG... TARN.CHR\n";
constexpr const char* NAMED = "Enter Name (8 letters): tarn\n\n";

constexpr const char* NO_TRACING =
    "SKIPPED: this process may not trace its children with ptrace, so no lock call can "
    "be stopped or made to fail here";

// Whether the window shows `line` right after `before`, in light red, with the title menu after it.
std::string told(const std::string& before, const std::string& line) {
    const std::string text = testing::window_text();
    const size_t at = text.find(before + line);
    if (at == std::string::npos) return "not told \"" + line + "\":\n" + text;
    if (text.find("Enter Selection:", at) == std::string::npos) return "the title did not come back:\n" + text;
    for (int row = 1; row <= 23; ++row) {
        if (testing::window_line(row) == line.substr(0, line.size() - 1) && screen.cells[row][1].attr != LIGHT_RED)
            return "not in light red";
    }
    return "";
}

// Plays the keys in a child process; "" when it told the line after `before`, else what it showed.
std::string refusal_in_child(const std::string& keys, const std::string& before, const std::string& line) {
    return robustness::run_in_child([&]() -> std::string {
        testing::FakeHost host;
        const std::string ended = robustness::play(host, keys);
        if (ended != "out of keys") return "the program ended with: " + ended;
        return told(before, line);
    });
}

class CharacterLock : public robustness::OnEachFileSystem {
protected:
    const Character old_tarn = with_gold(100);
    const Character new_tarn = with_gold(200);

    void SetUp() override {
        OnEachFileSystem::SetUp();
        if (IsSkipped()) return;
        testing::write_file("TARN.CHR", record_bytes(old_tarn));
    }
    void TearDown() override {
        unlock_character();
        OnEachFileSystem::TearDown();
    }

    static Character with_gold(uint32_t gold) {
        Character c = robustness::sample_character("Tarn");
        c.gold = gold;
        return c;
    }
};

TEST_P(CharacterLock, APlantedLockFileKeepsTheCharacterOutOfPlay) {
    const fs::path outside = directory->outside();
    testing::write_file(outside / "victim", {'k', 'e', 'e', 'p'});
    struct Planted {
        const char* what;
        std::function<void()> plant;
        const char* line;
    };
    const char* const LINK = "The character cannot be locked: .TARN.CHR.lock is a link.\n";
    const char* const NOT_PLAIN = "The character cannot be locked: .TARN.CHR.lock is not a plain file.\n";
    const std::vector<Planted> planted = {
        {"link to a file outside", [&] { fs::create_symlink(outside / "victim", ".TARN.CHR.lock"); }, LINK},
        {"link to nothing outside", [&] { fs::create_symlink(outside / "made", ".TARN.CHR.lock"); }, LINK},
        {"link to /dev/null", [] { fs::create_symlink("/dev/null", ".TARN.CHR.lock"); }, LINK},
        {"directory", [] { fs::create_directory(".TARN.CHR.lock"); }, NOT_PLAIN},
        {"FIFO", [] { ASSERT_EQ(mkfifo(".TARN.CHR.lock", 0644), 0); }, NOT_PLAIN},
    };
    for (const Planted& p : planted) {
        for (const auto& [keys, before] : {std::pair{LOAD_TARN, LOADING}, std::pair{NEW_TARN, NAMED}}) {
            SCOPED_TRACE(std::string(p.what) + (keys == LOAD_TARN ? ", loading" : ", a new character"));
            p.plant();
            const fs::file_status status = fs::symlink_status(".TARN.CHR.lock");
            EXPECT_EQ(refusal_in_child(keys, before, p.line), "");
            EXPECT_EQ(fs::symlink_status(".TARN.CHR.lock").type(), status.type());
            fs::remove(".TARN.CHR.lock");
        }
    }
    EXPECT_EQ(entries(outside), (Names{"inside", "victim"}));
    EXPECT_EQ(file_bytes(outside / "victim"), (std::vector<uint8_t>{'k', 'e', 'e', 'p'}));
    EXPECT_EQ(file_bytes("TARN.CHR"), record_bytes(old_tarn));
    EXPECT_EQ(entries("."), (Names{"SHELL.MRV", "TARN.CHR"}));
}

TEST_P(CharacterLock, AFileSystemWithoutLocksKeepsTheCharacterOutOfPlay) {
    if (!robustness::can_trace_children()) GTEST_SKIP() << NO_TRACING;
    for (int error : {ENOLCK, EOPNOTSUPP}) {
        for (const auto& [keys, before] : {std::pair{LOAD_TARN, LOADING}, std::pair{NEW_TARN, NAMED}}) {
            SCOPED_TRACE(std::string(error == ENOLCK ? "ENOLCK" : "EOPNOTSUPP") +
                         (keys == LOAD_TARN ? ", loading" : ", a new character"));
            std::string shown;
            const robustness::FailedCall failed = robustness::run_with_failing_lock(
                [&] {
                    testing::FakeHost host;
                    robustness::play(host, keys);
                    return told(before, "The character cannot be locked: this file system keeps no locks.\n").empty()
                               ? 0
                               : 1;
                },
                1, error);
            if (!failed.made) GTEST_SKIP() << "SKIPPED: a traced lock call could not be made to fail on this machine";
            EXPECT_TRUE(failed.ended);
            EXPECT_EQ(failed.status, 0) << "the character was played without its lock";
            EXPECT_EQ(entries("."), (Names{"SHELL.MRV", "TARN.CHR"}));
        }
    }
}

TEST_P(CharacterLock, TwoGamesOfOneCharacterAtOnce) {
    // One game plays Tarn; a second game may neither load him nor make a new character of his
    // file name.
    robustness::GameInPlay first(new_tarn);
    ASSERT_TRUE(first.holding());
    for (const auto& [keys, before] : {std::pair{LOAD_TARN, LOADING}, std::pair{NEW_TARN, NAMED}}) {
        SCOPED_TRACE(keys);
        EXPECT_EQ(refusal_in_child(keys, before, IN_PLAY_TEXT), "");
    }
    ASSERT_TRUE(first.end());
    EXPECT_EQ(file_bytes("TARN.CHR"), record_bytes(new_tarn));
    EXPECT_EQ(entries("."), (Names{"SHELL.MRV", "TARN.CHR"}));
    // Once that game is over, the character may be played again.
    const std::string report = robustness::run_in_child([&]() -> std::string {
        testing::FakeHost again;
        robustness::play(again, LOAD_TARN);
        return testing::window_text().find("You're at") != std::string::npos ? "" : "not loaded";
    });
    EXPECT_EQ(report, "");
}

TEST_P(CharacterLock, ARecordReadBeforeTheLockIsNeverPlayed) {
    if (!robustness::can_trace_children()) GTEST_SKIP() << NO_TRACING;
    // A second game asks for Tarn while the first plays him; the first ends, saving, just as
    // the second reaches for the lock. The second then plays what the first saved.
    std::optional<robustness::GameInPlay> first;
    first.emplace(new_tarn);
    ASSERT_TRUE(first->holding());
    const robustness::FailedCall second = robustness::run_paused_at_lock(
        [&] {
            testing::FakeHost host;
            testing::set_up_game_screen(host);
            host.type("1\n");
            Character loaded;
            if (load_character(loaded) != 0) return 2;
            return record_bytes(loaded) == record_bytes(new_tarn) ? 0 : 1;
        },
        1, [&] { EXPECT_TRUE(first->end()); });
    ASSERT_TRUE(second.made) << "the second game never reached for the lock";
    EXPECT_TRUE(second.ended);
    EXPECT_EQ(second.status, 0) << (second.status == 1 ? "the old record was played" : "the character was not loaded");
    EXPECT_EQ(file_bytes("TARN.CHR"), record_bytes(new_tarn));
}

TEST_P(CharacterLock, AQuitWhileANewCharacterIsMadeLeavesNoLockBehind) {
    // The program is asked to end (Ctrl-C, a hang-up) as soon as it waits for a key that does not
    // come; the window as it stood then is kept.
    class EndingHost : public testing::FakeHost {
    public:
        std::string at_quit;
        bool wait_for_key(int) override {
            if (keys.empty() && at_quit.empty()) at_quit = testing::window_text();
            return !keys.empty();
        }
        bool quit_requested() override { return !at_quit.empty(); }
    };
    // At the race of a new name, and where the name is taken, at "Replace it (Y/N)?".
    for (const auto& [keys, question] :
         {std::pair{"\n1ann\n", "Select race: "}, std::pair{NEW_TARN, "Replace it (Y/N)? "}}) {
        SCOPED_TRACE(keys);
        EndingHost host;
        EXPECT_EQ(robustness::play(host, keys).rfind("Morvel v", 0), 0u) << "the program did not end";
        EXPECT_EQ(host.at_quit.substr(host.at_quit.size() - std::string(question).size() + 1),
                  std::string(question).substr(0, std::string(question).size() - 1));
        EXPECT_EQ(entries("."), (Names{"SHELL.MRV", "TARN.CHR"}));
    }
    EXPECT_EQ(file_bytes("TARN.CHR"), record_bytes(old_tarn));
}

INSTANTIATE_TEST_SUITE_P(FileSystems, CharacterLock, ::testing::ValuesIn(testing::FILE_SYSTEM_KINDS));

}  // namespace
}  // namespace morvel
