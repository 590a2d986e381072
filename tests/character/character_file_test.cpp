// Character files: saving under a safe name, the listing, loading, and the files that are refused.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "character/character.h"
#include "console/console.h"
#include "support/fake_host.h"
#include "support/sample_character.h"
#include "support/scratch_directory.h"

namespace morvel {
namespace {

namespace fs = std::filesystem;
using testing::entries;
using testing::file_bytes;
using testing::record_bytes;
using testing::write_file;

// Each sample gets the same option, so a test picks just the name and then sets the fields it
// wants to tell apart.
Character sample(const char* name) { return testing::sample_character(name, OPTION_LONG_DESCRIPTIONS); }

// Tests call save_character directly and go through load() for the menu. Relative names such as
// TARN.CHR and "." refer to the scratch directory, so nothing persists from one test to the next.
class CharacterFiles : public ::testing::Test {
protected:
    testing::ScratchDirectory directory;
    testing::FakeHost host;

    void SetUp() override { testing::set_up_game_screen(host); }
    // A successful load keeps its lock until unlock_character. Releasing it here also covers a
    // test that an ASSERT ended early, and TearDown runs before the directory member is destroyed.
    void TearDown() override { unlock_character(); }

    // Runs the listing and answers it with the given reply.
    int load(Character& c, const std::string& reply) {
        // The screen is set up afresh for every load, so the text, rows and colours a test checks
        // belong to this one listing. Clearing the tones does the same for the tone count.
        testing::set_up_game_screen(host);
        host.tones.clear();
        host.type(reply);
        int result = load_character(c);
        // An empty key queue shows that the whole reply was read, its newline included; a key left
        // over would answer the next prompt.
        EXPECT_TRUE(host.keys.empty());
        return result;
    }
};

TEST_F(CharacterFiles, SavingWritesTheRecordUnderTheCapitalisedName) {
    Character tarn = sample("Tarn");
    ASSERT_EQ(save_character(tarn), 0);
    // Comparing the whole directory, not just looking for TARN.CHR, also shows that a save without
    // a load leaves neither a temporary file nor a lock file.
    EXPECT_EQ(entries("."), std::vector<std::string>{"TARN.CHR"});
    EXPECT_EQ(file_bytes("TARN.CHR"), record_bytes(tarn));

    tarn.gold = 1234;  // a second save replaces the first
    ASSERT_EQ(save_character(tarn), 0);
    EXPECT_EQ(entries("."), std::vector<std::string>{"TARN.CHR"});
    EXPECT_EQ(file_bytes("TARN.CHR"), record_bytes(tarn));
}

TEST_F(CharacterFiles, LoadingListsTheFilesAndReadsTheChosenOne) {
    Character ann = sample("Ann");
    ann.race = 1;
    Character tarn = sample("Tarn");
    ASSERT_EQ(save_character(ann), 0);
    ASSERT_EQ(save_character(tarn), 0);

    Character loaded;
    // The reply is the number shown in the list, counted from 1, so 2 picks TARN.CHR.
    ASSERT_EQ(load(loaded, "2\n"), 0);
    EXPECT_EQ(record_bytes(loaded), record_bytes(tarn));
    EXPECT_EQ(testing::window_text(),
              "\n"
              "EXISTING CHARACTERS:\n"
              " 1: ANN.CHR\n"
              " 2: TARN.CHR\n"
              "\n"
              "Enter Number: 2\n"
              "\n"
              "LOADiNG... TARN.CHR");
    // Rows and columns count from 1 and the text opens with a blank row. That puts the heading on
    // row 2, the first file on row 3, the prompt on row 6 and the loading line on row 8. The file
    // row is sampled at column 2 because its column 1 is a space.
    EXPECT_EQ(screen.cells[2][1].attr, 12);
    EXPECT_EQ(screen.cells[3][2].attr, 10);
    EXPECT_EQ(screen.cells[6][1].attr, 14);
    EXPECT_EQ(screen.cells[8][1].attr, 15);
    EXPECT_EQ(text_window.row, 9);
    // Three tones mark a load that succeeded; the tests of refused loads expect none.
    EXPECT_EQ(host.tones.size(), 3u);

    // This loads into the same object without unlocking first: the lock held for Tarn must not
    // stop Ann, and the comparison shows that no byte of Tarn remains.
    ASSERT_EQ(load(loaded, "1\n"), 0);
    EXPECT_EQ(record_bytes(loaded), record_bytes(ann));
}

TEST_F(CharacterFiles, ANumberOutsideTheListReturnsWithoutAMessage) {
    ASSERT_EQ(save_character(sample("Tarn")), 0);
    // With one file listed, 1 is the only valid answer. The replies try both neighbours, a
    // negative number, letters, an empty line and a number far beyond the list.
    for (const char* reply : {"0\n", "2\n", "-1\n", "abc\n", "\n", "99999\n"}) {
        SCOPED_TRACE(reply);
        Character c = sample("Kept");
        EXPECT_EQ(load(c, reply), -1);
        EXPECT_EQ(std::string(c.name), "Kept");
        std::string text = testing::window_text();
        EXPECT_EQ(text.find("LOADiNG"), std::string::npos);
        // rfind with position 0 can match only at the start, so this asks whether the last line
        // begins with the prompt, meaning nothing was printed after it.
        EXPECT_EQ(text.substr(text.rfind('\n') + 1).rfind("Enter Number:", 0), 0u);
        EXPECT_TRUE(host.tones.empty());
    }
}

TEST_F(CharacterFiles, NoFilesIsSaidInLightRed) {
    Character c;
    // Called directly because no reply is needed: with nothing to list, load_character returns
    // before it prompts.
    EXPECT_EQ(load_character(c), -1);
    EXPECT_EQ(testing::window_text(), "\nNo Existing Characters Found.");
    EXPECT_EQ(screen.cells[2][1].attr, 12);
    // The message stands on row 2 and the cursor ends on row 4, which leaves one blank row below
    // the message.
    EXPECT_EQ(text_window.row, 4);
}

TEST_F(CharacterFiles, AFileNameOnDiskIsListedButTheStoredNameIsKept) {
    write_file("hero.chr", record_bytes(sample("Tarn")));
    write_file("wanderer-of-the-moor.chr", record_bytes(sample("Wanda")));
    Character c;
    ASSERT_EQ(load(c, "1\n"), 0);
    EXPECT_NE(testing::window_text().find(" 1: hero.chr\n 2: wanderer-of-the-moor.chr\n"), std::string::npos);
    EXPECT_EQ(std::string(c.name), "Tarn");
    // A save goes by the name in the record, not by the file it was loaded from. Tarn came from
    // hero.chr, yet this makes a new TARN.CHR and leaves hero.chr in place.
    ASSERT_EQ(save_character(c), 0);
    unlock_character();  // the game is over
    // Capitals sort before small letters, so TARN.CHR becomes entry 1 and the wanderer moves from
    // 2 to 3, the number the next load types.
    EXPECT_EQ(entries("."), (std::vector<std::string>{"TARN.CHR", "hero.chr", "wanderer-of-the-moor.chr"}));

    // A name longer than the old short form is shown whole, in the list and while loading.
    ASSERT_EQ(load(c, "3\n"), 0);
    EXPECT_NE(testing::window_text().find("LOADiNG... wanderer-of-the-moor.chr"), std::string::npos);
    EXPECT_EQ(std::string(c.name), "Wanda");
}

TEST_F(CharacterFiles, HostileNamesAreSavedInsideTheDirectoryAndListed) {
    const char* names[] = {"../evil", "/etc/pw", "..", ".", "a/b", "*?", "CON", "-x"};
    for (const char* name : names) ASSERT_EQ(save_character(sample(name)), 0) << name;
    // Eight saves make seven files because ".." and "*?" both turn into "__"; the later save
    // replaces the earlier one.
    EXPECT_EQ(entries("."), (std::vector<std::string>{"-X.CHR", "A_B.CHR", "CON.CHR", "_.CHR", "_ETC_PW.CHR", "__.CHR",
                                                      "___EVIL.CHR"}));
    EXPECT_EQ(entries(directory.outside()), std::vector<std::string>{"inside"});

    Character c;
    ASSERT_EQ(load(c, "5\n"), 0);
    std::string text = testing::window_text();
    for (const char* listed : {" 1: ", " 2: ", " 3: ", " 4: ", " 5: ", " 6: ", " 7: "}) {
        EXPECT_NE(text.find(listed), std::string::npos) << listed;
    }
    EXPECT_EQ(text.find(" 8: "), std::string::npos);
    // The stored name survives a round trip even where the file name had to change it.
    std::string loaded_file = text.substr(text.find("LOADiNG... ") + 11);
    // The file name is read from the screen, so the check holds for whichever file entry 5 is. The
    // 11 skips the length of "LOADiNG... ", and the name runs to the end of the text.
    EXPECT_EQ(file_bytes(loaded_file), record_bytes(c));
}

TEST_F(CharacterFiles, FilesOfAnotherLengthOrOutOfRangeAreRefused) {
    std::vector<uint8_t> good = record_bytes(sample("Tarn"));
    struct BadFile {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    // The last four entries start as good records and are damaged below by their position in this
    // list, so a new entry belongs at the end or the indexes must move with it.
    std::vector<BadFile> bad = {
        {"empty", {}},   {"short", std::vector<uint8_t>(good.begin(), good.end() - 1)},
        {"long", good},  {"race", good},
        {"order", good}, {"rank", good},
        {"map", good},
    };
    bad[2].bytes.push_back(0);
    // Each changed byte is one past the highest allowed value: race at offset 9 and order at 10
    // end at 5, rank at 17 ends at 4, and map at 103 ends at 1.
    bad[3].bytes[9] = 6;
    bad[4].bytes[10] = 6;
    bad[5].bytes[17] = 5;
    bad[6].bytes[103] = 2;
    for (const BadFile& file : bad) {
        SCOPED_TRACE(file.what);
        fs::remove("TARN.CHR");
        write_file("TARN.CHR", file.bytes);
        Character kept = sample("Kept");
        kept.gold = 777;
        Character c = kept;
        EXPECT_EQ(load(c, "1\n"), -1);
        // Comparing the whole record, not just the name, catches a load that fills part of the
        // character before it refuses the file.
        EXPECT_EQ(record_bytes(c), record_bytes(kept));
        EXPECT_TRUE(host.tones.empty());
    }
    fs::remove("TARN.CHR");
    fs::create_directory("TARN.CHR");  // a directory that looks like a character file
    Character c = sample("Kept");
    EXPECT_EQ(load(c, "1\n"), -1);
    EXPECT_EQ(std::string(c.name), "Kept");
}

TEST_F(CharacterFiles, AFailedSaveLeavesTheOldFileWhole) {
    Character tarn = sample("Tarn");
    ASSERT_EQ(save_character(tarn), 0);
    std::vector<uint8_t> old = file_bytes("TARN.CHR");

    // Whatever stands at a temporary-looking name is neither used nor in the way.
    fs::create_directory("TARN.CHR.tmp");
    tarn.gold = 1;
    EXPECT_EQ(save_character(tarn), 0);
    EXPECT_EQ(file_bytes("TARN.CHR"), record_bytes(tarn));
    EXPECT_TRUE(fs::is_directory("TARN.CHR.tmp"));
    fs::remove("TARN.CHR.tmp");

    fs::remove("TARN.CHR");
    fs::create_directory("TARN.CHR");  // the file cannot be replaced
    // The entry inside keeps the directory from being removed as an empty one, so the save has no
    // way to put its file there.
    fs::create_directory("TARN.CHR/keep");
    EXPECT_EQ(save_character(tarn), -1);
    EXPECT_TRUE(fs::is_directory("TARN.CHR"));
    EXPECT_EQ(entries("."), std::vector<std::string>{"TARN.CHR"});  // no temporary file is left behind
}

TEST_F(CharacterFiles, ASaveKeepsThePermissionBitsOfTheFileItReplaces) {
    Character tarn = sample("Tarn");
    // 0664 is the telling case: under a mask such as 022 a newly made file loses the group's write
    // bit, so the old bits have to be carried over on purpose.
    for (mode_t mode : {0600, 0640, 0664, 0444}) {
        SCOPED_TRACE(mode);
        ASSERT_EQ(save_character(tarn), 0);
        ASSERT_EQ(chmod("TARN.CHR", mode), 0);
        // A different amount each round, 0600 being 384, makes the byte comparison prove that this
        // save took place and not an earlier one.
        tarn.gold = mode;
        // Root may write a read-only file, so only an ordinary user sees the refusal; run as root,
        // 0444 goes through the same checks as the other modes.
        if (mode == 0444 && geteuid() != 0) {
            EXPECT_EQ(save_character(tarn), -1);  // a file its owner may not write is kept
            chmod("TARN.CHR", 0644);
            continue;
        }
        ASSERT_EQ(save_character(tarn), 0);
        struct stat status {};
        ASSERT_EQ(stat("TARN.CHR", &status), 0);
        // st_mode also holds the file type; the mask 07777 leaves just the permission bits.
        EXPECT_EQ(status.st_mode & 07777, mode);
        EXPECT_EQ(file_bytes("TARN.CHR"), record_bytes(tarn));
        chmod("TARN.CHR", 0644);
    }
    // A new file gets the ordinary bits of the process's mask.
    fs::remove("TARN.CHR");
    // Fixing the mask makes the result independent of the user's own setting: 0666 without the
    // bits of 022 is 0644.
    mode_t mask = umask(022);
    ASSERT_EQ(save_character(tarn), 0);
    umask(mask);
    struct stat status {};
    ASSERT_EQ(stat("TARN.CHR", &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0644u);
}

TEST_F(CharacterFiles, ASaveNeverWritesThroughALink) {
    const fs::path decoy = directory.outside() / "decoy";
    fs::create_directory(decoy);
    write_file(decoy / "victim", {'k', 'e', 'e', 'p'});
    // Links planted where a save might write: the old temporary name and the character file.
    fs::create_symlink(decoy / "victim", "TARN.CHR.tmp");
    fs::create_symlink(decoy / "victim", "TARN.CHR");
    // This target does not exist, so a save that opened the link for creation would make a file
    // named "made", which the listing of decoy would show.
    fs::create_symlink(decoy / "made", "TARN.CHR.new");
    Character tarn = sample("Tarn");
    ASSERT_EQ(save_character(tarn), 0);
    EXPECT_EQ(file_bytes(decoy / "victim"), (std::vector<uint8_t>{'k', 'e', 'e', 'p'}));
    EXPECT_EQ(entries(decoy), std::vector<std::string>{"victim"});
    // The link itself is replaced by a plain file, and its target keeps its bytes.
    EXPECT_FALSE(fs::is_symlink("TARN.CHR"));
    EXPECT_EQ(file_bytes("TARN.CHR"), record_bytes(tarn));
    EXPECT_EQ(entries("."), (std::vector<std::string>{"TARN.CHR", "TARN.CHR.new", "TARN.CHR.tmp"}));
}

TEST_F(CharacterFiles, AFileOfTheCharactersNameInAnotherCaseIsReplacedUnderItsOwnName) {
    write_file("tarn.chr", record_bytes(sample("Tarn")));
    Character c;
    ASSERT_EQ(load(c, "1\n"), 0);
    c.gold = 4321;
    ASSERT_EQ(save_character(c), 0);
    // The save finds tarn.chr by ignoring case and writes there, so no second TARN.CHR appears.
    // The lock taken by the load is still held, and its name is in capitals although the file's is
    // not.
    EXPECT_EQ(entries("."), (std::vector<std::string>{".TARN.CHR.lock", "tarn.chr"}));
    EXPECT_EQ(file_bytes("tarn.chr"), record_bytes(c));
    EXPECT_EQ(character_file_on_disk("TARN"), "tarn.chr");
    // An empty string means that no file matches the name in any case.
    EXPECT_EQ(character_file_on_disk("Ann"), "");
    unlock_character();
    EXPECT_EQ(entries("."), std::vector<std::string>{"tarn.chr"});
}

TEST_F(CharacterFiles, ARefusedFileIsToldInOneLightRedLineAndLeftAsItWas) {
    std::vector<uint8_t> good = record_bytes(sample("Tarn"));
    std::vector<uint8_t> race = good;
    race[9] = 6;
    struct Case {
        const char* what;
        std::function<void()> make;
        const char* reason;
    };
    const std::vector<Case> cases = {
        {"short", [&] { write_file("TARN.CHR", std::vector<uint8_t>(good.begin(), good.begin() + 20)); },
         "it holds 20 bytes, not 108."},
        {"long", [&] { write_file("TARN.CHR", std::vector<uint8_t>(200, 1)); }, "it holds more than 108 bytes."},
        {"race", [&] { write_file("TARN.CHR", race); }, "its race, order, rank or map is unknown."},
        {"directory", [] { fs::create_directory("TARN.CHR"); }, "it is not a plain file."},
        {"fifo", [] { ASSERT_EQ(mkfifo("TARN.CHR", 0644), 0); }, "it is not a plain file."},
        {"dangling link", [] { fs::create_symlink("nowhere", "TARN.CHR"); }, "it is a link."},
        {"link to a character",
         [&] {
             // The target is a valid record, so the link alone can be the reason for refusing it.
             write_file(directory.outside() / "TARN.CHR", good);
             fs::create_symlink(directory.outside() / "TARN.CHR", "TARN.CHR");
         },
         "it is a link."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // remove_all copes with whatever the previous case left, be it file, directory, fifo or
        // link, and accepts a missing name. It removes a link without touching its target.
        fs::remove_all("TARN.CHR");
        c.make();
        // Only plain files are read here, since reading a fifo with no writer would wait forever.
        // is_regular_file follows links, so for the link to a character this holds the target's
        // bytes.
        std::vector<uint8_t> before = fs::is_regular_file("TARN.CHR") ? file_bytes("TARN.CHR") : std::vector<uint8_t>{};
        Character kept = sample("Kept");
        EXPECT_EQ(load(kept, "1\n"), -1);
        EXPECT_EQ(std::string(kept.name), "Kept");
        const std::string text = testing::window_text();
        const std::string line = std::string("Not a character this game can load: ") + c.reason;
        const size_t at = text.find("LOADiNG... TARN.CHR\n" + line);
        ASSERT_NE(at, std::string::npos) << text;
        // The cursor has moved to the row after the message, so the message is one row up.
        EXPECT_EQ(screen.cells[text_window.row - 1][1].attr, 12);
        // The longest reason, the one about race, order, rank or map, has 40 characters; with the
        // 36 of the lead it makes exactly 76. A longer wording fails here.
        EXPECT_LE(line.size(), 76u);
        if (!before.empty()) {
            EXPECT_EQ(file_bytes("TARN.CHR"), before);
        }
        // A refused load must leave no lock file behind either.
        EXPECT_EQ(entries("."), std::vector<std::string>{"TARN.CHR"});
    }
}

TEST_F(CharacterFiles, ACharacterInPlayElsewhereIsNotLoaded) {
    write_file("TARN.CHR", record_bytes(sample("Tarn")));
    // Another game holds Tarn: its lock, taken on a file description of its own.
    int other = open(".TARN.CHR.lock", O_RDWR | O_CREAT, 0644);
    ASSERT_GE(other, 0);
    // flock belongs to the open file description, so a second open conflicts even within one
    // process, which lets this test act as both games. LOCK_NB fails at once instead of waiting.
    ASSERT_EQ(flock(other, LOCK_EX | LOCK_NB), 0);
    Character c = sample("Kept");
    EXPECT_EQ(load(c, "1\n"), -1);
    EXPECT_EQ(std::string(c.name), "Kept");
    EXPECT_NE(testing::window_text().find(
                  "LOADiNG... TARN.CHR\nA character of that file name is in play in another game."),
              std::string::npos)
        << testing::window_text();
    EXPECT_TRUE(host.tones.empty());
    close(other);  // that game has ended
    // Closing the descriptor drops the lock without deleting any file. What counts is whether the
    // lock is held, so a lock file left by a game that ended must not block this load.
    ASSERT_EQ(load(c, "1\n"), 0);
    EXPECT_EQ(std::string(c.name), "Tarn");
    // While this game plays, another may not take it.
    int again = open(".TARN.CHR.lock", O_RDWR);
    // Opened without O_CREAT, so this succeeds only if the load left its lock file in place.
    ASSERT_GE(again, 0);
    EXPECT_NE(flock(again, LOCK_EX | LOCK_NB), 0);
    close(again);
    unlock_character();
    // unlock_character removes the lock file as well as releasing the lock.
    EXPECT_EQ(entries("."), std::vector<std::string>{"TARN.CHR"});
}

}  // namespace
}  // namespace morvel
