// key_bench: the time from a key to the screen, measured from outside through a pseudo-terminal
// (80x25, TERM=xterm-256color): the time from writing a key's bytes to the master side until the
// last byte of the update it causes has been read back, for a typed letter, Backspace, a keypad
// walk that prints a room and Alt+5, and the time from a second of the status-row clock to its
// redraw. Beside them, on the same pseudo-terminal in the same run and in turns with the game's
// keys, the floor: a minimal program that reads a byte and writes one back (and that writes a
// byte at each clock second).
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "console/host.h"
#include "host/terminal/terminal.h"
#include "latency.h"
#include "shell/shell.h"

namespace {

using namespace morvel;
using namespace morvel::latency;

// ---- The programs on the pseudo-terminal --------------------------------------------------

// The game's mark on the terminal: the number of keys it has taken, in an application program
// command that a terminal ignores.
void write_mark(const Wait& wait) {
    char mark[32];
    const int n = std::snprintf(mark, sizeof mark, "\x1b_k%d\x1b\\", wait.taken);
    write_all(STDOUT_FILENO, std::string_view(mark, static_cast<size_t>(n)));
}

// The pseudo-terminal's slave side as the child's terminal.
void take_terminal(int slave) {
    setsid();
    ioctl(slave, TIOCSCTTY, 0);
    dup2(slave, STDIN_FILENO);
    dup2(slave, STDOUT_FILENO);
    dup2(slave, STDERR_FILENO);
    if (slave > STDERR_FILENO) close(slave);
}

// The floor: keys one at a time without echo, each byte written back at once; 't' then writes
// a byte at the start of each clock second until a byte comes; 'q' ends.
[[noreturn]] void run_floor() {
    termios raw{};
    tcgetattr(STDIN_FILENO, &raw);
    raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO | ISIG | IEXTEN));
    raw.c_iflag &= static_cast<tcflag_t>(~(IXON | ICRNL));
    raw.c_oflag &= static_cast<tcflag_t>(~OPOST);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    tcsetattr(STDIN_FILENO, TCSANOW, &raw);
    write_all(STDOUT_FILENO, "r");  // ready
    for (;;) {
        char c = 0;
        const ssize_t n = read(STDIN_FILENO, &c, 1);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0 || c == 'q') std::_Exit(0);
        if (c != 't') {
            (void)!write(STDOUT_FILENO, &c, 1);
            continue;
        }
        for (;;) {
            const int64_t now = now_ns(CLOCK_REALTIME);
            const int64_t period = CLOCK_PERIOD_US * 1000;
            const int64_t next = now - now % period + period;
            timespec at{static_cast<time_t>(next / 1000000000), static_cast<long>(next % 1000000000)};
            while (clock_nanosleep(CLOCK_REALTIME, TIMER_ABSTIME, &at, nullptr) == EINTR) {
            }
            (void)!write(STDOUT_FILENO, "t", 1);
            pollfd fd{STDIN_FILENO, POLLIN, 0};
            if (poll(&fd, 1, 0) > 0) break;
        }
        (void)!read(STDIN_FILENO, &c, 1);
        write_all(STDOUT_FILENO, "e");  // the timer floor has ended
    }
}

[[noreturn]] void run_game(const std::string& directory, int clock_after_keys) {
    if (chdir(directory.c_str()) != 0) std::_Exit(3);
    setenv("TERM", "xterm-256color", 1);
    setenv("LC_ALL", "C.UTF-8", 1);
    std::string reason;
    std::unique_ptr<Host> terminal = make_terminal_host(reason);
    if (terminal == nullptr) {
        std::fprintf(stderr, "key_bench: %s\n", reason.c_str());
        std::_Exit(3);
    }
    static MarkingHost host(*terminal, clock_after_keys, write_mark);
    install_host(&host);
    run_program();
}

// ---- The measuring side -------------------------------------------------------------------

// Everything read from the master side, with the time each read returned.
struct Stream {
    int master = -1;
    std::string bytes;
    std::vector<size_t> read_end;    // offset after each read
    std::vector<int64_t> read_mono;  // CLOCK_MONOTONIC of each read, ns
    std::vector<int64_t> read_real;  // CLOCK_REALTIME of each read, ns
    bool answered = false;

    // Reads what is there, waiting up to timeout_ms for it; false when nothing came.
    bool read_some(int timeout_ms) {
        pollfd fd{master, POLLIN, 0};
        if (poll(&fd, 1, timeout_ms) <= 0) return false;
        char buffer[65536];
        const ssize_t n = read(master, buffer, sizeof buffer);
        const int64_t mono = now_ns(CLOCK_MONOTONIC);
        const int64_t real = now_ns(CLOCK_REALTIME);
        if (n <= 0) return false;
        bytes.append(buffer, static_cast<size_t>(n));
        read_end.push_back(bytes.size());
        read_mono.push_back(mono);
        read_real.push_back(real);
        // The host's device attributes question, answered as xterm does.
        if (!answered && bytes.find("\x1b[c") != std::string::npos) {
            write_all(master, "\x1b[?62;22c");
            answered = true;
        }
        return true;
    }
    // The read that delivered the byte at `offset`.
    size_t read_of(size_t offset) const {
        return static_cast<size_t>(std::upper_bound(read_end.begin(), read_end.end(), offset) - read_end.begin());
    }
};

std::string mark_for(int keys) { return "\x1b_k" + std::to_string(keys) + "\x1b\\"; }

struct Answer {
    int64_t latency_ns = -1;
    size_t bytes = 0;
};

// Writes a key and waits for the mark that says the game took `keys` keys and waits again; the
// answer's time is that of the read that brought the update's last byte.
Answer press(Stream& s, std::string_view key, int keys) {
    const size_t from = s.bytes.size();
    const std::string mark = mark_for(keys);
    const int64_t sent = now_ns(CLOCK_MONOTONIC);
    write_all(s.master, key);
    size_t at = std::string::npos;
    while ((at = s.bytes.find(mark, from)) == std::string::npos) {
        if (!s.read_some(ANSWER_TIMEOUT_MS)) return {};
    }
    // A mark of the key before (the held clock's wake-up) carries no byte of this update.
    const std::string earlier = mark_for(keys - 1);
    size_t end = at;
    while (end >= from + earlier.size() && s.bytes.compare(end - earlier.size(), earlier.size(), earlier) == 0)
        end -= earlier.size();
    size_t bytes = end - from;
    for (size_t p = s.bytes.find(earlier, from); p != std::string::npos && p < end; p = s.bytes.find(earlier, p + 1))
        bytes -= earlier.size();
    const size_t last = end > from ? end - 1 : at;
    return {s.read_mono[s.read_of(last)] - sent, bytes};
}

pid_t start_child(int master, int slave) {
    const pid_t child = fork();
    if (child == 0) {
        close(master);
        take_terminal(slave);
    }
    return child;
}

bool wait_for_bytes(Stream& s, std::string_view what, size_t from) {
    while (s.bytes.find(what, from) == std::string::npos)
        if (!s.read_some(ANSWER_TIMEOUT_MS)) return false;
    return true;
}

// Stops a child and waits until it is stopped.
void stop(pid_t child) {
    kill(child, SIGSTOP);
    int status = 0;
    waitpid(child, &status, WUNTRACED);
}

// Keys in blocks, the game's and the floor's in turn on the one pseudo-terminal (the other
// program stopped meanwhile), so that both meet the machine as it is at that moment; then the
// clock's seconds, and the floor's seconds.
bool measure(int master, int slave, const std::string& world, int rounds, int ticks, Series& echo, Series& timer,
             GameSeries& out) {
    constexpr int BLOCK = 50;
    Stream s;
    s.master = master;
    const pid_t floor = fork();
    if (floor < 0) return false;
    if (floor == 0) {
        close(master);
        dup2(slave, STDIN_FILENO);
        dup2(slave, STDOUT_FILENO);
        run_floor();
    }
    bool ok = wait_for_bytes(s, "r", 0);
    termios floor_mode{};
    tcgetattr(slave, &floor_mode);
    stop(floor);

    // The keys that make a character, each answered before the next. After each block a
    // Backspace on the empty line (it changes nothing) takes the redraw that follows a stop;
    // the last one sets the clock going.
    const std::vector<std::string> setup = {"\r", "1", "B", "e", "n", "c", "h", "\r", "1", "\r", "1", "\r"};
    const int blocks = (rounds + BLOCK - 1) / BLOCK;
    const int clock_after = static_cast<int>(setup.size()) + 4 * rounds + blocks;
    const pid_t game = start_child(master, slave);
    if (game < 0) return false;
    if (game == 0) run_game(world, clock_after);
    int keys = 0;
    ok = ok && wait_for_bytes(s, mark_for(0), 0);
    for (const std::string& key : setup) {
        if (!ok) break;
        ok = press(s, key, ++keys).latency_ns >= 0;
    }
    pause_us(100000);
    auto sample = [&](Series& series, std::string_view key) {
        if (!ok) return;
        Answer a = press(s, key, ++keys);
        ok = a.latency_ns >= 0;
        series.ns.push_back(a.latency_ns);
        series.sizes.push_back(a.bytes);
        pause_us(KEY_GAP_US);
    };
    for (int done = 0; ok && done < rounds;) {
        const int n = std::min(BLOCK, rounds - done);
        for (int i = done; i < done + n; ++i) {
            sample(out.letter, "a");
            sample(out.backspace, "\x7f");
            sample(out.walk, i % 2 == 0 ? "\x1bOr" : "\x1bOx");  // keypad 2 and 8: south, north again
            sample(out.stats,
                   "\x1b"
                   "5");
        }
        done += n;
        // The floor's turn: a byte written back for each round.
        stop(game);
        tcsetattr(slave, TCSANOW, &floor_mode);
        kill(floor, SIGCONT);
        for (int i = 0; ok && i < n; ++i) {
            const size_t from = s.bytes.size();
            const int64_t sent = now_ns(CLOCK_MONOTONIC);
            write_all(master, "a");
            ok = wait_for_bytes(s, "a", from);
            if (ok) echo.ns.push_back(s.read_mono[s.read_of(s.bytes.find('a', from))] - sent);
            pause_us(KEY_GAP_US);
        }
        stop(floor);
        kill(game, SIGCONT);  // the game sets its terminal modes again and redraws
        ok = ok && press(s, "\x7f", ++keys).latency_ns >= 0;
    }

    // The clock: every update between two marks of the last key is a redraw of its second.
    if (ok) {
        const std::string mark = mark_for(keys);
        size_t from = s.bytes.size();
        int seen = 0;
        while (ok && static_cast<int>(out.clock.ns.size()) < ticks) {
            size_t at = s.bytes.find(mark, from);
            if (at == std::string::npos) {
                ok = s.read_some(ANSWER_TIMEOUT_MS);
                continue;
            }
            if (at > from && ++seen > 2) {  // the first redraws may still be settling
                const int64_t real = s.read_real[s.read_of(at - 1)];
                out.clock.ns.push_back(real % (CLOCK_PERIOD_US * 1000));
                out.clock.sizes.push_back(at - from);
            }
            from = at + mark.size();
        }
    }
    kill(game, SIGTERM);  // saves the character and ends
    int status = 0;
    waitpid(game, &status, 0);
    while (s.read_some(200)) {
    }

    // The floor's seconds: a byte written at the start of each.
    tcsetattr(slave, TCSANOW, &floor_mode);
    kill(floor, SIGCONT);
    if (ok) {
        write_all(master, "t");
        size_t from = s.bytes.size();
        for (int i = 0; ok && i < ticks + 1; ++i) {
            ok = wait_for_bytes(s, "t", from);
            const size_t at = s.bytes.find('t', from);
            const int64_t real = s.read_real[s.read_of(at)];
            if (i > 0) timer.ns.push_back(real % (CLOCK_PERIOD_US * 1000));  // the first may be late
            from = at + 1;
        }
        from = s.bytes.size();
        write_all(master, "x");
        ok = ok && wait_for_bytes(s, "e", from);
    }
    write_all(master, "q");
    waitpid(floor, &status, 0);
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!read_options(argc, argv, options, nullptr)) {
        std::fputs(
            "usage: key_bench [--brief | --keys N] WORLD_DIR\n"
            "Measures the time from a key to the screen of the terminal host, beside a floor program.\n",
            stderr);
        return 2;
    }
    // The game plays a copy of the world in a directory of its own.
    const std::string play = copy_world(options.world, "key-bench");
    if (play.empty()) {
        std::perror("key_bench: mkdtemp");
        return 1;
    }
    std::error_code error;

    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    int master = -1;
    int slave = -1;
    if (openpty(&master, &slave, nullptr, nullptr, &size) != 0) {
        std::perror("key_bench: openpty");
        return 1;
    }
    std::signal(SIGPIPE, SIG_IGN);
    Series echo{"floor: a byte read and written back", {}, {}};
    Series timer{"floor: a byte written at each second", {}, {}};
    GameSeries game;
    const bool ok = measure(master, slave, play, options.rounds, options.ticks, echo, timer, game);
    close(master);
    close(slave);
    std::filesystem::remove_all(play, error);
    if (!ok) {
        std::fputs("key_bench: a program on the pseudo-terminal did not answer\n", stderr);
        return 1;
    }

    std::printf("Key to screen through a pseudo-terminal, TERM=xterm-256color, 80x25; times in ms\n");
    print_figures(echo, game, timer);
    std::printf("bytes of each update (median): letter %zu, Backspace %zu, room %zu, status sheet %zu, clock %zu\n",
                median_size(game.letter.sizes), median_size(game.backspace.sizes), median_size(game.walk.sizes),
                median_size(game.stats.sizes), median_size(game.clock.sizes));
    return 0;
}
