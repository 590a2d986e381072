// What saves killed half way leave behind, on the build's disk and on tmpfs: the next start of
// the game removes its own temporary files once their process is gone and they are a minute old,
// and nothing else: not those of a game still running, not another machine's, not the tools'.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "character/character.h"
#include "files/files.h"
#include "install/install.h"
#include "robustness/child_process.h"
#include "robustness/each_file_system.h"
#include "robustness/game.h"
#include "support/scratch_directory.h"

namespace morvel {
namespace {

namespace fs = std::filesystem;
using robustness::record_bytes;
using testing::entries;
using testing::file_bytes;
using Names = std::vector<std::string>;

constexpr int KILLED_SAVES = 5;
constexpr unsigned long NO_SUCH_PROCESS = 99999996;  // above the largest process number Linux gives

class Leftovers : public robustness::OnEachFileSystem {};

// The save's temporary files beside TARN.CHR.
Names temporaries() {
    Names found;
    for (const std::string& name : entries(".")) {
        if (name.rfind("TARN.CHR.", 0) == 0) found.push_back(name);
    }
    return found;
}

void make_old(const std::string& name) {
    fs::last_write_time(name, fs::file_time_type::clock::now() - std::chrono::minutes(2));
}

TEST_P(Leftovers, SavesKilledHalfWayLeaveNothingAfterTheNextStart) {
    if (!robustness::can_trace_children()) GTEST_SKIP() << "SKIPPED: this process may not trace its children";
    const Character tarn = robustness::sample_character("Tarn");
    testing::write_file("TARN.CHR", record_bytes(tarn));
    // Each save is killed where its temporary file holds the whole new record, before the rename.
    for (int killed = 0; killed < KILLED_SAVES; ++killed) {
        bool left = false;
        for (int n = 1; n < 100 && !left; ++n) {
            const Names before = temporaries();
            ASSERT_TRUE(robustness::run_killed_at_system_call([&] { save_character(tarn); }, n));
            for (const std::string& name : temporaries()) {
                if (std::find(before.begin(), before.end(), name) != before.end()) continue;
                left = file_bytes(name).size() == CHARACTER_SIZE;
                if (!left) fs::remove(name);  // killed before the record was written: try a later call
            }
        }
    }
    const Names killed = temporaries();
    ASSERT_EQ(killed.size(), static_cast<size_t>(KILLED_SAVES));

    // Beside them: what a start must leave as it is.
    const Names others = {
        temporary_name("TARN.CHR", this_process(), 99, 1),                     // a game still running
        "TARN.CHR." + std::to_string(NO_SUCH_PROCESS) + "-1-2-elsewhere.tmp",  // another machine's
        ".TARN.CHR.aB3dE9",                                                    // a tool's temporary file
        ".velthara-map.svg.Xy12Zz",
    };
    for (const std::string& name : others) testing::write_file(name, {1});
    for (const std::string& name : killed) make_old(name);
    for (const std::string& name : others) make_old(name);
    // One killed a moment ago is not yet taken for a leftover.
    const std::string recent = temporary_name("TARN.CHR", NO_SUCH_PROCESS, 1, 1);
    testing::write_file(recent, {1});

    ASSERT_TRUE(prepare_world("morvel", false));
    Names expected = others;
    expected.insert(expected.end(), {recent, "SHELL.MRV", "TARN.CHR"});
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(entries("."), expected);
    EXPECT_EQ(file_bytes("TARN.CHR"), record_bytes(tarn));
}

INSTANTIATE_TEST_SUITE_P(FileSystems, Leftovers, ::testing::ValuesIn(testing::FILE_SYSTEM_KINDS));

}  // namespace
}  // namespace morvel
