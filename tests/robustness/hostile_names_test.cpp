// Hostile character names through a whole game: a hand-made character file holding the name is
// loaded, played and saved; the save lands inside the current directory under the mapped name,
// the listing finds it, it loads again with the stored name, and nothing outside is touched.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "character/character.h"
#include "console/console.h"
#include "robustness/game.h"
#include "support/fake_host.h"
#include "support/scratch_directory.h"

namespace morvel {
namespace {

namespace fs = std::filesystem;
using robustness::record_bytes;
using testing::entries;
using testing::file_bytes;

struct HostileName {
    std::string stored;  // the record's name bytes, at most eight
    const char* file;    // the file the game saves it under
};

const HostileName HOSTILE_NAMES[] = {
    {"../x", "___X.CHR"},
    {"/tmp/x", "_TMP_X.CHR"},
    {".", "_.CHR"},
    {"..", "__.CHR"},
    {"a b", "A_B.CHR"},
    {"CON", "CON.CHR"},
    {std::string(8, '\xFF'), "________.CHR"},
    {"", "_.CHR"},
};

// The state of a path outside the game's directory, to see that nothing changed it.
std::string outside_state(const fs::path& path) {
    std::error_code error;
    if (!fs::exists(path, error)) return "absent";
    return "present, " + std::to_string(fs::last_write_time(path, error).time_since_epoch().count());
}

TEST(HostileNames, AreSavedInsideTheDirectoryUnderTheMappedNameAndFoundAgain) {
    const std::string tmp_x_before = outside_state("/tmp/x");
    for (const HostileName& name : HOSTILE_NAMES) {
        SCOPED_TRACE("stored name \"" + name.stored + "\"");
        testing::ScratchDirectory directory;
        robustness::copy_shell_world();
        Character hostile = robustness::sample_character("");
        name.stored.copy(hostile.name, 8);
        testing::write_file("HAND.CHR", record_bytes(hostile));

        // Loaded from the hand-made file, played, and saved at the game's end.
        testing::FakeHost host;
        ASSERT_EQ(robustness::play(host, robustness::LOAD_FIRST_AND_LEAVE), "out of keys");
        EXPECT_EQ(testing::window_text().find("could not be saved"), std::string::npos);
        hostile.options = OPTION_LONG_DESCRIPTIONS;
        std::vector<std::string> expected = {"HAND.CHR", name.file, "SHELL.MRV"};
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(entries("."), expected);
        EXPECT_EQ(file_bytes(name.file), record_bytes(hostile));
        EXPECT_EQ(entries(directory.outside()), std::vector<std::string>{"inside"});

        // The listing shows the saved file; choosing it brings back the stored name.
        const std::vector<std::string> listed = robustness::listed_characters();
        const auto place = std::find(listed.begin(), listed.end(), name.file);
        ASSERT_NE(place, listed.end());
        testing::FakeHost again;
        testing::set_up_game_screen(again);
        again.type(std::to_string(place - listed.begin() + 1) + "\n");
        Character loaded;
        ASSERT_EQ(load_character(loaded), 0);
        EXPECT_NE(testing::window_text().find("LOADiNG... " + std::string(name.file)), std::string::npos);
        EXPECT_EQ(record_bytes(loaded), record_bytes(hostile));
    }
    EXPECT_EQ(outside_state("/tmp/x"), tmp_x_before);
}

}  // namespace
}  // namespace morvel
