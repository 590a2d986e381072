// The terminal host: the session on the terminal (plain output, keys through the key decoder,
// keyboard modes, signals, suspend and resize, time, the bell) and the way out that gives the
// terminal back; the cells are drawn by CellScreen. Output goes through a descriptor that never
// blocks, and the terminal's input is read whenever the game writes, pauses or waits.
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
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
// Once a quit has come, output the terminal does not take within this time is dropped: a
// terminal that stopped reading never holds up the save.
constexpr auto QUIT_OUTPUT_GRACE = std::chrono::milliseconds(100);
// The way out (the modes undone, the closing message) waits no longer than this for the terminal.
constexpr auto WAY_OUT_WAIT = std::chrono::milliseconds(100);
// Cancels an escape sequence left unfinished by a write that was cut off (CAN).
constexpr std::string_view CANCEL_SEQUENCE = "\x18";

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

// The terminal of standard output opened once more, as a file description of our own whose
// writes never block (the shell's, shared through standard output, stays as it is); -1 where it
// cannot be opened.
int open_output() {
    struct stat out {};
    if (fstat(STDOUT_FILENO, &out) != 0) return -1;
    const char* name = ttyname(STDOUT_FILENO);
    for (const char* path : {name, "/dev/tty"}) {
        if (path == nullptr) continue;
        int fd = open(path, O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat opened {};
        if (fstat(fd, &opened) == 0 && isatty(fd) && opened.st_rdev == out.st_rdev) return fd;
        close(fd);
    }
    return -1;
}

// Standard output's own description switched between blocking and not, where the terminal
// could not be opened again: only for the length of a write.
void set_nonblocking(int fd, bool on) {
    const int flags = fcntl(fd, F_GETFL);
    if (flags >= 0) fcntl(fd, F_SETFL, on ? flags | O_NONBLOCK : flags & ~O_NONBLOCK);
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
        out_fd_ = open_output();
        own_output_ = out_fd_ >= 0;
        if (!own_output_) out_fd_ = STDOUT_FILENO;
        terminal_signals::install();
        active = this;
        std::atexit(restore_at_exit);
    }

    ~TerminalHost() override {
        restore();
        if (active == this) active = nullptr;
        if (own_output_) close(out_fd_);
    }

    void write_plain(const char* text) override {
        if (text_mode_ || gone_) return;
        std::fflush(stdout);
        emit(glyphs::for_terminal(text, utf8_));
    }

    void set_text_mode() override {
        if (text_mode_) return;  // mode 3 again: the grid is cleared and drawn as usual
        if (quit_) return;       // on the way out the screen is not taken: the message comes as text
        enter_plain_input();     // the terminal's own settings are kept once, for every way out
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
        keep_way_back();
    }

    void present(const Screen& shown) override {
        service();
        // Once a quit has come nothing more is drawn: the way out must not wait on the terminal.
        if (text_mode_ && !gone_ && !quit_) {
            update_.clear();
            cells_.show(shown, update_);
            if (update_.empty()) return;
            emit(update_);
        }
    }

    // The terminal is always asked, also with keys queued: a quit key typed behind them counts.
    bool key_waiting() override {
        prepare_input();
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

    // What the terminal sent meanwhile is read first: a quit key counts as soon as it came.
    bool quit_requested() override {
        if (!quit_) reader_.pump(0, terminal_signals::wake_fd());
        service();
        return quit_;
    }

    uint32_t ticks_since_midnight() override { return local_ticks_since_midnight(); }

    TimeOfDay time_of_day() override { return local_time_of_day(); }

    void wait_tick() override { sleep_for(milliseconds_to_next_tick()); }

    void tone(uint16_t, uint16_t) override {
        Clock::time_point now = Clock::now();
        if (now - last_bell_ >= std::chrono::milliseconds(BELL_GAP_MS) && !gone_ && !quit_) emit("\a");
        last_bell_ = now;
    }

    [[noreturn]] void leave(const char* message) override {
        bool was_text = text_mode_;
        restore();
        if (!gone_) {
            std::string out = was_text ? terminfo::clear() : "";
            std::string text = glyphs::for_terminal(message, utf8_);
            if (!text.empty()) out += terminfo::light_blue() + text + terminfo::normal() + "\n";
            emit(out, way_out_until());
        }
        std::exit(0);
    }

    // Gives the terminal back as it was: kitty flags popped, keypad and xterm modes undone, the
    // full screen left, the terminal's own settings restored. What the terminal does not take
    // within WAY_OUT_WAIT is left unsaid. Safe to call more than once.
    void restore() {
        TerminalHandBack hand_back;
        if (text_mode_) {
            give_screen_back(way_out_until());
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
        take_notes();
        bool suspend_key = reader_.take_suspend();
        if (gone_) return;
        terminal_signals::Notes notes = later_;
        later_ = {};
        bool redraw = false;
        if (notes.suspend || suspend_key) {
            suspend(suspend_key);
            // What came while stopped (the continue among it) is acted on here, at once.
            take_notes();
            later_ = {};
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

    // The signals' notes and the input's quit keys: the ends are noted at once (a quit, a
    // hang-up, the end of input), the rest kept for service(), which may redraw.
    void take_notes() {
        terminal_signals::Notes notes = terminal_signals::take();
        later_.suspend = later_.suspend || notes.suspend;
        later_.resumed = later_.resumed || notes.resumed;
        later_.resized = later_.resized || notes.resized;
        if (notes.quit || reader_.take_interrupt()) note_quit();
        if (notes.hang_up && terminal_gone()) gone_ = true;
        if (reader_.closed()) {
            note_quit();
            gone_ = true;
        }
        if (quit_) reader_.drop_keys();  // keys typed ahead never hold up the way out
    }

    void note_quit() {
        if (quit_) return;
        quit_ = true;
        quit_at_ = Clock::now();
    }

    // Writes to the terminal. While it takes nothing, its input and the signals are still read,
    // so that a quit key or signal is noted at once. What the terminal has not taken by `until`,
    // or without one QUIT_OUTPUT_GRACE after a quit, is dropped. False when not everything was
    // written.
    bool emit(std::string_view bytes, Clock::time_point until = Clock::time_point::max()) {
        if (gone_ || bytes.empty()) return !gone_;
        std::string cancelled;
        if (cut_off_) {
            cancelled = std::string(CANCEL_SEQUENCE) + std::string(bytes);
            bytes = cancelled;
            cut_off_ = false;
        }
        if (!own_output_) set_nonblocking(out_fd_, true);
        const size_t length = bytes.size();
        while (!bytes.empty() && !gone_) {
            ssize_t n = write(out_fd_, bytes.data(), bytes.size());
            if (n > 0) {
                bytes.remove_prefix(static_cast<size_t>(n));
                continue;
            }
            if (n < 0 && errno == EINTR) continue;
            if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) {
                gone_ = true;  // the terminal has hung up
                break;
            }
            Clock::time_point deadline = until;
            if (quit_ && until == Clock::time_point::max()) deadline = quit_at_ + QUIT_OUTPUT_GRACE;
            if (Clock::now() >= deadline) {
                cut_off_ = bytes.size() < length;
                break;
            }
            wait_for_room(deadline);
        }
        if (!own_output_) set_nonblocking(out_fd_, false);
        return bytes.empty();
    }

    // Waits until the terminal takes output again or the deadline, reading its input meanwhile.
    void wait_for_room(Clock::time_point deadline) {
        pollfd fds[3] = {{out_fd_, POLLOUT, 0}, {reader_.fd(), POLLIN, 0}, {terminal_signals::wake_fd(), POLLIN, 0}};
        const int timeout = deadline == Clock::time_point::max() ? -1 : milliseconds_until(deadline);
        if (poll(fds, 3, timeout) > 0 && fds[1].revents != 0) reader_.read_ready();
        take_notes();
    }

    // The deadline of the way out, counted from its first write.
    Clock::time_point way_out_until() {
        if (way_out_until_ == Clock::time_point{}) way_out_until_ = Clock::now() + WAY_OUT_WAIT;
        return way_out_until_;
    }

    // What a fault writes and sets to give the terminal back, kept as the modes change.
    void keep_way_back() {
        std::string bytes;
        if (text_mode_ && !screen_left_) {
            bytes = CANCEL_SEQUENCE;  // the fault may have cut a write short
            keys_off(bytes);
            cells_.leave_now(bytes);
        }
        terminal_signals::keep_way_back(out_fd_, bytes, plain_input_ ? &saved_ : nullptr);
    }

    // The input side of the terminal has hung up.
    static bool terminal_gone() {
        pollfd fd{STDIN_FILENO, POLLIN, 0};
        return poll(&fd, 1, 0) > 0 && (fd.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
    }

    // A pause of the output, reading the keys meanwhile; a quit ends it at once.
    void sleep_for(int ms) {
        Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(ms);
        while (!quit_ && Clock::now() < deadline) {
            reader_.pump_until(deadline, terminal_signals::wake_fd());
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
        keep_way_back();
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
        keep_way_back();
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
        emit(out);
        keep_way_back();  // the way back's cursor motion goes to the new bottom row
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

    // What undoes the keyboard modes that are set.
    void keys_off(std::string& out) const {
        if (!keys_started_) return;
        if (kitty_) out += KITTY_POP;
        if (xterm_) out += XTERM_RESTORE;
        out += KEYPAD_OFF;
    }

    void stop_keys(std::string& out) {
        keys_off(out);
        reader_.mode.kitty = false;
        keys_started_ = false;
    }

    // The keyboard modes undone (while still on the full screen, whose modes they are), then
    // the full screen left.
    void give_screen_back(Clock::time_point until) {
        if (screen_left_) return;
        std::string out;
        stop_keys(out);
        cells_.leave(out);
        emit(out, until);
        screen_left_ = true;
        keep_way_back();
    }

    // Ctrl-Z: the terminal given back while the process is stopped, taken again after. Typed as
    // a key it stops the whole job, as the terminal's own Ctrl-Z would, but only once the
    // terminal has been given back: the shell then finds it as it was.
    void suspend(bool whole_job) {
        bool was_plain = plain_input_;
        {
            TerminalHandBack hand_back;
            if (text_mode_) give_screen_back(Clock::time_point::max());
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
        emit(out);
        keep_way_back();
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
    Clock::time_point quit_at_{};
    terminal_signals::Notes later_;  // noted while writing, acted on by service()
    int out_fd_ = STDOUT_FILENO;
    bool own_output_ = false;  // out_fd_ is a description of our own, never blocking
    bool cut_off_ = false;     // a write was cut off, maybe in the middle of a sequence
    Clock::time_point way_out_until_{};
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
