// What the key-to-screen measures share: the clocks, the game's host wrapped to mark each wait
// for a key, the series of times and their rows of figures beside a floor.
#pragma once

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "console/host.h"

namespace morvel::latency {

// The clock's second while the clock is measured: each lasts this long, so that a thousand
// redraws take seconds instead of a quarter of an hour.
constexpr int64_t CLOCK_PERIOD_US = 10000;
// The pause after each answer before the next key, so that the program is asleep when it comes.
constexpr int64_t KEY_GAP_US = 1000;
constexpr int ANSWER_TIMEOUT_MS = 5000;

inline int64_t now_ns(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

inline void pause_us(int64_t us) {
    timespec t{static_cast<time_t>(us / 1000000), static_cast<long>(us % 1000000) * 1000};
    while (nanosleep(&t, &t) != 0 && errno == EINTR) {
    }
}

inline void write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = write(fd, bytes.data(), bytes.size());
        if (n > 0) {
            bytes.remove_prefix(static_cast<size_t>(n));
        } else if (n < 0 && errno != EINTR) {
            return;
        }
    }
}

// What the game says each time it starts to wait for a key.
struct Wait {
    int taken = 0;       // keys taken so far
    int timeout_ms = 0;  // how long it means to sleep
    int64_t second = 0;  // the clock's second it last read (CLOCK_PERIOD_US seconds once running)
};

// The game's host passed through, with the one-tick pause after a scrolled line (the game's
// scroll speed; it draws nothing) left out, so that a text is measured as the work of its updates.
class PauselessHost : public Host {
public:
    explicit PauselessHost(Host& inner) : inner_(inner) {}

    void write_plain(const char* text) override { inner_.write_plain(text); }
    void set_text_mode() override { inner_.set_text_mode(); }
    void present(const Screen& screen) override { inner_.present(screen); }
    bool key_waiting() override { return inner_.key_waiting(); }
    uint16_t read_key() override { return inner_.read_key(); }
    bool wait_for_key(int timeout_ms) override { return inner_.wait_for_key(timeout_ms); }
    bool quit_requested() override { return inner_.quit_requested(); }
    uint32_t ticks_since_midnight() override { return inner_.ticks_since_midnight(); }
    TimeOfDay time_of_day() override { return inner_.time_of_day(); }
    void wait_tick() override {}
    void tone(uint16_t hz, uint16_t ms) override { inner_.tone(hz, ms); }
    [[noreturn]] void leave(const char* message) override {
        inner_.leave(message);
        std::abort();  // a host's leave() never returns
    }

protected:
    Host& inner_;
};

// A host with a mark given each time the game starts to wait for a key, without the scroll's
// pause. The clock holds
// still while keys are measured, so that each update is the key's own; after
// `clock_after_keys` keys its seconds pass every CLOCK_PERIOD_US.
class MarkingHost final : public PauselessHost {
public:
    MarkingHost(Host& inner, int clock_after_keys, std::function<void(const Wait&)> mark)
        : PauselessHost(inner), clock_after_keys_(clock_after_keys), mark_(std::move(mark)) {
        held_ = inner_.time_of_day();
        held_.milliseconds = 0;  // the game then wakes once a second, as at any second's start
    }

    uint16_t read_key() override {
        const uint16_t key = inner_.read_key();
        ++taken_;
        return key;
    }
    bool wait_for_key(int timeout_ms) override {
        mark_(Wait{taken_, timeout_ms, second_});
        return inner_.wait_for_key(timeout_ms);
    }
    TimeOfDay time_of_day() override {
        if (taken_ < clock_after_keys_) return held_;
        // Seconds of CLOCK_PERIOD_US of the real-time clock; the milliseconds say how much of
        // the second is left, rounded up as the game's own clock rounds them.
        const int64_t us = now_ns(CLOCK_REALTIME) / 1000;
        const int64_t second = us / CLOCK_PERIOD_US;
        const int64_t left_ms = (CLOCK_PERIOD_US - us % CLOCK_PERIOD_US + 999) / 1000;
        second_ = second;
        TimeOfDay t;
        t.hours = static_cast<int>(second / 3600 % 24);
        t.minutes = static_cast<int>(second / 60 % 60);
        t.seconds = static_cast<int>(second % 60);
        t.milliseconds = static_cast<int>(1000 - left_ms);
        return t;
    }

private:
    int clock_after_keys_;
    std::function<void(const Wait&)> mark_;
    int taken_ = 0;
    int64_t second_ = 0;
    TimeOfDay held_;
};

// The times of one kind of update, and the size of each (bytes, frames).
struct Series {
    const char* name;
    std::vector<int64_t> ns;
    std::vector<size_t> sizes;
};

// The game's series: the four kinds of key and the clock's redraw.
struct GameSeries {
    Series letter{"typed letter (its echo)", {}, {}};
    Series backspace{"Backspace", {}, {}};
    Series walk{"keypad walk, a room printed", {}, {}};
    Series stats{"Alt+5, the status sheet", {}, {}};
    Series clock{"the clock's redraw, from its second", {}, {}};
};

// What every measure takes: --brief (20 of each), --keys N and the world's directory. `more`
// reads a measure's own option at argv[i], moving i past its value, and says whether it did.
struct Options {
    int rounds = 1000;
    int ticks = 1000;
    std::string world;
};

inline bool read_options(int argc, char** argv, Options& options, const std::function<bool(int&)>& more) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--brief") == 0) {
            options.rounds = options.ticks = 20;
        } else if (std::strcmp(argv[i], "--keys") == 0 && i + 1 < argc) {
            options.rounds = options.ticks = std::atoi(argv[++i]);
        } else if (more && more(i)) {
            continue;
        } else if (options.world.empty() && argv[i][0] != '-') {
            options.world = argv[i];
        } else {
            return false;
        }
    }
    return !options.world.empty() && options.rounds > 0;
}

// A copy of the world's description files in a new directory of its own, where the game plays;
// "" when the directory cannot be made.
inline std::string copy_world(const std::string& world, const char* name) {
    std::string pattern = std::string("/tmp/") + name + "-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) return "";
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(world, error)) {
        std::string file = entry.path().filename().string();
        if (file.size() > 4 && (file.ends_with(".MRV") || file.ends_with(".mrv")))
            std::filesystem::copy_file(entry.path(), std::filesystem::path(pattern) / file, error);
    }
    return pattern;
}

// The q-th quantile by rank (0.5 the median, 0.99 the 99th percentile).
inline int64_t nth(std::vector<int64_t> v, double q) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    size_t rank = static_cast<size_t>(q * static_cast<double>(v.size()) + 0.999999);
    if (rank < 1) rank = 1;
    if (rank > v.size()) rank = v.size();
    return v[rank - 1];
}

inline size_t median_size(std::vector<size_t> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// A row: count, median and 99th percentile in ms, both as ratios to the floor's, and the verdict
// against `wanted` times the floor (none when 0) and, unless it is a floor, against 1 ms at the
// 99th percentile.
inline void print_row(const Series& series, const Series& floor, double wanted, const char* note,
                      bool is_floor = false) {
    const double median = static_cast<double>(nth(series.ns, 0.5)) / 1e6;
    const double p99 = static_cast<double>(nth(series.ns, 0.99)) / 1e6;
    const double floor_median = static_cast<double>(nth(floor.ns, 0.5)) / 1e6;
    const double floor_p99 = static_cast<double>(nth(floor.ns, 0.99)) / 1e6;
    const double r50 = floor_median > 0 ? median / floor_median : 0;
    const double r99 = floor_p99 > 0 ? p99 / floor_p99 : 0;
    std::string verdict;
    if (wanted > 0) {
        char w[64];
        std::snprintf(w, sizeof w, "within %.0fx: %s", wanted, r50 <= wanted && r99 <= wanted ? "met" : "MISSED");
        verdict = w;
    }
    if (p99 > 1.0 && !is_floor) verdict += verdict.empty() ? "FAULT: over 1 ms" : "; FAULT: over 1 ms";
    std::printf("%-38s %5zu %8.3f %8.3f %7.2f %7.2f  %s%s\n", series.name, series.ns.size(), median, p99, r50, r99,
                verdict.c_str(), note);
}

// Every row of a measure: the floor for keys, the game's keys and clock, the floor for the clock,
// and the clock against that second floor.
inline void print_figures(const Series& key_floor, const GameSeries& game, const Series& clock_floor) {
    std::printf("%-38s %5s %8s %8s %7s %7s\n", "", "n", "median", "p99", "x50", "x99");
    print_row(key_floor, key_floor, 0, "", true);
    print_row(game.letter, key_floor, 2, "");
    print_row(game.backspace, key_floor, 2, "");
    print_row(game.walk, key_floor, 5, "");
    print_row(game.stats, key_floor, 0, "");
    print_row(game.clock, key_floor, 0, "");
    print_row(clock_floor, key_floor, 0, "", true);
    std::printf("the clock's redraw against the second floor: %.2fx at the median, %.2fx at the 99th percentile\n",
                static_cast<double>(nth(game.clock.ns, 0.5)) /
                    static_cast<double>(std::max<int64_t>(1, nth(clock_floor.ns, 0.5))),
                static_cast<double>(nth(game.clock.ns, 0.99)) /
                    static_cast<double>(std::max<int64_t>(1, nth(clock_floor.ns, 0.99))));
}

}  // namespace morvel::latency
