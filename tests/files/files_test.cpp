// The file seam's promises, the same on every system: this file is built for POSIX and for
// Windows alike. A lock is held once, a replace leaves the old bytes or the new ones and nothing
// beside them, planted files are refused, a dead process's leftovers go and nothing else does.
#include "files/files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <system_error>
#include <vector>

#include "support/scratch_directory.h"

namespace morvel {
namespace {

namespace fs = std::filesystem;
using testing::entries;
using testing::file_bytes;
using Names = std::vector<std::string>;
using Bytes = std::vector<uint8_t>;

// No process of this number runs: above Linux's largest and beyond what Windows hands out.
constexpr unsigned long NO_PROCESS = 99999996;

// Makes a link where the system lets this user make one; false where it does not (Windows
// without developer mode).
bool make_link(const fs::path& target, const fs::path& link, bool directory = false) {
    // With an error code the calls report failure instead of throwing, so a test can skip itself
    // where links are not allowed. Windows tells links to directories from links to files, hence
    // the two calls.
    std::error_code error;
    if (directory) {
        fs::create_directory_symlink(target, link, error);
    } else {
        fs::create_symlink(target, link, error);
    }
    return !error;
}

void set_age(const fs::path& path, std::chrono::seconds age) {
    // A positive age moves the write time into the past. The time is taken from the file system's
    // own clock, whose epoch may differ from the system clock's. This form throws if the path does
    // not exist.
    fs::last_write_time(path, fs::file_time_type::clock::now() - age);
}

FileResult replace(const std::string& path, const Bytes& bytes) {
    return replace_file(path, bytes.data(), bytes.size());
}

// The second content is shorter than the first, so a leftover tail of the old bytes would be seen.
// The listing shows that no temporary file stays behind.
TEST(ReplaceFile, WritesTheWholeFileAndLeavesNothingBeside) {
    testing::ScratchDirectory directory;
    ASSERT_EQ(replace("TARN.CHR", {1, 2, 3}), FILE_DONE);
    EXPECT_EQ(file_bytes("TARN.CHR"), (Bytes{1, 2, 3}));
    ASSERT_EQ(replace("TARN.CHR", {4, 5}), FILE_DONE);
    EXPECT_EQ(file_bytes("TARN.CHR"), (Bytes{4, 5}));
    EXPECT_EQ(entries("."), Names{"TARN.CHR"});
}

TEST(ReplaceFile, WhatIsNoPlainFileOrMayNotBeWrittenStays) {
    testing::ScratchDirectory directory;
    // The directory has something in it, so the check below also shows that its contents were not
    // cleared away to make room.
    fs::create_directories("TARN.CHR/inside");
    EXPECT_EQ(replace("TARN.CHR", {1}), FILE_NOT_PLAIN);
    EXPECT_TRUE(fs::is_directory("TARN.CHR/inside"));
    EXPECT_EQ(entries("."), Names{"TARN.CHR"});

    testing::write_file("ANN.CHR", {7});
    fs::permissions("ANN.CHR", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    // The superuser may write in spite of the permissions, which would make the refusal below
    // fail. The trial writes the byte the file already holds, so its content is the same whether
    // or not it succeeds. On Windows the trial is not made, and the refusal is required.
    const bool writable_all_the_same = !ON_WINDOWS && replace("ANN.CHR", {7}) == FILE_DONE;  // the superuser
    if (!writable_all_the_same) {
        EXPECT_EQ(replace("ANN.CHR", {8}), FILE_DENIED);
        EXPECT_EQ(file_bytes("ANN.CHR"), Bytes{7});
    }
    // Windows does not delete a read-only file, so the right to write is given back before the
    // scratch directory is cleared. "add" keeps the other permissions as they are.
    fs::permissions("ANN.CHR", fs::perms::owner_write, fs::perm_options::add);
    EXPECT_EQ(entries("."), (Names{"ANN.CHR", "TARN.CHR"}));
}

// The new file takes over the link's name and nothing is written through the link, so the target
// keeps its 'k'.
TEST(ReplaceFile, ALinkIsReplacedAndWhatItLeadsToStays) {
    testing::ScratchDirectory directory;
    testing::write_file(directory.outside() / "victim", {'k'});
    if (!make_link(directory.outside() / "victim", "TARN.CHR")) GTEST_SKIP() << "SKIPPED: no links may be made here";
    ASSERT_EQ(replace("TARN.CHR", {1}), FILE_DONE);
    EXPECT_FALSE(fs::is_symlink("TARN.CHR"));
    EXPECT_EQ(file_bytes("TARN.CHR"), Bytes{1});
    EXPECT_EQ(file_bytes(directory.outside() / "victim"), Bytes{'k'});
}

// Both locks belong to this one process, so a lock that only keeps other processes out, as POSIX
// record locks do, would not pass. Releasing removes the lock file, after which either side can
// take it again.
TEST(Lock, IsHeldOnceAndItsFileGoesWithIt) {
    testing::ScratchDirectory directory;
    FileLock first;
    FileLock second;
    ASSERT_EQ(take_lock(".TARN.CHR.lock", first), FILE_DONE);
    EXPECT_EQ(take_lock(".TARN.CHR.lock", second), FILE_HELD);
    // A refused attempt must leave the lock marked as empty, or releasing it later would act on a
    // handle it never got.
    EXPECT_EQ(second.handle, -1);
    release_lock(first);
    EXPECT_EQ(entries("."), Names{});
    ASSERT_EQ(take_lock(".TARN.CHR.lock", second), FILE_DONE);
    EXPECT_EQ(take_lock(".TARN.CHR.lock", first), FILE_HELD);
    release_lock(second);
    release_lock(second);  // nothing held: nothing happens
    EXPECT_EQ(entries("."), Names{});
}

// Whatever already stands under the lock's name and is no plain file must be refused, and it must
// still be there afterwards.
TEST(Lock, APlantedFileIsRefusedAndLeftAsItWas) {
    testing::ScratchDirectory directory;
    FileLock lock;
    fs::create_directory(".TARN.CHR.lock");
    EXPECT_EQ(take_lock(".TARN.CHR.lock", lock), FILE_NOT_PLAIN);
    EXPECT_TRUE(fs::is_directory(".TARN.CHR.lock"));
    fs::remove(".TARN.CHR.lock");

    // A link is never followed: not to a file, not to nowhere (where the lock would be made).
    testing::write_file(directory.outside() / "victim", {'k'});
    // The first target exists. The second does not, and an ordinary creating open would make it
    // through the link; the listing after the loop shows that "made" never appeared.
    for (const fs::path& target : {directory.outside() / "victim", directory.outside() / "made"}) {
        SCOPED_TRACE(target.string());
        // The skip leaves the whole test, not just this round, so the checks after the loop run
        // only where links can be made.
        if (!make_link(target, ".TARN.CHR.lock")) GTEST_SKIP() << "SKIPPED: no links may be made here";
        EXPECT_EQ(take_lock(".TARN.CHR.lock", lock), FILE_LINK);
        EXPECT_TRUE(fs::is_symlink(".TARN.CHR.lock"));
        fs::remove(".TARN.CHR.lock");
    }
    EXPECT_EQ(entries(directory.outside()), (Names{"inside", "victim"}));
    EXPECT_EQ(file_bytes(directory.outside() / "victim"), Bytes{'k'});
    EXPECT_EQ(lock.handle, -1);
}

// A null return comes with its reason in result. The cases without links are first, so they are
// still checked on a system where the rest is skipped.
TEST(PlainFiles, OnlyAPlainFileIsOpenedAndALinkOnlyWhereAsked) {
    testing::ScratchDirectory directory;
    testing::write_file("WORLD.MRV", {'@'});
    fs::create_directory("DIR.MRV");
    FileResult result = FILE_FAILED;
    std::FILE* file = open_plain_file("WORLD.MRV", REFUSE_LINKS, result);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(std::fgetc(file), '@');
    std::fclose(file);
    // Links are allowed here so that the refusal can only come from its being a directory.
    EXPECT_EQ(open_plain_file("DIR.MRV", FOLLOW_LINKS, result), nullptr);
    EXPECT_EQ(result, FILE_NOT_PLAIN);
    EXPECT_EQ(open_plain_file("NONE.MRV", FOLLOW_LINKS, result), nullptr);
    EXPECT_EQ(result, FILE_MISSING);

    if (!make_link("WORLD.MRV", "LINK.MRV")) GTEST_SKIP() << "SKIPPED: no links may be made here";
    EXPECT_EQ(open_plain_file("LINK.MRV", REFUSE_LINKS, result), nullptr);
    EXPECT_EQ(result, FILE_LINK);
    file = open_plain_file("LINK.MRV", FOLLOW_LINKS, result);
    ASSERT_NE(file, nullptr);
    std::fclose(file);
    EXPECT_EQ(file_kind("LINK.MRV", REFUSE_LINKS), KIND_LINK);
    EXPECT_EQ(file_kind("LINK.MRV", FOLLOW_LINKS), KIND_PLAIN);
}

// Two bytes are read through the stream, then others at fixed offsets, then the rest through the
// stream again. That last read must start at byte 2, even though the stream has to go back to the
// file for more than it had buffered.
TEST(PlainFiles, ReadAtAnOffsetLeavesTheStreamsPlace) {
    testing::ScratchDirectory directory;
    // Larger than any stream's buffer, so that reading on must go back to the file.
    Bytes bytes(100000);
    // The pattern repeats every 251 bytes, which does not fit the usual buffer sizes: byte 4096 is
    // 80, not 0. A read that resumed at the wrong block would therefore show.
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i % 251);
    testing::write_file("WORLD.MRV", bytes);
    FileResult result = FILE_FAILED;
    std::FILE* file = open_plain_file("WORLD.MRV", FOLLOW_LINKS, result);
    ASSERT_NE(file, nullptr);
    Bytes read(2);
    ASSERT_EQ(std::fread(read.data(), 1, read.size(), file), read.size());
    uint8_t at[3] = {};
    EXPECT_EQ(read_at(file, 10, at, 3), 3);
    EXPECT_EQ(Bytes(at, at + 3), Bytes(bytes.begin() + 10, bytes.begin() + 13));
    // 99999 is the last byte, so one of the three asked for is delivered. At 100000, the end
    // itself, the result is 0 and not an error.
    EXPECT_EQ(read_at(file, 99999, at, 3), 1);  // up to the end
    EXPECT_EQ(read_at(file, 100000, at, 3), 0);
    read.resize(bytes.size());
    // Asks for all 100000 bytes and must get 99998, which proves that the first two are not read
    // again.
    EXPECT_EQ(std::fread(read.data(), 1, read.size(), file), bytes.size() - 2);  // on from where it was
    read.resize(bytes.size() - 2);
    EXPECT_EQ(read, Bytes(bytes.begin() + 2, bytes.end()));
    std::fclose(file);
}

TEST(PlainFiles, ANewFileIsNeverMadeOverAnotherNorThroughALink) {
    testing::ScratchDirectory directory;
    FileResult result = FILE_FAILED;
    std::FILE* file = create_new_file("NEW.MRV", result);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(write_bytes(file, "abc", 3), FILE_DONE);
    // Written bytes may wait in the stream's buffer, so a failure can come to light only at the
    // flush; the result of closing matters as much as that of writing.
    EXPECT_EQ(close_flushed(file), FILE_DONE);
    EXPECT_EQ(file_bytes("NEW.MRV"), (Bytes{'a', 'b', 'c'}));
    EXPECT_EQ(create_new_file("NEW.MRV", result), nullptr);
    EXPECT_EQ(result, FILE_EXISTS);
    // The link leads to a file that does not exist. It must still count as taken, or the new file
    // would be made at the far end.
    if (!make_link(directory.outside() / "made", "LINK.MRV")) GTEST_SKIP() << "SKIPPED: no links may be made here";
    EXPECT_EQ(create_new_file("LINK.MRV", result), nullptr);
    EXPECT_FALSE(fs::exists(directory.outside() / "made"));
}

TEST(Directories, ListedWithTheirKindsAndNamesInUtf8) {
    testing::ScratchDirectory directory;
    const std::string zoe = "Zo\xC3\xAB.MRV";  // Zoë
    testing::write_file(utf8_path(zoe), {'z'});
    fs::create_directory("sub");
    std::vector<DirectoryEntry> found;
    ASSERT_TRUE(list_directory(".", found));
    // The order of a directory listing is not fixed, so entries are looked up by name. The size of
    // 2 also shows that "." and ".." are not reported.
    std::map<std::string, DirectoryEntry> by_name;
    for (const DirectoryEntry& entry : found) by_name[entry.name] = entry;
    ASSERT_EQ(by_name.size(), 2u);
    // Has to come before the lookups, because operator[] would quietly add an empty entry for an
    // absent name.
    ASSERT_EQ(by_name.count(zoe), 1u);
    EXPECT_EQ(by_name[zoe].kind, KIND_PLAIN);
    EXPECT_FALSE(by_name[zoe].directory);
    EXPECT_EQ(by_name["sub"].kind, KIND_DIRECTORY);
    EXPECT_TRUE(by_name["sub"].directory);
    const int64_t now =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    // The modified time counts seconds since 1970, like the system clock here. Two minutes of
    // slack allow for coarse file times and a slow run; a wrong epoch or unit would be far
    // outside.
    EXPECT_LE(std::abs(now - by_name[zoe].modified), 120);
    FileResult result = FILE_FAILED;
    // The listed name must work as a path without any change, which ties the encoding of the
    // listing to that of opening.
    std::FILE* file = open_plain_file(zoe, REFUSE_LINKS, result);
    ASSERT_NE(file, nullptr) << file_result_text(result);
    std::fclose(file);
    EXPECT_FALSE(list_directory("missing", found));
}

TEST(Directories, AUniqueOneIsNewAndARenameReplacesNothing) {
    testing::ScratchDirectory directory;
    std::string first;
    std::string second;
    ASSERT_EQ(make_unique_directory(".velthara.", first), FILE_DONE);
    ASSERT_EQ(make_unique_directory(".velthara.", second), FILE_DONE);
    EXPECT_NE(first, second);
    // The name is the prefix followed by six characters.
    EXPECT_EQ(first.size(), std::string(".velthara.").size() + 6);
    testing::write_file(fs::path(second) / "KEEP.MRV", {'k'});
    // The target has a file in it, and the check below shows it is kept. The refused source stays
    // in place too, as the next rename needs it.
    EXPECT_EQ(rename_directory(first, second), FILE_EXISTS);
    EXPECT_EQ(file_bytes(fs::path(second) / "KEEP.MRV"), Bytes{'k'});
    EXPECT_EQ(rename_directory(first, "velthara"), FILE_DONE);
    EXPECT_EQ(file_kind("velthara", FOLLOW_LINKS), KIND_DIRECTORY);
    // An existing directory is as good as a new one, but a plain file of that name is reported as
    // being in the way.
    EXPECT_EQ(make_directory("velthara"), FILE_DONE);  // there already
    testing::write_file("plain", {});
    EXPECT_EQ(make_directory("plain"), FILE_EXISTS);

    // The tree goes, but nothing a link inside it leads to.
    fs::create_directory(directory.outside() / "kept");
    testing::write_file(directory.outside() / "kept" / "x", {'x'});
    // The result is not looked at: where no link can be made, the removal of the tree is still
    // checked.
    make_link(directory.outside() / "kept", fs::path(second) / "link", true);
    remove_tree(second);
    EXPECT_FALSE(fs::exists(second));
    EXPECT_EQ(file_bytes(directory.outside() / "kept" / "x"), Bytes{'x'});
}

// A file goes only if everything fits: the name has the form a save gives it, for the asked
// extension in either case, the machine is this one, the process is gone and the file is old
// enough. Most rows of the kept list miss one of these, so a dropped condition makes a file vanish
// that should stay.
TEST(Leftovers, OnlyOldTemporariesOfGoneProcessesOfThisMachineGo) {
    testing::ScratchDirectory directory;
    const auto plant = [](const std::string& name, std::chrono::seconds age) {
        testing::write_file(utf8_path(name), {1});
        set_age(utf8_path(name), age);
    };
    const std::chrono::seconds old(120);
    const std::string gone = temporary_name("TARN.CHR", NO_PROCESS, 3, 12345);
    const std::string gone_lower = temporary_name("tarn.chr", NO_PROCESS, 1, 0);
    plant(gone, old);
    plant(gone_lower, old);
    const Names kept = {
        temporary_name("TARN.CHR", this_process(), 1, 7),                 // a process that runs
        temporary_name("TARN.CHR", NO_PROCESS, 4, 1),                     // too young (below)
        temporary_name("WORLD.MRV", NO_PROCESS, 1, 1),                    // not beside a character file
        "TARN.CHR." + std::to_string(NO_PROCESS) + "-1-2-elsewhere.tmp",  // another machine
        "TARN.CHR." + std::to_string(NO_PROCESS) + "-1-2.tmp",            // whose machine is not known
        ".TARN.CHR.aB3dE9",                                               // a tool's temporary file
        ".velthara-map.svg.Xy12Zz",
        "TARN.CHR.tmp",
        "TARN.CHR",
    };
    // All get the old age, so that age cannot be what saves them. Only the second is then made
    // young again; it is picked by its place in the list, which must not shift.
    for (const std::string& name : kept) plant(name, old);
    set_age(utf8_path(kept[1]), std::chrono::seconds(5));
    Names expected = kept;
    // A directory of such a name is not a file a save made (Wine cannot age a directory).
    const std::string directory_named_so = temporary_name("ANN.CHR", NO_PROCESS, 1, 1);
    fs::create_directory(directory_named_so);
    std::error_code aged;
    // Takes an error code and ignores it, because the directory must survive whether or not its
    // age could be set.
    fs::last_write_time(directory_named_so, fs::file_time_type::clock::now() - old, aged);
    expected.push_back(directory_named_so);
    // entries gives the names in sorted order, and the directory was added at the end.
    std::sort(expected.begin(), expected.end());

    remove_replace_leftovers(".", ".CHR");
    EXPECT_EQ(entries("."), expected);
}

TEST(Processes, ThisOneRunsAndNoneHasAnImpossibleNumber) {
    EXPECT_FALSE(process_gone(this_process()));
    EXPECT_TRUE(process_gone(NO_PROCESS));
    // 0 is no ordinary process, and the answer is "not gone", so a leftover with that number would
    // be kept.
    EXPECT_FALSE(process_gone(0));
    EXPECT_FALSE(machine_name().empty());
    // The name becomes part of temporary file names, so it may hold only characters that fit
    // there. The cast is needed because isalnum is undefined for negative values.
    for (char c : machine_name()) EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c)) || c == '-') << c;
}

// Windows looks at the part before the first dot, without blanks at its end and whatever its case,
// so "CON .CHR" and "COM3.tar.gz" both count. COM and LPT need exactly one digit from 1 to 9. In
// ".CON.CHR" that part is empty, so the name is an ordinary one.
TEST(DeviceNames, AreKnownWhateverTheCaseAndTheExtension) {
    for (const char* name : {"CON", "con", "Nul", "PRN", "AUX", "COM1", "com9", "LPT1", "LPT9", "CON.CHR", "nul.txt",
                             "CON .CHR", "COM3.tar.gz"}) {
        EXPECT_TRUE(is_reserved_device_name(name)) << name;
    }
    for (const char* name : {"CONS", "CO", "COM", "COM0", "COM10", "LPT", "NULL", "_CON", "CON_", "CON_.CHR",
                             ".CON.CHR", "AUXILIARY", ""}) {
        EXPECT_FALSE(is_reserved_device_name(name)) << name;
    }
}

// The data directory is worked out from variables handed in by the test, so the user's real
// environment plays no part. A value that is not an absolute path is passed over for the next
// choice, and the result is empty when none is left.
TEST(Places, TheProgramAndTheUsersDataDirectory) {
    const std::string program = program_path();
    ASSERT_FALSE(program.empty());
    EXPECT_TRUE(utf8_path(program).is_absolute());
    EXPECT_EQ(file_kind(program, FOLLOW_LINKS), KIND_PLAIN);

    struct Case {
        std::map<std::string, std::string> variables;
        std::string expected;
    };
    // Static, so the lambda can use it without capturing anything. It must point at a case before
    // the lookup is called.
    static const std::map<std::string, std::string>* variables = nullptr;
    const EnvironmentLookup lookup = [](const char* name) -> std::string {
        const auto found = variables->find(name);
        return found == variables->end() ? "" : found->second;
    };
    // Both tables are compiled everywhere and one is chosen at run time. "C:relative" names a
    // drive but depends on that drive's current directory, so it is not absolute. The slash at the
    // end of "/home/tarn/" must not be doubled in the result.
    const std::vector<Case> cases =
        ON_WINDOWS ? std::vector<Case>{
                         {{{"LOCALAPPDATA", "C:\\Users\\J\xC3\xBCrgen\\AppData\\Local"}},
                          "C:\\Users\\J\xC3\xBCrgen\\AppData\\Local\\Morvel"},
                         {{{"LOCALAPPDATA", "relative"}, {"USERPROFILE", "D:\\Home"}}, "D:\\Home\\AppData\\Local\\Morvel"},
                         {{{"USERPROFILE", "\\\\server\\home"}}, "\\\\server\\home\\AppData\\Local\\Morvel"},
                         {{{"USERPROFILE", "C:relative"}}, ""},
                         {{}, ""},
                     }
                   : std::vector<Case>{
                         {{{"XDG_DATA_HOME", "/srv/data"}, {"HOME", "/home/tarn"}}, "/srv/data/morvel"},
                         {{{"XDG_DATA_HOME", "data"}, {"HOME", "/home/tarn"}}, "/home/tarn/.local/share/morvel"},
                         {{{"HOME", "/home/tarn/"}}, "/home/tarn/.local/share/morvel"},
                     };
    for (const Case& c : cases) {
        variables = &c.variables;
        EXPECT_EQ(game_data_directory(lookup), c.expected);
    }
    // The pointer outlives the local table it points into, so it is cleared before the table goes.
    variables = nullptr;
}

}  // namespace
}  // namespace morvel
