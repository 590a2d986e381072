// Faults while a character is saved: the process killed at each step of the save, a write cut
// short at each byte, a read-only directory and a full disk. The character file is always the
// old one or the new one, whole; a save that fails at a game's end is told to the player.
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "character/character.h"
#include "console/console.h"
#include "robustness/child_process.h"
#include "robustness/game.h"
#include "support/fake_host.h"
#include "support/scratch_directory.h"

namespace morvel {
namespace {

using robustness::record_bytes;
using testing::entries;
using testing::file_bytes;

constexpr uid_t NOBODY = 65534;

// The save's temporary files: every entry beside TARN.CHR.
std::vector<std::string> temporaries() {
    std::vector<std::string> found;
    for (const std::string& name : entries(".")) {
        if (name.rfind("TARN.CHR.", 0) == 0) found.push_back(name);
    }
    return found;
}

void remove_temporaries() {
    for (const std::string& name : temporaries()) std::remove(name.c_str());
}

// The bytes of the one temporary file a killed save left, or nothing.
std::vector<uint8_t> temporary_bytes() {
    std::vector<std::string> found = temporaries();
    return found.size() == 1 ? file_bytes(found[0]) : std::vector<uint8_t>{};
}

class SaveFaults : public ::testing::Test {
protected:
    testing::ScratchDirectory directory;
    testing::FakeHost host;
    const Character old_tarn = with_gold(100);
    const Character new_tarn = with_gold(200);

    void SetUp() override { testing::set_up_game_screen(host); }

    static Character with_gold(uint32_t gold) {
        Character c = robustness::sample_character("Tarn");
        c.gold = gold;
        return c;
    }
};

// Said when these tests cannot run: they stop or fail the save's system calls in a child they trace.
constexpr const char* NO_TRACING =
    "SKIPPED: this process may not trace its children with ptrace (a container without "
    "CAP_SYS_PTRACE, a seccomp filter, or kernel.yama.ptrace_scope 3), so no system call of a save can be "
    "stopped or made to fail here";

TEST_F(SaveFaults, AProcessKilledAtAnyStepLeavesTheOldFileOrTheNewOneWhole) {
    if (!robustness::can_trace_children()) GTEST_SKIP() << NO_TRACING;
    const std::vector<uint8_t> old_bytes = record_bytes(old_tarn);
    const std::vector<uint8_t> new_bytes = record_bytes(new_tarn);
    bool killed_between_writing_and_renaming = false;
    int calls = 0;
    for (int n = 1; n < 200; ++n) {
        SCOPED_TRACE("killed at system call " + std::to_string(n));
        remove_temporaries();
        ASSERT_EQ(save_character(old_tarn), 0);
        const bool killed = robustness::run_killed_at_system_call([&] { save_character(new_tarn); }, n);
        const std::vector<uint8_t> now = file_bytes("TARN.CHR");
        EXPECT_TRUE(now == old_bytes || now == new_bytes);
        EXPECT_EQ(robustness::listed_characters(), std::vector<std::string>{"TARN.CHR"});
        if (now == old_bytes && temporary_bytes() == new_bytes) killed_between_writing_and_renaming = true;
        if (!killed) {
            EXPECT_EQ(now, new_bytes);
            calls = n - 1;
            break;
        }
    }
    EXPECT_GE(calls, 4) << "create, write, flush to disk and rename";
    std::printf("the save makes %d system calls; killed before each, it left a whole file\n", calls);
    EXPECT_TRUE(killed_between_writing_and_renaming);

    // What a crash left behind does not stand in the way of the next save, nor is it listed.
    testing::write_file("TARN.CHR.tmp", {1, 2, 3});
    ASSERT_EQ(save_character(new_tarn), 0);
    EXPECT_EQ(file_bytes("TARN.CHR"), new_bytes);
    EXPECT_EQ(robustness::listed_characters(), std::vector<std::string>{"TARN.CHR"});
    remove_temporaries();
    EXPECT_EQ(entries("."), std::vector<std::string>{"TARN.CHR"});
}

TEST_F(SaveFaults, AFileCallThatFailsAnywhereLeavesTheOldFileOrTheNewOneWhole) {
    if (!robustness::can_trace_children()) GTEST_SKIP() << NO_TRACING;
    const std::vector<uint8_t> old_bytes = record_bytes(old_tarn);
    const std::vector<uint8_t> new_bytes = record_bytes(new_tarn);
    std::set<long> refusing;  // the calls whose failure fails the save
    int calls = 0;
    for (int n = 1; n < 100; ++n) {
        SCOPED_TRACE("file call " + std::to_string(n) + " fails");
        ASSERT_EQ(save_character(old_tarn), 0);
        const robustness::FailedCall failed =
            robustness::run_with_failing_file_call([&] { return save_character(new_tarn) == 0 ? 0 : 1; }, n, EIO);
        ASSERT_TRUE(failed.ended) << "the saving process died";
        if (!failed.made && n == 1 && failed.status != 0)
            GTEST_SKIP() << "SKIPPED: a traced system call could not be made to fail on this machine, so no file "
                            "call of a save can fail here";
        const std::vector<uint8_t> now = file_bytes("TARN.CHR");
        EXPECT_EQ(entries("."), std::vector<std::string>{"TARN.CHR"});
        if (!failed.made) {
            EXPECT_EQ(failed.status, 0);
            EXPECT_EQ(now, new_bytes);
            calls = n - 1;
            break;
        }
        if (failed.status == 1) {
            refusing.insert(failed.number);
            EXPECT_EQ(now, old_bytes) << "a failed save changed the file (call " << failed.number << ")";
        } else {
            EXPECT_EQ(failed.status, 0);
            EXPECT_EQ(now, new_bytes) << "a save that said it worked did not (call " << failed.number << ")";
        }
    }
    EXPECT_TRUE(refusing.count(SYS_openat) + refusing.count(SYS_open) == 1);
    for (long call : {SYS_write, SYS_fsync, SYS_close, SYS_rename}) EXPECT_EQ(refusing.count(call), 1u) << call;
    std::printf("the save makes %d file calls; failing each, %zu of them fail the save\n", calls, refusing.size());
}

TEST_F(SaveFaults, AWriteCutShortAtAnyByteLeavesTheOldFileWhole) {
    ASSERT_EQ(save_character(old_tarn), 0);
    for (rlim_t limit = 0; limit <= CHARACTER_SIZE; ++limit) {
        SCOPED_TRACE("files limited to " + std::to_string(limit) + " bytes");
        const bool room = limit == CHARACTER_SIZE;
        const std::string report = robustness::run_in_child([&]() -> std::string {
            signal(SIGXFSZ, SIG_IGN);
            const rlimit size_limit{limit, limit};
            if (setrlimit(RLIMIT_FSIZE, &size_limit) != 0) return "no file-size limit";
            const int result = save_character(new_tarn);
            return result == (room ? 0 : -1) ? "" : "the save returned " + std::to_string(result);
        });
        EXPECT_EQ(report, "");
        EXPECT_EQ(file_bytes("TARN.CHR"), record_bytes(room ? new_tarn : old_tarn));
        EXPECT_EQ(entries("."), std::vector<std::string>{"TARN.CHR"});
    }
}

// Plays a game with the old Tarn in the current directory after `fault` has been set up in a
// child process (it returns "" or why it cannot be made), and checks there that the save failed
// on screen and left the old file whole. Returns the child's report; "skip: ..." for no fault.
std::string play_under_fault(const Character& old_tarn, const std::function<std::string()>& fault) {
    return robustness::run_in_child([&]() -> std::string {
        std::string why = fault();
        if (!why.empty()) return "skip: " + why;
        // A lock file left by an earlier game, where none can be removed, stays.
        const bool lock_left = access(".TARN.CHR.lock", F_OK) == 0;
        testing::FakeHost host;
        const std::string ended = robustness::play(host, robustness::LOAD_FIRST_AND_LEAVE_NO_RETRY);
        if (ended != "out of keys") return "the program ended with: " + ended;
        const std::string text = testing::window_text();
        const size_t told = text.find(">x\nThe character could not be saved!\n");
        if (told == std::string::npos) return "the failed save was not told:\n" + text;
        if (text.find("Enter Selection:", told) == std::string::npos) return "the title did not come back:\n" + text;
        if (text.find("Room descriptions will now be long.") == std::string::npos) return "the game was not played";
        if (file_bytes("TARN.CHR") != record_bytes(old_tarn)) return "the old character file changed";
        std::vector<std::string> left = entries(".");
        if (lock_left) std::erase(left, ".TARN.CHR.lock");
        if (left != std::vector<std::string>{"SHELL.MRV", "TARN.CHR"} &&
            left != std::vector<std::string>{"FILLER", "SHELL.MRV", "TARN.CHR"})
            return "a temporary file was left";
        return "";
    });
}

// The world and the old character, in the current directory.
void set_up_game(const Character& old_tarn) {
    robustness::copy_shell_world();
    testing::write_file("TARN.CHR", record_bytes(old_tarn));
}

// Makes the current directory read-only for the player: the superuser writes anywhere, so as
// root it is handed to nobody, whom the child then becomes.
void make_directory_read_only() {
    ASSERT_EQ(chmod(".", 0555), 0);
    if (geteuid() == 0) {
        ASSERT_EQ(chown(".", NOBODY, NOBODY), 0);
    }
}

std::string become_player_of_read_only_directory(bool superuser) {
    if (superuser && (setgid(NOBODY) != 0 || setuid(NOBODY) != 0)) return "cannot become nobody";
    if (access(".", W_OK) == 0) return "the directory is still writable";
    return "";
}

TEST_F(SaveFaults, AReadOnlyDirectoryKeepsTheOldFileAndTellsThePlayer) {
    set_up_game(old_tarn);
    const bool superuser = geteuid() == 0;
    // With no lock file, none can be made: the character is not played at all.
    make_directory_read_only();
    const std::string refused = robustness::run_in_child([&]() -> std::string {
        const std::string why = become_player_of_read_only_directory(superuser);
        if (!why.empty()) return why;
        testing::FakeHost game;
        robustness::play(game, "\n21\n");
        const std::string text = testing::window_text();
        const size_t told =
            text.find("LOADiNG... TARN.CHR\nThe character cannot be locked: .TARN.CHR.lock may not be opened.\n");
        if (told == std::string::npos) return "not refused:\n" + text;
        if (text.find("Enter Selection:", told) == std::string::npos) return "the title did not come back:\n" + text;
        return "";
    });
    EXPECT_EQ(refused, "");
    EXPECT_EQ(file_bytes("TARN.CHR"), record_bytes(old_tarn));

    // A lock file an earlier game left can be locked: the game is played and its save fails.
    chmod(".", 0755);
    testing::write_file(".TARN.CHR.lock", {});
    make_directory_read_only();
    const std::string report =
        play_under_fault(old_tarn, [&] { return become_player_of_read_only_directory(superuser); });
    chmod(".", 0755);
    EXPECT_EQ(report, "");
    EXPECT_EQ(file_bytes("TARN.CHR"), record_bytes(old_tarn));
}

TEST_F(SaveFaults, AFullDiskKeepsTheOldFileAndTellsThePlayer) {
    const std::string report = play_under_fault(old_tarn, [&]() -> std::string {
        // A small disk of its own, seen by this child alone.
        if (unshare(CLONE_NEWNS) != 0) return std::string("no mount namespace: ") + std::strerror(errno);
        if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return "mounts cannot be made private";
        if (mkdir("disk", 0755) != 0 || mount("morvel-full", "disk", "tmpfs", 0, "size=64k") != 0) {
            return std::string("no tmpfs: ") + std::strerror(errno);
        }
        if (chdir("disk") != 0) return "cannot enter the disk";
        set_up_game(old_tarn);
        std::FILE* filler = std::fopen("FILLER", "wb");
        if (filler == nullptr) return "no filler";
        std::setvbuf(filler, nullptr, _IONBF, 0);
        const char block[512] = {};
        while (std::fwrite(block, 1, sizeof block, filler) == sizeof block) {
        }
        const bool full = errno == ENOSPC;
        std::fclose(filler);
        return full ? "" : "the disk did not fill";
    });
    if (report.rfind("skip: ", 0) == 0) GTEST_SKIP() << report;
    EXPECT_EQ(report, "");
}

TEST_F(SaveFaults, AWriteCutShortAtAGamesEndKeepsTheOldFileAndTellsThePlayer) {
    set_up_game(old_tarn);
    const std::string report = play_under_fault(old_tarn, []() -> std::string {
        signal(SIGXFSZ, SIG_IGN);
        const rlimit size_limit{50, 50};
        return setrlimit(RLIMIT_FSIZE, &size_limit) == 0 ? "" : "no file-size limit";
    });
    EXPECT_EQ(report, "");
    EXPECT_EQ(file_bytes("TARN.CHR"), record_bytes(old_tarn));
}

TEST_F(SaveFaults, AFileItsUserMayNotWriteIsNotReplacedAndThePlayerIsTold) {
    set_up_game(old_tarn);
    // A directory the user may write, and a character file the user has made read-only.
    const bool superuser = geteuid() == 0;
    ASSERT_EQ(chmod("TARN.CHR", 0444), 0);
    if (superuser) {
        ASSERT_EQ(chown(".", NOBODY, NOBODY), 0);
        ASSERT_EQ(chown("TARN.CHR", NOBODY, NOBODY), 0);
    }
    const std::string report = play_under_fault(old_tarn, [&]() -> std::string {
        if (superuser && (setgid(NOBODY) != 0 || setuid(NOBODY) != 0)) return "cannot become nobody";
        if (access(".", W_OK) != 0) return "the directory is not writable";
        if (access("TARN.CHR", W_OK) == 0) return "the file is still writable";
        return "";
    });
    EXPECT_EQ(report, "");
    struct stat status {};
    ASSERT_EQ(stat("TARN.CHR", &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0444u);
    EXPECT_EQ(file_bytes("TARN.CHR"), record_bytes(old_tarn));
}

}  // namespace
}  // namespace morvel
