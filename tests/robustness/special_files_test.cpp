// Files that are not what their names say, planted in a scratch play directory: FIFOs, links
// to devices and out of the directory, directories, and a read that fails half way. The game
// never hangs on them, never writes through a link, and never takes a failed read for an end.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "character/character.h"
#include "console/console.h"
#include "robustness/child_process.h"
#include "robustness/game.h"
#include "support/fake_host.h"
#include "support/scratch_directory.h"
#include "world/world.h"

namespace morvel {
namespace {

namespace fs = std::filesystem;
using robustness::record_bytes;
using testing::entries;
using testing::file_bytes;

constexpr unsigned HANG_SECONDS = 5;

// Runs body in a child that is killed when it takes longer than a hang would.
std::string without_hanging(const std::function<std::string()>& body) {
    return robustness::run_in_child([&]() -> std::string {
        alarm(HANG_SECONDS);
        return body();
    });
}

// Every entry under a directory with its bytes, to see that nothing there changed.
std::string tree_state(const fs::path& root) {
    std::ostringstream out;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        out << entry.path().lexically_relative(root).string();
        if (entry.is_regular_file()) {
            const std::vector<uint8_t> bytes = file_bytes(entry.path());
            uint32_t sum = 2166136261u;
            for (uint8_t b : bytes) sum = (sum ^ b) * 16777619u;
            out << " " << bytes.size() << " " << sum;
        }
        out << "\n";
    }
    return out.str();
}

TEST(SpecialFiles, AWorldFileThatIsNoPlainFileCannotBeOpened) {
    struct Planted {
        const char* what;
        std::function<void()> make;
    };
    const std::vector<Planted> planted = {
        {"fifo", [] { ASSERT_EQ(mkfifo("X.MRV", 0644), 0); }},
        {"link to /dev/zero", [] { fs::create_symlink("/dev/zero", "X.MRV"); }},
        {"directory", [] { fs::create_directory("X.MRV"); }},
    };
    for (const Planted& p : planted) {
        SCOPED_TRACE(p.what);
        testing::ScratchDirectory directory;
        p.make();
        const std::string report = without_hanging([]() -> std::string {
            WorldDiagnostic where;
            const int code = parse_world_file("X.MRV", &where);
            return code == WORLD_CANNOT_OPEN ? "" : "the loader said " + std::to_string(code);
        });
        EXPECT_EQ(report, "");
        reset_world();
        // The game's own loader stops with the message, and so ends.
        const std::string game = without_hanging([]() -> std::string {
            testing::FakeHost host;
            install_host(&host);
            host.type("\n");
            try {
                load_world();
            } catch (const testing::ProgramLeft& left) {
                return left.what() == std::string("CaNNoT oPeN") ? "" : std::string("left with ") + left.what();
            }
            return "the world loaded";
        });
        EXPECT_EQ(game, "");
    }
}

TEST(SpecialFiles, AReadThatFailsHalfWayIsNotTheEndOfTheWorldFile) {
    if (!robustness::can_trace_children()) GTEST_SKIP() << "this process may not trace its children";
    testing::ScratchDirectory directory;
    testing::FakeHost host;
    install_host(&host);
    // A world that is whole after its first block, so that an end there would load cleanly; the
    // rest, past the reader's first buffer, is a long comment.
    {
        std::ofstream out("BIG.MRV", std::ios::binary);
        out << "@A 1 { #1 { *S \"a room\" } }\n@{ " << std::string(200000, 'x') << " }\n@!\n";
    }
    ASSERT_EQ(allocate_maps(), 0);
    ASSERT_EQ(parse_world_file("BIG.MRV"), WORLD_OK);
    reset_world();
    ASSERT_EQ(allocate_maps(), 0);
    bool failed_later_read = false;
    for (int n = 1; n <= 4; ++n) {
        SCOPED_TRACE("read " + std::to_string(n) + " fails");
        const robustness::FailedCall failed =
            robustness::run_with_failing_read([] { return parse_world_file("BIG.MRV") == WORLD_CANNOT_OPEN ? 0 : 1; },
                                              n, EIO);
        if (!failed.made && n == 1) GTEST_SKIP() << "system calls cannot be changed here";
        if (!failed.made) break;
        ASSERT_TRUE(failed.ended);
        EXPECT_EQ(failed.status, 0) << "a failed read was taken for the end of the file";
        if (n > 1) failed_later_read = true;
    }
    EXPECT_TRUE(failed_later_read);
    reset_world();
}

TEST(SpecialFiles, ACharacterFileThatIsNoPlainFileIsRefusedWithoutHanging) {
    for (const char* what : {"fifo", "link to /dev/zero", "directory"}) {
        SCOPED_TRACE(what);
        testing::ScratchDirectory directory;
        robustness::copy_shell_world();
        const std::string kind = what;
        if (kind == "fifo") {
            ASSERT_EQ(mkfifo("TARN.CHR", 0644), 0);
        }
        if (kind == "link to /dev/zero") fs::create_symlink("/dev/zero", "TARN.CHR");
        if (kind == "directory") fs::create_directory("TARN.CHR");
        // A link is refused as a link, without a look at what it leads to.
        const std::string reason = kind == "link to /dev/zero" ? "it is a link." : "it is not a plain file.";
        const std::string report = without_hanging([&]() -> std::string {
            testing::FakeHost host;
            robustness::play(host, "\n21\n");
            const std::string text = testing::window_text();
            const size_t told = text.find("LOADiNG... TARN.CHR\nNot a character this game can load: " + reason);
            if (told == std::string::npos) return "not refused:\n" + text;
            if (text.find("Enter Selection:", told) == std::string::npos) return "no title afterwards";
            return "";
        });
        EXPECT_EQ(report, "");
    }
}

TEST(SpecialFiles, LinksPlantedInThePlayDirectoryChangeNothingOutsideIt) {
    testing::ScratchDirectory directory;
    const fs::path decoy = directory.outside() / "decoy";
    fs::create_directory(decoy);
    testing::write_file(decoy / "precious", {'o', 'l', 'd'});
    testing::write_file(decoy / "TARN.CHR", record_bytes(robustness::sample_character("Tarn")));
    robustness::copy_shell_world();
    testing::write_file("TARN.CHR", record_bytes(robustness::sample_character("Tarn")));
    // Links at the names a save has used or might use, and a FIFO where a writer would block.
    fs::create_symlink(decoy / "precious", "TARN.CHR.tmp");
    fs::create_symlink(decoy / "made", "TARN.CHR.new");
    fs::create_symlink(decoy / "lock", ".TARN.CHR.lock.tmp");
    ASSERT_EQ(mkfifo("TARN.CHR.fifo", 0644), 0);
    const std::string before = tree_state(decoy);

    const std::string report = without_hanging([]() -> std::string {
        testing::FakeHost host;
        const std::string ended = robustness::play(host, robustness::LOAD_FIRST_AND_LEAVE);
        if (ended != "out of keys") return "ended with " + ended;
        if (testing::window_text().find("could not be saved") != std::string::npos) return "the save failed";
        return "";
    });
    EXPECT_EQ(report, "");
    EXPECT_EQ(tree_state(decoy), before);
    EXPECT_FALSE(fs::is_symlink("TARN.CHR"));
    Character saved;
    const std::vector<uint8_t> bytes = file_bytes("TARN.CHR");
    ASSERT_EQ(bytes.size(), static_cast<size_t>(CHARACTER_SIZE));
    character_from_bytes(bytes.data(), saved);
    EXPECT_EQ(std::string(saved.name), "Tarn");
    EXPECT_EQ(saved.options, OPTION_LONG_DESCRIPTIONS);
    EXPECT_EQ(entries("."), (std::vector<std::string>{".TARN.CHR.lock.tmp", "SHELL.MRV", "TARN.CHR", "TARN.CHR.fifo",
                                                      "TARN.CHR.new", "TARN.CHR.tmp"}));
    EXPECT_EQ(entries(directory.outside()), (std::vector<std::string>{"decoy", "inside"}));

    // The character file itself a link out of the directory: not read, so not played nor saved
    // over; the link and what it leads to stay as they were.
    fs::remove("TARN.CHR");
    fs::create_symlink(decoy / "TARN.CHR", "TARN.CHR");
    const std::string linked = without_hanging([]() -> std::string {
        testing::FakeHost host;
        robustness::play(host, "\n21\n");
        const std::string text = testing::window_text();
        return text.find("LOADiNG... TARN.CHR\nNot a character this game can load: it is a link.") != std::string::npos
                   ? ""
                   : "the link was not refused:\n" + text;
    });
    EXPECT_EQ(linked, "");
    EXPECT_EQ(tree_state(decoy), before);
    EXPECT_TRUE(fs::is_symlink("TARN.CHR"));
}

}  // namespace
}  // namespace morvel
