// Every prefix of every bundled world file, byte by byte, loaded by the game's loader: it loads
// or ends with one of the game's messages. Every prefix of a character file is refused but the
// whole one, and leaves the record in memory as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "character/character.h"
#include "console/console.h"
#include "robustness/game.h"
#include "support/fake_host.h"
#include "support/scratch_directory.h"
#include "world/world.h"

#ifndef MORVEL_WORLD_DIR
#error "MORVEL_WORLD_DIR names the bundled world"
#endif

namespace morvel {
namespace {

namespace fs = std::filesystem;
using robustness::record_bytes;
using testing::file_bytes;

// Gathers the parameters of the suite below, one test for each file. The extension is compared in
// upper case through a copy, so "a.mrv" and "A.MRV" both count while the name keeps its own case
// for opening. Directory order is unspecified; sorting keeps the tests in the same order from run
// to run.
std::vector<std::string> bundled_world_files() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(MORVEL_WORLD_DIR)) {
        std::string name = entry.path().filename().string();
        std::string extension = entry.path().extension().string();
        std::transform(extension.begin(), extension.end(), extension.begin(), ::toupper);
        if (extension == ".MRV") names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// The codes run downwards from WORLD_OK to WORLD_UNKNOWN_COMMAND, hence the decrement. A code
// without a text gives null and is passed over, and the match must be exact. A new code below the
// last one has to move the loop's end.
bool is_game_message(const std::string& message) {
    for (int code = WORLD_OK; code >= WORLD_UNKNOWN_COMMAND; --code) {
        const char* text = world_error_message(code);
        if (text != nullptr && message == text) return true;
    }
    return false;
}

class WorldFilePrefixes : public ::testing::TestWithParam<std::string> {};

TEST_P(WorldFilePrefixes, LoadOrEndWithOneOfTheGamesMessages) {
    const std::vector<uint8_t> whole = file_bytes(fs::path(MORVEL_WORLD_DIR) / GetParam());
    ASSERT_FALSE(whole.empty());
    testing::ScratchDirectory directory;
    std::map<std::string, int> outcomes;
    // Both ends count: a file of 3 bytes is tried at lengths 0, 1, 2 and 3, so the last pass is
    // the whole file and there are size + 1 passes.
    for (size_t length = 0; length <= whole.size(); ++length) {
        testing::write_file(GetParam(), std::vector<uint8_t>(whole.begin(), whole.begin() + static_cast<long>(length)));
        // A new host for each prefix, so the keys and text checked below come from this load
        // alone.
        testing::FakeHost host;
        install_host(&host);
        host.type("\n");
        std::string outcome = "loaded";
        try {
            load_world();
        } catch (const testing::ProgramLeft& left) {
            outcome = left.what();
        }
        // Needed after either outcome, or the next prefix would be loaded over what this one left.
        reset_world();
        if (outcome != "loaded") {
            EXPECT_TRUE(is_game_message(outcome)) << "the first " << length << " bytes end with \"" << outcome << "\"";
        } else {
            // A load that succeeds has used up the one key and printed the 14-character prompt
            // last. The size is tested first because size() - 14 would wrap round on shorter text.
            EXPECT_TRUE(host.keys.empty() && host.plain.size() >= 14 &&
                        host.plain.compare(host.plain.size() - 14, 14, "Press a key...") == 0)
                << "the first " << length << " bytes";
        }
        ++outcomes[outcome];
    }
    // Looking up "loaded" adds it with a count of 0 if no prefix loaded, so the summary shows it
    // even then.
    EXPECT_EQ(outcomes["loaded"] > 0, true) << "the whole file loads at least";
    std::string summary;
    for (const auto& [outcome, count] : outcomes) summary += " " + std::to_string(count) + " \"" + outcome + "\"";
    std::printf("%s: %zu prefixes:%s\n", GetParam().c_str(), whole.size() + 1, summary.c_str());
}

// GoogleTest allows only letters, digits and underscores here: "SHELL.MRV" becomes "SHELL_MRV".
// Files whose names map to the same text would clash.
std::string test_name(const ::testing::TestParamInfo<std::string>& info) {
    std::string name;
    for (char c : info.param) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Bundled, WorldFilePrefixes, ::testing::ValuesIn(bundled_world_files()), test_name);

TEST(CharacterFilePrefixes, AreRefusedButTheWholeFileAndLeaveTheRecordAsItWas) {
    testing::ScratchDirectory directory;
    testing::FakeHost host;
    Character tarn = robustness::sample_character("Tarn");
    ASSERT_EQ(save_character(tarn), 0);
    std::vector<uint8_t> whole = file_bytes("TARN.CHR");
    whole.push_back(0);  // and one byte too many
    const Character kept = robustness::sample_character("Kept");
    for (size_t length = 0; length <= whole.size(); ++length) {
        SCOPED_TRACE("the first " + std::to_string(length) + " bytes");
        testing::write_file("TARN.CHR", std::vector<uint8_t>(whole.begin(), whole.begin() + static_cast<long>(length)));
        testing::set_up_game_screen(host);
        // The host serves every pass, so tones of an earlier load must not count against this one.
        host.tones.clear();
        host.type("1\n");
        // Starts as a different character, so that even a partly copied record would show after a
        // refusal.
        Character loaded = kept;
        const int result = load_character(loaded);
        EXPECT_TRUE(host.keys.empty());
        if (length == CHARACTER_SIZE) {
            EXPECT_EQ(result, 0);
            EXPECT_EQ(record_bytes(loaded), record_bytes(tarn));
        } else {
            EXPECT_EQ(result, -1);
            EXPECT_EQ(record_bytes(loaded), record_bytes(kept));
            EXPECT_TRUE(host.tones.empty());
        }
    }
}

}  // namespace
}  // namespace morvel
