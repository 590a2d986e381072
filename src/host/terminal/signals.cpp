// Signal handlers that set flags and write one byte to a pipe, nothing more.
#include "host/terminal/signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <initializer_list>

namespace morvel::terminal_signals {

namespace {

volatile sig_atomic_t quit_note = 0;
volatile sig_atomic_t hang_up_note = 0;
volatile sig_atomic_t suspend_note = 0;
volatile sig_atomic_t resumed_note = 0;
volatile sig_atomic_t resized_note = 0;
volatile sig_atomic_t pipe_note = 0;  // a byte may be in the pipe
volatile sig_atomic_t writing = 0;
volatile sig_atomic_t dropped = 0;
int pipe_fds[2] = {-1, -1};
int null_fd = -1;
constexpr unsigned OUTPUT_GRACE_SECONDS = 1;

void note_quit() {
    quit_note = 1;
    if (writing != 0) alarm(OUTPUT_GRACE_SECONDS);
}

void on_signal(int number) {
    int saved = errno;
    switch (number) {
        case SIGHUP:
            hang_up_note = 1;
            note_quit();
            break;
        case SIGINT:
        case SIGQUIT:
        case SIGTERM: note_quit(); break;
        case SIGALRM:
            // The write is still blocked: what it and the rest would write goes nowhere.
            if (writing != 0 && null_fd >= 0 && dup2(null_fd, STDOUT_FILENO) >= 0) dropped = 1;
            break;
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

void handle(int number) {
    struct sigaction action {};
    action.sa_handler = on_signal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(number, &action, nullptr);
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
    if (null_fd < 0) null_fd = open("/dev/null", O_WRONLY | O_CLOEXEC);
    for (int number : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGTSTP, SIGCONT, SIGWINCH, SIGALRM}) handle(number);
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

void begin_output(bool quitting) {
    writing = 1;
    if (quitting || quit_note != 0) alarm(OUTPUT_GRACE_SECONDS);
}

void end_output() {
    writing = 0;
    alarm(0);
}

bool output_dropped() { return dropped != 0; }

void stop_process(bool whole_job) {
    signal(SIGTSTP, SIG_DFL);
    sigset_t tstp;
    sigemptyset(&tstp);
    sigaddset(&tstp, SIGTSTP);
    sigprocmask(SIG_UNBLOCK, &tstp, nullptr);
    kill(whole_job ? 0 : getpid(), SIGTSTP);
    handle(SIGTSTP);
}

}  // namespace morvel::terminal_signals
