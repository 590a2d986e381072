// Characters named like Windows' devices: there the file gets a '_' after the name and is found
// again by the listing; elsewhere the name stays. Built for POSIX and for Windows alike.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "character/character.h"
#include "console/console.h"
#include "files/files.h"
#include "support/fake_host.h"
#include "support/sample_character.h"
#include "support/scratch_directory.h"

namespace morvel {
namespace {

using testing::entries;
using testing::record_bytes;

// The file a character of this name is saved under on this system.
std::string mapped(const std::string& capitals, bool device) {
    return capitals + (device && DEVICE_NAMES_RESERVED ? "_" : "") + ".CHR";
}

TEST(DeviceNames, GetAnUnderscoreWhereTheSystemKeepsThem) {
    struct Case {
        const char* name;
        const char* capitals;
        bool device;
    };
    const Case cases[] = {
        {"Con", "CON", true},    {"nul", "NUL", true},      {"Prn", "PRN", true},      {"aux", "AUX", true},
        {"Com1", "COM1", true},  {"COM9", "COM9", true},    {"lpt1", "LPT1", true},    {"LPT9", "LPT9", true},
        {"Com0", "COM0", false}, {"Cons", "CONS", false},   {"Conan", "CONAN", false}, {"Nu", "NU", false},
        {"Lpt", "LPT", false},   {"C.o.n", "C_O_N", false},
    };
    for (const Case& c : cases) {
        char out[13];
        character_file_name(c.name, out);
        EXPECT_EQ(std::string(out), mapped(c.capitals, c.device)) << c.name;
    }
}

TEST(DeviceNames, ASavedCharacterIsListedAndLoadedAgain) {
    for (const char* name : {"Con", "nul", "Com1", "Lpt9"}) {
        SCOPED_TRACE(name);
        testing::ScratchDirectory directory;
        testing::FakeHost host;
        testing::set_up_game_screen(host);
        const Character saved = testing::sample_character(name);
        ASSERT_EQ(save_character(saved), 0);
        char file[13];
        character_file_name(name, file);
        EXPECT_EQ(entries("."), std::vector<std::string>{file});

        host.type("1\n");
        Character loaded;
        ASSERT_EQ(load_character(loaded), 0);
        EXPECT_NE(testing::window_text().find(std::string(" 1: ") + file), std::string::npos);
        EXPECT_EQ(record_bytes(loaded), record_bytes(saved));
        ASSERT_EQ(save_character(loaded), 0);  // the game's end: saved over the same file
        unlock_character();
        EXPECT_EQ(entries("."), std::vector<std::string>{file});
    }
}

}  // namespace
}  // namespace morvel
