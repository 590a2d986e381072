// Fuzz target: a whole directory of world files (the input cut at each NUL byte, up to eight
// files) loaded by the game's own loader in the order of the directory search. Loading must
// end with one of the game's messages or with "Press a key..."; a loaded world is then shown
// place by place, as a player walking it would see it.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "character/character.h"
#include "console/console.h"
#include "explore/explore.h"
#include "fuzz_support.h"
#include "support/game_state.h"
#include "town/town.h"
#include "world/world.h"

using namespace morvel;

namespace {

constexpr int MAX_FILES = 8;

// The names sort in the order the pieces came; the extension's case varies on purpose.
const char* const FILE_NAMES[MAX_FILES] = {"A0.MRV", "A1.mrv", "A2.Mrv", "A3.MRV",
                                           "A4.mRv", "A5.MRV", "A6.mrv", "A7.MRV"};

bool is_game_message(const std::string& message) {
    if (message == "Data files not found") return true;
    for (int code = 0; code >= WORLD_UNKNOWN_COMMAND; --code) {
        const char* text = world_error_message(code);
        if (text != nullptr && message == text) return true;
    }
    return false;
}

void show_world() {
    for (uint8_t m = 0; m < MAP_COUNT; ++m) {
        for (int a = 0; a < AREAS_PER_MAP; ++a) {
            const Area& area = area_at(m, static_cast<uint8_t>(a));
            if (area.name == nullptr && area.type == 0) continue;
            show_room(area, OPTION_LONG_DESCRIPTIONS);
            show_exits(area);
            if (area.type == AREA_SHOP) list_stock(area);
        }
    }
    for (int topic = 0; topic < HELP_TOPIC_SLOTS; ++topic) show_help(text_or_empty(help_topics[topic].keyword));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const testing::ScratchDirectory scratch(fuzzing::scratch_base());
    testing::FakeHost& host = fuzzing::quiet_host();
    testing::set_up_game_screen(host);

    std::string_view rest(reinterpret_cast<const char*>(data), size);
    for (int n = 0; n < MAX_FILES; ++n) {
        const size_t cut = n + 1 < MAX_FILES ? rest.find('\0') : std::string_view::npos;
        fuzzing::write_file(FILE_NAMES[n], rest.substr(0, cut));
        if (cut == std::string_view::npos) break;
        rest.remove_prefix(cut + 1);
    }

    testing::reset_game_state();
    host.type("\n");
    bool loaded = false;
    try {
        load_world();
        loaded = true;
    } catch (const testing::ProgramLeft& left) {
        fuzzing::require(is_game_message(left.what()), "loading ends with one of the game's messages");
    }
    if (loaded) {
        fuzzing::require(host.plain.size() >= 14 &&
                             host.plain.compare(host.plain.size() - 14, 14, "Press a key...") == 0,
                         "a loaded world asks for a key");
        testing::set_up_game_screen(host);
        show_world();
    }
    reset_world();
    return 0;
}
