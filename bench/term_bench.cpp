// term_bench: the bytes the terminal host writes to a terminal, measured through a
// pseudo-terminal (80x25, TERM=xterm-256color): a 200-line help text shown by Help, the same
// lines written through put_text (which shows every scroll), and a full redraw, with the
// bytes each scrolled line costs beside what it may cost.
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "console/host.h"
#include "explore/explore.h"
#include "host/terminal/terminal.h"
#include "latency.h"
#include "world/world.h"

namespace {

using namespace morvel;

constexpr int HELP_LINES = 200;
constexpr uint8_t TEXT_COLOUR = 11;

// Written after every present: the parent cuts the byte stream at these marks. An application
// program command string, which a terminal ignores and the host never writes.
constexpr std::string_view MARK_START = "\x1b_present:";
constexpr std::string_view MARK_END = "\x1b\\";

// xterm-256color's strings to scroll rows 1 to 23 of the screen up by one: the scroll region
// (change_scroll_region), the cursor to its bottom row (cursor_address) and a line feed
// (scroll_forward), then the region set back to the whole screen.
constexpr std::string_view SCROLL_COMMAND = "\x1b[2;24r\x1b[24;1H\n\x1b[1;25r";
// A line's colours: its colour set (set_a_foreground, set_a_background) and the normal colours
// set back after it (exit_attribute_mode, orig_pair, light grey on black), as xterm-256color has them.
constexpr std::string_view SET_COLOUR = "\x1b[96m\x1b[40m";
constexpr std::string_view SET_NORMAL = "\x1b(B\x1b[m\x1b[39;49m\x1b[37m\x1b[40m";

// The 200 lines of the help text: words of varying length, each line within the window.
std::string help_text() {
    static const char* const WORDS[] = {"walk",  "north", "to",       "the", "market,", "then",   "look",
                                        "at",    "Crier", "Abelard;", "buy", "a",       "dagger", "(15",
                                        "gold)", "and",   "fight",    "in",  "pit."};
    std::string text;
    unsigned state = 7;
    for (int line = 0; line < HELP_LINES; ++line) {
        if (line != 0) text += '\n';
        size_t length = 0;
        const size_t width = 40 + (static_cast<size_t>(line) * 7) % 37;
        for (;;) {
            state = state * 1103515245u + 12345u;
            const char* word = WORDS[(state >> 16) % (sizeof WORDS / sizeof WORDS[0])];
            const size_t n = std::strlen(word);
            if (length + n + 1 > width) break;
            if (length != 0) {
                text += ' ';
                ++length;
            }
            text += word;
            length += n;
        }
    }
    return text;
}

// The terminal host with a mark written after each present, and no pause after a scroll (without
// it the run takes a moment instead of ten seconds).
class MarkingHost final : public latency::PauselessHost {
public:
    explicit MarkingHost(Host& inner) : PauselessHost(inner) {}
    const char* phase = "setup";

    void present(const Screen& screen) override {
        inner_.present(screen);
        std::string mark = std::string(MARK_START) + phase + std::string(MARK_END);
        (void)!write(STDOUT_FILENO, mark.data(), mark.size());
    }
};

// The child on the pseudo-terminal: the game's screen, then the things measured, each after
// the phase that names its presents.
[[noreturn]] void run_child(const std::string& text) {
    setenv("TERM", "xterm-256color", 1);
    setenv("LC_ALL", "C.UTF-8", 1);
    std::string reason;
    std::unique_ptr<Host> terminal = make_terminal_host(reason);
    if (terminal == nullptr) {
        std::fprintf(stderr, "term_bench: %s\n", reason.c_str());
        std::_Exit(3);
    }
    static MarkingHost host(*terminal);
    install_host(&host);
    set_up_game_screen();
    present_screen();

    // Help as the game shows it: written with put_char, shown when the game next waits.
    allocate_maps();
    help_topics[0].keyword = "Help";
    help_topics[0].text = text.c_str();
    host.phase = "help";
    show_help("");
    present_screen();
    host.phase = "help-redraw";
    std::raise(SIGWINCH);  // the host redraws everything after a resize
    present_screen();

    // The same lines through put_text, which shows each scroll before its pause.
    host.phase = "lines";
    put_text(text.c_str(), TEXT_COLOUR);
    new_line();
    present_screen();
    host.phase = "lines-redraw";
    std::raise(SIGWINCH);
    present_screen();
    host.leave("");
}

struct Chunk {
    std::string phase;
    std::string bytes;
};

// Reads everything the child writes, answers the device attributes question as xterm would,
// and cuts the bytes at the marks.
std::vector<Chunk> read_child(int master) {
    std::string all;
    bool answered = false;
    for (;;) {
        pollfd fd{master, POLLIN, 0};
        if (poll(&fd, 1, 5000) <= 0) break;
        char buffer[65536];
        ssize_t n = read(master, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;  // EIO: the child has closed the terminal
        all.append(buffer, static_cast<size_t>(n));
        if (!answered && all.find("\x1b[c") != std::string::npos) {
            (void)!write(master, "\x1b[?62;22c", 9);
            answered = true;
        }
    }
    std::vector<Chunk> chunks;
    size_t from = 0;
    for (;;) {
        size_t mark = all.find(MARK_START, from);
        if (mark == std::string::npos) break;
        size_t end = all.find(MARK_END, mark);
        if (end == std::string::npos) break;
        std::string phase = all.substr(mark + MARK_START.size(), end - mark - MARK_START.size());
        chunks.push_back({phase, all.substr(from, mark - from)});
        from = end + MARK_END.size();
    }
    return chunks;
}

// The lines of the text, to know what each scrolled line had to show.
std::vector<std::string> split_lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t from = 0;
    for (size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', from)) {
        lines.push_back(text.substr(from, at - from));
        from = at + 1;
    }
    lines.push_back(text.substr(from));
    return lines;
}

size_t phase_bytes(const std::vector<Chunk>& chunks, const char* phase) {
    size_t total = 0;
    for (const Chunk& chunk : chunks)
        if (chunk.phase == phase) total += chunk.bytes.size();
    return total;
}

// The bytes as text, escapes and control bytes made visible.
std::string visible(const std::string& bytes) {
    std::string out;
    for (unsigned char c : bytes) {
        if (c == 0x1b) {
            out += "\\e";
        } else if (c < 0x20) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", c);
            out += hex;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    const bool show_bytes = argc > 1 && std::strcmp(argv[1], "--bytes") == 0;
    if (argc > 1 && !show_bytes) {
        std::fputs("usage: term_bench [--bytes]\nMeasures the bytes the terminal host writes; --bytes shows them.\n",
                   stderr);
        return 2;
    }
    const std::string text = help_text();
    const std::vector<std::string> lines = split_lines(text);
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    int master = -1;
    pid_t child = forkpty(&master, nullptr, nullptr, &size);
    if (child < 0) {
        std::perror("term_bench: forkpty");
        return 1;
    }
    if (child == 0) run_child(text);
    std::vector<Chunk> chunks = read_child(master);
    int status = 0;
    waitpid(child, &status, 0);
    close(master);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || phase_bytes(chunks, "lines-redraw") == 0) {
        std::fprintf(stderr, "term_bench: the terminal host did not run through (status %d)\n", status);
        return 1;
    }
    if (show_bytes)
        for (const Chunk& chunk : chunks)
            std::printf("%s %zu: %s\n", chunk.phase.c_str(), chunk.bytes.size(), visible(chunk.bytes).c_str());

    // What a scrolled line may cost: two scroll commands, its text, and its colours: the colour
    // set for it and the normal colours set back.
    const size_t scroll = SCROLL_COMMAND.size();
    const size_t colours = SET_COLOUR.size() + SET_NORMAL.size();
    size_t line_total = 0, largest = 0, over = 0, closest = SIZE_MAX;
    int scrolled = 0;
    for (const Chunk& chunk : chunks) {
        if (chunk.phase != "lines" || scrolled >= HELP_LINES) continue;
        const size_t allowed = 2 * scroll + lines[static_cast<size_t>(scrolled)].size() + colours;
        const size_t cost = chunk.bytes.size();
        line_total += cost;
        if (cost > largest) largest = cost;
        if (cost > allowed) ++over;
        if (cost <= allowed && allowed - cost < closest) closest = allowed - cost;
        ++scrolled;
    }
    size_t text_bytes = 0;
    for (const std::string& line : lines) text_bytes += line.size();

    const size_t help = phase_bytes(chunks, "help");
    std::printf("Terminal output through a pseudo-terminal, TERM=xterm-256color, 80x25\n");
    std::printf("scroll command (scroll region, cursor to its bottom, line feed, region back): %zu bytes\n", scroll);
    std::printf("help text of %d lines (%zu bytes of text) shown by Help: %zu bytes, %.1f bytes a line\n", HELP_LINES,
                text_bytes, help, static_cast<double>(help) / HELP_LINES);
    std::printf("  full redraw of that screen: %zu bytes\n", phase_bytes(chunks, "help-redraw"));
    std::printf("the same %d lines through put_text, every scroll shown: %zu bytes, %.1f bytes a line, at most %zu\n",
                scrolled, line_total, scrolled != 0 ? static_cast<double>(line_total) / scrolled : 0.0, largest);
    std::printf("  allowed a line: 2 x %zu + its text + %zu for its colours; lines over: %d of %d (%s)\n", scroll,
                colours, static_cast<int>(over), scrolled, over == 0 && scrolled == HELP_LINES ? "met" : "MISSED");
    if (closest != SIZE_MAX) std::printf("  the closest line stays %zu bytes under its allowance\n", closest);
    std::printf("  full redraw of that screen: %zu bytes\n", phase_bytes(chunks, "lines-redraw"));
    return 0;
}
