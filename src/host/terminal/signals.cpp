// Signal handlers that set flags and write one byte to a pipe, nothing more; and for a fault,
// the terminal given back with async-signal-safe calls before the signal ends the program.
#include "host/terminal/signals.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <initializer_list>

namespace morvel::terminal_signals {

namespace {

volatile sig_atomic_t quit_note = 0;
volatile sig_atomic_t hang_up_note = 0;
volatile sig_atomic_t suspend_note = 0;
volatile sig_atomic_t resumed_note = 0;
volatile sig_atomic_t resized_note = 0;
volatile sig_atomic_t pipe_note = 0;  // a byte may be in the pipe
int pipe_fds[2] = {-1, -1};

// The way back for a fault. The length is set to 0 while the bytes change.
constexpr size_t WAY_BACK_MOST = 4096;
char way_back_bytes[WAY_BACK_MOST];
volatile sig_atomic_t way_back_length = 0;
volatile sig_atomic_t way_back_fd = -1;
termios way_back_settings{};
volatile sig_atomic_t have_settings = 0;
// How long a fault's way back may wait for the terminal to take its bytes.
constexpr long FAULT_WRITE_MS = 100;

constexpr int FAULTS[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};
// What each fault did before (the default, or a sanitizer's report), done after the way back.
struct sigaction fault_before[sizeof FAULTS / sizeof FAULTS[0]];

void on_signal(int number) {
    int saved = errno;
    switch (number) {
        case SIGHUP:
            hang_up_note = 1;
            quit_note = 1;
            break;
        case SIGINT:
        case SIGQUIT:
        case SIGTERM: quit_note = 1; break;
        case SIGTSTP: suspend_note = 1; break;
        case SIGCONT: resumed_note = 1; break;
        case SIGWINCH: resized_note = 1; break;
        default: break;
    }
    if (pipe_fds[1] >= 0) {
        pipe_note = 1;
        char b = 1;
        ssize_t ignored = write(pipe_fds[1], &b, 1);
        (void)ignored;
    }
    errno = saved;
}

long monotonic_ms() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// Writes to a descriptor that does not block, waiting for room until the time is up.
void write_for_a_moment(int fd, const char* bytes, size_t length, long most_ms) {
    const long until = monotonic_ms() + most_ms;
    while (length > 0) {
        ssize_t n = write(fd, bytes, length);
        if (n > 0) {
            bytes += n;
            length -= static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        const long left = until - monotonic_ms();
        if (n == 0 || errno != EAGAIN || left <= 0) return;
        pollfd out{fd, POLLOUT, 0};
        poll(&out, 1, static_cast<int>(left));
    }
}

// A fault: the action from before put back first (a fault in here ends with it), the terminal's
// modes undone and its settings restored; then the program ends as it would have. A fault of
// the processor comes again when the handler returns; a signal that was sent is sent again.
void on_fault(int number, siginfo_t* info, void*) {
    for (size_t i = 0; i < sizeof FAULTS / sizeof FAULTS[0]; ++i)
        if (FAULTS[i] == number) sigaction(number, &fault_before[i], nullptr);
    const int fd = way_back_fd;
    const auto length = static_cast<size_t>(way_back_length);
    if (fd >= 0 && length > 0) write_for_a_moment(fd, way_back_bytes, length, FAULT_WRITE_MS);
    if (have_settings != 0) tcsetattr(STDIN_FILENO, TCSANOW, &way_back_settings);
    if (info == nullptr || info->si_code <= 0) raise(number);
}

void handle(int number) {
    struct sigaction action {};
    action.sa_handler = on_signal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(number, &action, nullptr);
}

void handle_fault(int number, struct sigaction& before) {
    struct sigaction action {};
    action.sa_sigaction = on_fault;
    sigemptyset(&action.sa_mask);
    sigaddset(&action.sa_mask, SIGTTOU);  // the settings are set even from the background
    action.sa_flags = SA_SIGINFO;
    sigaction(number, &action, &before);
}

bool take_flag(volatile sig_atomic_t& flag) {
    bool was = flag != 0;
    flag = 0;
    return was;
}

}  // namespace

void install() {
    if (pipe_fds[0] < 0 && pipe(pipe_fds) == 0) {
        for (int fd : pipe_fds) {
            fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
            fcntl(fd, F_SETFD, FD_CLOEXEC);
        }
    }
    for (int number : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGTSTP, SIGCONT, SIGWINCH}) handle(number);
    static bool faults_handled = false;
    if (!faults_handled) {
        for (size_t i = 0; i < sizeof FAULTS / sizeof FAULTS[0]; ++i) handle_fault(FAULTS[i], fault_before[i]);
        faults_handled = true;
    }
    signal(SIGPIPE, SIG_IGN);
}

int wake_fd() { return pipe_fds[0]; }

Notes take() {
    // The pipe is read only after a signal, not at every look at the keys.
    if (pipe_fds[0] >= 0 && take_flag(pipe_note)) {
        char drain[64];
        while (read(pipe_fds[0], drain, sizeof drain) > 0) {
        }
    }
    Notes notes;
    notes.quit = take_flag(quit_note);
    notes.hang_up = take_flag(hang_up_note);
    notes.suspend = take_flag(suspend_note);
    notes.resumed = take_flag(resumed_note);
    notes.resized = take_flag(resized_note);
    return notes;
}

void stop_process(bool whole_job) {
    signal(SIGTSTP, SIG_DFL);
    sigset_t tstp;
    sigemptyset(&tstp);
    sigaddset(&tstp, SIGTSTP);
    sigprocmask(SIG_UNBLOCK, &tstp, nullptr);
    kill(whole_job ? 0 : getpid(), SIGTSTP);
    handle(SIGTSTP);
}

void keep_way_back(int out_fd, std::string_view bytes, const termios* settings) {
    // A fault meanwhile finds either nothing to write or the whole of the new bytes.
    way_back_length = 0;
    const size_t length = bytes.size() < WAY_BACK_MOST ? bytes.size() : WAY_BACK_MOST;
    std::memcpy(way_back_bytes, bytes.data(), length);
    way_back_fd = out_fd;
    way_back_length = static_cast<sig_atomic_t>(length);
    have_settings = 0;
    if (settings != nullptr) {
        way_back_settings = *settings;
        have_settings = 1;
    }
}

}  // namespace morvel::terminal_signals
