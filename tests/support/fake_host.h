// A host for unit tests: queued keys, a settable clock, recorded tones and plain output, and a
// leave() that throws so a test can see how the program would have ended.
#pragma once

#include <deque>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "console/console.h"
#include "console/host.h"
#include "support/screen_text.h"

namespace morvel::testing {

struct ProgramLeft : std::runtime_error {
    explicit ProgramLeft(const std::string& message) : std::runtime_error(message) {}
};

class FakeHost : public Host {
public:
    std::deque<uint16_t> keys;
    std::string plain;
    std::vector<std::pair<uint16_t, uint16_t>> tones;
    TimeOfDay now{};
    uint32_t ticks = 0;
    int ticks_waited = 0;
    bool text_mode = false;
    bool quit = false;

    void type(const std::string& text) {
        for (unsigned char c : text) keys.push_back(c == '\n' ? KEY_ENTER : make_key(0, c));
    }

    void write_plain(const char* text) override { plain += text; }
    void set_text_mode() override { text_mode = true; }
    void present(const Screen&) override {}
    bool key_waiting() override { return !keys.empty(); }
    uint16_t read_key() override {
        if (keys.empty()) throw ProgramLeft("out of keys");
        uint16_t k = keys.front();
        keys.pop_front();
        return k;
    }
    bool wait_for_key(int) override {
        if (keys.empty()) throw ProgramLeft("out of keys");
        return true;
    }
    bool quit_requested() override { return quit; }
    uint32_t ticks_since_midnight() override { return ticks; }
    TimeOfDay time_of_day() override { return now; }
    void wait_tick() override { ++ticks_waited; }
    void tone(uint16_t hz, uint16_t ms) override { tones.emplace_back(hz, ms); }
    [[noreturn]] void leave(const char* message) override { throw ProgramLeft(message != nullptr ? message : ""); }
};

// The game's screen layout on a fresh grid, with a fresh host installed.
inline void set_up_game_screen(FakeHost& h) {
    install_host(&h);
    morvel::set_up_game_screen();
}

}  // namespace morvel::testing
