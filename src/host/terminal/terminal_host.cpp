// The terminal host: the session on the terminal (plain output, keys through the key decoder,
// keyboard modes, signals, suspend and resize, time, the bell) and the way out that gives the
// terminal back; the cells are drawn by CellScreen, and each update reaches the terminal in one
// write.
#include <langinfo.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <string_view>

#include "console/console.h"
#include "host/terminal/cell_screen.h"
#include "host/terminal/glyphs.h"
#include "host/terminal/key_reader.h"
#include "host/terminal/signals.h"
#include "host/terminal/terminal.h"
#include "host/terminal/terminfo.h"

namespace morvel {

namespace {

// Keypad in application mode (SS3 sequences) and cursor keys likewise, and back.
constexpr std::string_view KEYPAD_ON = "\x1b=\x1b[?1h";
constexpr std::string_view KEYPAD_OFF = "\x1b>\x1b[?1l";
// Kitty keyboard protocol: disambiguate (1), every key as an escape code (8) and the text it
// types (16), so that Shift and the keyboard layout still give the right characters.
constexpr std::string_view KITTY_PUSH = "\x1b[>25u";
constexpr std::string_view KITTY_POP = "\x1b[<u";
// xterm: keypad always by application mode (1035 off), Alt sends ESC (1036), VT220 keypad (1061).
constexpr std::string_view XTERM_SET = "\x1b[?1035;1036;1061s\x1b[?1061h\x1b[?1036h\x1b[?1035l";
constexpr std::string_view XTERM_RESTORE = "\x1b[?1035;1036;1061r";
// Which keyboard protocol, which terminal, and the device attributes that end the answers.
constexpr std::string_view QUESTIONS = "\x1b[?u\x1b[>0q\x1b[c";
constexpr int ANSWER_WAIT_MS = 500;
// Tones closer together than this ring the bell once: one bell per beep.
constexpr int BELL_GAP_MS = 200;

// Marks a stretch of writes to the terminal (see terminal_signals::begin_output).
class OutputWait {
public:
    explicit OutputWait(bool quitting) { terminal_signals::begin_output(quitting); }
    ~OutputWait() { terminal_signals::end_output(); }
    OutputWait(const OutputWait&) = delete;
    OutputWait& operator=(const OutputWait&) = delete;
};

// Blocks SIGTTOU while the terminal's settings are given back: the shell may have taken the
// terminal already (a stop under a wrapper), and the settings must be set all the same rather
// than the process stopped half way.
class TerminalHandBack {
public:
    TerminalHandBack() {
        sigset_t ttou;
        sigemptyset(&ttou);
        sigaddset(&ttou, SIGTTOU);
        sigprocmask(SIG_BLOCK, &ttou, &old_);
    }
    ~TerminalHandBack() { sigprocmask(SIG_SETMASK, &old_, nullptr); }
    TerminalHandBack(const TerminalHandBack&) = delete;
    TerminalHandBack& operator=(const TerminalHandBack&) = delete;

private:
    sigset_t old_{};
};

// The largest size taken from the terminal: the game draws 80x25, and a terminal that reports an
// absurd size must not make the screen clear or centre for it.
constexpr int MOST_ROWS = 500;
constexpr int MOST_COLUMNS = 500;

// Writes bytes to the terminal (stdout's buffer has been flushed before).
void emit(std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = write(STDOUT_FILENO, bytes.data(), bytes.size());
        if (n > 0) {
            bytes.remove_prefix(static_cast<size_t>(n));
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            return;
        }
    }
}

// How far the time of day is into its current millisecond.
int64_t nanoseconds_into_millisecond() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return now.tv_nsec % 1000000;
}

using Clock = std::chrono::steady_clock;

class TerminalHost;
TerminalHost* active = nullptr;
void restore_at_exit();

class TerminalHost final : public Host {
public:
    TerminalHost() {
        std::setlocale(LC_CTYPE, "");
        utf8_ = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
        reader_.mode.utf8 = utf8_;
        terminal_signals::install();
        active = this;
        std::atexit(restore_at_exit);
    }

    ~TerminalHost() override {
        restore();
        if (active == this) active = nullptr;
    }

    void write_plain(const char* text) override {
        if (text_mode_ || gone_) return;
        std::string out = glyphs::for_terminal(text, utf8_);
        OutputWait wait(quit_);
        std::fwrite(out.data(), 1, out.size(), stdout);
        std::fflush(stdout);
    }

    void set_text_mode() override {
        if (text_mode_) return;  // mode 3 again: the grid is cleared and drawn as usual
        enter_plain_input();     // the terminal's own settings are kept once, for every way out
        OutputWait wait(quit_);
        std::fflush(stdout);
        text_mode_ = true;
        apply_input();
        read_size();
        cells_.start(capabilities_, utf8_, rows_, columns_);
        std::string out;
        cells_.enter(out);
        emit(out);
        ask_terminal();  // on the full screen: the keyboard modes belong to it
        out.clear();
        start_keys(out);
        if (cells_.too_small()) cells_.redraw(out);
        emit(out);
    }

    void present(const Screen& shown) override {
        service();
        // Once a quit has come nothing more is drawn: the way out must not wait on the terminal.
        if (text_mode_ && !gone_ && !quit_) {
            update_.clear();
            cells_.show(shown, update_);
            if (update_.empty()) return;
            OutputWait wait(quit_);
            emit(update_);
        }
    }

    bool key_waiting() override {
        prepare_input();
        if (reader_.has_key()) return true;  // no need to ask the terminal
        reader_.pump(0, terminal_signals::wake_fd());
        prepare_input();
        return reader_.has_key();
    }

    uint16_t read_key() override {
        for (;;) {
            prepare_input();
            if (reader_.has_key()) return reader_.take_key();
            if (quit_) return 0;
            reader_.pump(1000, terminal_signals::wake_fd());
        }
    }

    // The console counts whole milliseconds of the time of day (the clock waits 1000 less the
    // milliseconds for the next second): the wait ends on the millisecond it meant, to the
    // microsecond, neither up to one later nor with a spin before it.
    bool wait_for_key(int timeout_ms) override {
        Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeout_ms) -
                                     std::chrono::nanoseconds(nanoseconds_into_millisecond());
        for (;;) {
            prepare_input();
            if (reader_.has_key()) return true;
            if (quit_) return false;
            if (Clock::now() >= deadline) return false;
            reader_.pump_until(deadline, terminal_signals::wake_fd());
        }
    }

    bool quit_requested() override {
        service();
        return quit_;
    }

    uint32_t ticks_since_midnight() override { return local_ticks_since_midnight(); }

    TimeOfDay time_of_day() override { return local_time_of_day(); }

    void wait_tick() override { sleep_for(milliseconds_to_next_tick()); }

    void tone(uint16_t, uint16_t) override {
        Clock::time_point now = Clock::now();
        if (now - last_bell_ >= std::chrono::milliseconds(BELL_GAP_MS) && !gone_ && !quit_) {
            OutputWait wait(quit_);
            emit("\a");
        }
        last_bell_ = now;
    }

    [[noreturn]] void leave(const char* message) override {
        bool was_text = text_mode_;
        restore();
        if (!gone_ && !terminal_signals::output_dropped()) {
            std::string out = was_text ? terminfo::clear() : "";
            std::string text = glyphs::for_terminal(message, utf8_);
            if (!text.empty()) out += terminfo::light_blue() + text + terminfo::normal() + "\n";
            OutputWait wait(quit_);
            emit(out);
        }
        std::exit(0);
    }

    // Gives the terminal back as it was: kitty flags popped, keypad and xterm modes undone, the
    // full screen left, the terminal's own settings restored. Safe to call more than once.
    void restore() {
        TerminalHandBack hand_back;
        OutputWait wait(quit_);
        if (text_mode_) {
            give_screen_back();
            text_mode_ = false;
            screen_left_ = false;
        }
        leave_plain_input();
    }

private:
    // Before every key operation: signals acted on, keys typed into a too small screen dropped.
    void prepare_input() {
        if (!text_mode_) enter_plain_input();
        service();
        if (text_mode_ && cells_.too_small()) reader_.drop_keys();
    }

    // Acts on what the signal handlers and the input noted, at a point where that is safe.
    void service() {
        terminal_signals::Notes notes = terminal_signals::take();
        note_ends(notes);
        bool suspend_key = reader_.take_suspend();
        if (gone_) return;
        bool redraw = false;
        if (notes.suspend || suspend_key) {
            suspend(suspend_key);
            // What came while stopped (the continue among it) is acted on here, at once.
            terminal_signals::Notes later = terminal_signals::take();
            note_ends(later);
            if (gone_) return;
            read_size();  // the size may have changed meanwhile
            redraw = true;
        } else if (notes.resumed) {
            resume();
            redraw = true;
        }
        if (notes.resized) read_size();
        if (redraw || notes.resized) redraw_now();
    }

    // A quit, a hang-up, the end of input or output that went nowhere.
    void note_ends(const terminal_signals::Notes& notes) {
        if (notes.quit) quit_ = true;
        if (notes.hang_up && terminal_gone()) gone_ = true;
        if (reader_.take_interrupt()) quit_ = true;
        if (reader_.closed()) {
            quit_ = true;
            gone_ = true;
        }
        if (quit_) reader_.drop_keys();  // keys typed ahead never hold up the way out
        if (terminal_signals::output_dropped()) gone_ = true;
    }

    // The input side of the terminal has hung up.
    static bool terminal_gone() {
        pollfd fd{STDIN_FILENO, POLLIN, 0};
        return poll(&fd, 1, 0) > 0 && (fd.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
    }

    void sleep_for(int ms) {
        Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(ms);
        for (int left = ms; left > 0; left = milliseconds_until(deadline)) {
            pollfd fd{terminal_signals::wake_fd(), POLLIN, 0};
            poll(&fd, 1, left);
            service();
        }
    }

    // Keys one at a time without echo; the terminal's own settings are kept once, for every way
    // back.
    void enter_plain_input() {
        if (plain_input_ || gone_) return;
        if (tcgetattr(STDIN_FILENO, &saved_) != 0) return;
        plain_input_ = true;
        apply_input();
    }

    // Sets the game's settings again (after a stop), keeping the saved ones: keys at once
    // without echo, Ctrl-C, Ctrl-Z and Ctrl-\ as keys, flow control off. On the game's screen
    // also no translation of CR and NL either way, and every other key as it comes.
    void apply_input() {
        termios raw = saved_;
        raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO | ISIG));
        raw.c_iflag &= static_cast<tcflag_t>(~IXON);
        if (text_mode_) {
            raw.c_lflag &= static_cast<tcflag_t>(~(ECHONL | IEXTEN));
            raw.c_iflag &= static_cast<tcflag_t>(~(ICRNL | INLCR | IGNCR | BRKINT | PARMRK));
            raw.c_oflag &= static_cast<tcflag_t>(~ONLCR);
        }
        raw.c_cc[VMIN] = 1;
        raw.c_cc[VTIME] = 0;
        tcsetattr(STDIN_FILENO, TCSANOW, &raw);
    }

    void leave_plain_input() {
        if (!plain_input_) return;
        tcsetattr(STDIN_FILENO, TCSANOW, &saved_);
        plain_input_ = false;
    }

    // The terminal's size, capped; on failure the old size is kept (at first the description's,
    // else 80x24).
    void read_size() {
        winsize size{};
        if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
            rows_ = std::min<int>(size.ws_row, MOST_ROWS);
            columns_ = std::min<int>(size.ws_col, MOST_COLUMNS);
        } else if (rows_ == 0) {
            rows_ = std::min(capabilities_.size_rows > 0 ? capabilities_.size_rows : 24, MOST_ROWS);
            columns_ = std::min(capabilities_.size_columns > 0 ? capabilities_.size_columns : 80, MOST_COLUMNS);
        }
    }

    // The whole screen drawn again now, or the size request (after a stop or a resize).
    void redraw_now() {
        if (!text_mode_ || quit_) return;
        std::string out;
        cells_.resize(rows_, columns_, out);
        OutputWait wait(quit_);
        emit(out);
    }

    // Asks which keyboard protocol the terminal speaks and what it is; the device attributes
    // answer, which every terminal gives, comes last. Signals that come meanwhile are acted on
    // afterwards.
    void ask_terminal() {
        emit(QUESTIONS);
        Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(ANSWER_WAIT_MS);
        while (!reader_.device_reply && !reader_.closed()) {
            int left = milliseconds_until(deadline);
            if (left <= 0) break;
            reader_.pump(left, -1);
        }
        kitty_ = reader_.kitty_flags >= 0;
        xterm_ = reader_.terminal_name.rfind("XTerm(", 0) == 0;
    }

    void start_keys(std::string& out) {
        if (keys_started_) return;
        out += KEYPAD_ON;
        if (xterm_) out += XTERM_SET;
        if (kitty_) out += KITTY_PUSH;
        reader_.mode.kitty = kitty_;
        keys_started_ = true;
    }

    void stop_keys(std::string& out) {
        if (!keys_started_) return;
        if (kitty_) out += KITTY_POP;
        if (xterm_) out += XTERM_RESTORE;
        out += KEYPAD_OFF;
        reader_.mode.kitty = false;
        keys_started_ = false;
    }

    // The keyboard modes undone (while still on the full screen, whose modes they are), then
    // the full screen left.
    void give_screen_back() {
        if (screen_left_) return;
        std::string out;
        stop_keys(out);
        cells_.leave(out);
        if (!gone_) emit(out);
        screen_left_ = true;
    }

    // Ctrl-Z: the terminal given back while the process is stopped, taken again after. Typed as
    // a key it stops the whole job, as the terminal's own Ctrl-Z would, but only once the
    // terminal has been given back: the shell then finds it as it was.
    void suspend(bool whole_job) {
        bool was_plain = plain_input_;
        {
            TerminalHandBack hand_back;
            OutputWait wait(quit_);
            if (text_mode_) give_screen_back();
            leave_plain_input();
            std::fflush(stdout);
        }
        terminal_signals::stop_process(whole_job);
        plain_input_ = was_plain;
        resume();
    }

    // Continued after a stop: the terminal's settings and modes set again; the caller draws
    // the screen anew.
    void resume() {
        if (plain_input_) apply_input();
        if (!text_mode_) return;
        std::string out;
        if (screen_left_) {
            cells_.enter(out);
            screen_left_ = false;
        }
        start_keys(out);
        OutputWait wait(quit_);
        emit(out);
    }

    KeyReader reader_{STDIN_FILENO};
    terminfo::Capabilities capabilities_ = terminfo::capabilities();
    bool utf8_ = true;
    bool text_mode_ = false;
    bool screen_left_ = false;  // on the game's screen the full screen was given back (a stop)
    bool plain_input_ = false;
    bool keys_started_ = false;
    bool kitty_ = false;
    bool xterm_ = false;
    bool quit_ = false;
    bool gone_ = false;
    termios saved_{};
    int rows_ = 0;
    int columns_ = 0;
    CellScreen cells_;
    std::string update_;
    Clock::time_point last_bell_{};
};

// Whatever ends the process through exit() still gives the terminal back.
void restore_at_exit() {
    if (active != nullptr) active->restore();
}

}  // namespace

std::unique_ptr<Host> make_terminal_host(std::string& reason) {
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
        reason = "standard input and output must be a terminal (morvel-script plays without one)";
        return nullptr;
    }
    if (!terminfo::load(reason)) return nullptr;
    if (!terminfo::can_address_cursor()) {
        const char* term = std::getenv("TERM");
        reason = std::string("this terminal (TERM=") + (term != nullptr ? term : "") +
                 ") cannot move its cursor, which the game's screen needs";
        return nullptr;
    }
    return std::make_unique<TerminalHost>();
}

}  // namespace morvel
