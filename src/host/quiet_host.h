// A host for programs that only load a world (the authoring tools, the benchmarks): it shows
// nothing, answers every wait with Enter at once, and ends with its message on stderr and the
// exit status its program gave it.
#pragma once

#include <cstdio>
#include <cstdlib>

#include "console/console.h"
#include "console/host.h"

namespace morvel {

class QuietHost final : public Host {
public:
    explicit QuietHost(int exit_status) : exit_status_(exit_status) {}

    void write_plain(const char*) override {}
    void set_text_mode() override {}
    void present(const Screen&) override {}
    bool key_waiting() override { return true; }
    uint16_t read_key() override { return KEY_ENTER; }
    bool wait_for_key(int) override { return true; }
    bool quit_requested() override { return false; }
    uint32_t ticks_since_midnight() override { return 0; }
    TimeOfDay time_of_day() override { return {}; }
    void wait_tick() override {}
    void tone(uint16_t, uint16_t) override {}
    [[noreturn]] void leave(const char* message) override {
        if (message != nullptr && message[0] != '\0') std::fprintf(stderr, "%s\n", message);
        std::exit(exit_status_);
    }

private:
    int exit_status_;
};

}  // namespace morvel
