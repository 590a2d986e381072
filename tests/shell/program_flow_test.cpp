// The program flow on the test host: a save that fails is told, and a request to end the
// program during a game saves the character before the banner.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "console/console.h"
#include "morvel_version.h"
#include "shell/shell.h"
#include "support/fake_host.h"
#include "support/scratch_directory.h"
#include "world/world.h"

namespace morvel {
namespace {

namespace fs = std::filesystem;

const std::string BANNER = "Morvel v" MORVEL_VERSION "\xE1 Made by the Morvel team";
const std::string WORLD = "@A 1 { #1 { *S \"at the gate\" } #2 { *S \"A gate.\" } }\n@!\n";
const std::string NEW_DWARF_FIGHTER = "\n1Tarn\n4\n1\n";  // the loader's key, then the dialogue
// The same where TARN.CHR is taken and the player agrees to replace it.
const std::string NEW_DWARF_FIGHTER_REPLACING = "\n1Tarn\ny4\n1\n";

// A host on which the program is asked to end as soon as it waits with no key left.
class EndingHost : public testing::FakeHost {
public:
    bool wait_for_key(int) override { return !keys.empty(); }
    bool quit_requested() override { return keys.empty(); }
};

class ProgramFlow : public ::testing::Test {
protected:
    testing::ScratchDirectory directory;

    void SetUp() override { testing::write_file("WORLD.MRV", std::vector<uint8_t>(WORLD.begin(), WORLD.end())); }
    void TearDown() override { reset_world(); }

    // Runs the program until it ends; what it ended with.
    std::string run(testing::FakeHost& host, const std::string& keys) {
        install_host(&host);
        host.type(keys);
        try {
            run_program();
        } catch (const testing::ProgramLeft& left) {
            return left.what();
        }
        return "returned";
    }
};

bool screen_is_blank() {
    for (const auto& row : screen.cells)
        for (const Cell& cell : row)
            if (cell.ch != ' ' || cell.attr != 0x07) return false;
    return true;
}

TEST_F(ProgramFlow, AFailedSaveIsToldBeforeTheTitleComesBack) {
    fs::create_directory("TARN.CHR");  // the character file cannot be written
    testing::FakeHost host;
    EXPECT_EQ(run(host, NEW_DWARF_FIGHTER_REPLACING + "x\nn"), "out of keys");
    std::string text = testing::window_text();
    size_t told = text.find(">x\nThe character could not be saved!\n");
    ASSERT_NE(told, std::string::npos) << text;
    EXPECT_NE(text.find("Enter Selection:", told), std::string::npos);
    EXPECT_TRUE(fs::is_directory("TARN.CHR"));
}

TEST_F(ProgramFlow, AFailedSaveSaysWhereAndMayBeTriedAgain) {
    fs::create_directory("TARN.CHR");
    // The player mends the directory while the question stands, then says yes.
    struct MendingHost : testing::FakeHost {
        uint16_t read_key() override {
            if (keys.size() == 1) fs::remove("TARN.CHR");
            return FakeHost::read_key();
        }
    } mending;
    EXPECT_EQ(run(mending, NEW_DWARF_FIGHTER_REPLACING + "x\ny"), "out of keys");
    std::string text = testing::window_text();
    const std::string where = "It would be written to " + (fs::current_path() / "TARN.CHR").string();
    size_t told = text.find(">x\nThe character could not be saved!\n" + where.substr(0, 60));
    ASSERT_NE(told, std::string::npos) << text;
    size_t asked = text.find("Try again (Y/N)? Y\nThe character has been saved.\n", told);
    EXPECT_NE(asked, std::string::npos) << text;
    EXPECT_NE(text.find("Enter Selection:", asked), std::string::npos);
    EXPECT_EQ(testing::file_bytes("TARN.CHR").size(), static_cast<size_t>(CHARACTER_SIZE));
}

TEST_F(ProgramFlow, AnEndDuringAGameSavesTheCharacterFirst) {
    EndingHost host;
    EXPECT_EQ(run(host, NEW_DWARF_FIGHTER), BANNER);
    EXPECT_TRUE(screen_is_blank());
    std::vector<uint8_t> saved = testing::file_bytes("TARN.CHR");
    ASSERT_EQ(saved.size(), static_cast<size_t>(CHARACTER_SIZE));
    Character tarn;
    character_from_bytes(saved.data(), tarn);
    EXPECT_EQ(std::string(tarn.name), "Tarn");
    EXPECT_EQ(tarn.race, 3);
    EXPECT_EQ(tarn.health_max, 39);
    EXPECT_EQ(tarn.gold, 500u);
}

TEST_F(ProgramFlow, AnEndDuringAGameTellsWhenTheSaveFailed) {
    fs::create_directory("TARN.CHR");
    EndingHost host;
    EXPECT_EQ(run(host, NEW_DWARF_FIGHTER_REPLACING), BANNER + "\nThe character could not be saved.");
    EXPECT_TRUE(screen_is_blank());
}

TEST_F(ProgramFlow, AnEndOutsideAGameSavesNothing) {
    EndingHost host;
    EXPECT_EQ(run(host, "\n"), BANNER);
    EXPECT_TRUE(screen_is_blank());
    EXPECT_EQ(testing::entries("."), std::vector<std::string>{"WORLD.MRV"});

    // A game that has ended is no longer saved when the end comes in the title menu.
    EndingHost again;
    fs::create_directory("TARN.CHR");
    EXPECT_EQ(run(again, NEW_DWARF_FIGHTER_REPLACING + "x\nn"), BANNER);
    EXPECT_TRUE(fs::is_directory("TARN.CHR"));
}

// A host on which the program is asked to end once fewer than `left` keys are queued, or once
// it has paused `ticks` times after a scroll since the last key was taken.
class LateEndingHost : public testing::FakeHost {
public:
    size_t left = 0;
    int ticks = 1 << 30;
    int ticks_at_key = 0;
    uint16_t read_key() override {
        ticks_at_key = ticks_waited;
        return FakeHost::read_key();
    }
    bool quit_requested() override { return keys.size() < left || ticks_waited - ticks_at_key >= ticks; }
};

TEST_F(ProgramFlow, AnEndIsActedOnWithKeysStillQueued) {
    LateEndingHost host;
    std::string stray;
    for (int i = 0; i < 100; ++i) stray += "look\n";
    host.left = stray.size();
    EXPECT_EQ(run(host, NEW_DWARF_FIGHTER + stray), BANNER);
    EXPECT_GE(host.keys.size(), stray.size() - 8) << "the queued keys were played first";
    EXPECT_EQ(testing::file_bytes("TARN.CHR").size(), static_cast<size_t>(CHARACTER_SIZE));
}

TEST_F(ProgramFlow, AnEndIsActedOnDuringALongScroll) {
    std::string world = "@A 1 { #1 { *S \"at the gate\" } #2 { *S \"";
    for (int i = 0; i < 300; ++i) world += "A long wall of stone.\n";
    world += "\" } }\n@!\n";
    testing::write_file("WORLD.MRV", std::vector<uint8_t>(world.begin(), world.end()));
    LateEndingHost host;
    host.ticks = 10;
    EXPECT_EQ(run(host, NEW_DWARF_FIGHTER), BANNER);
    EXPECT_LE(host.ticks_waited - host.ticks_at_key, 11) << "the scroll ran on after the request to end";
    EXPECT_EQ(testing::file_bytes("TARN.CHR").size(), static_cast<size_t>(CHARACTER_SIZE));
}

}  // namespace
}  // namespace morvel
