// The terminal host's signals: the handlers only note what came and wake the host's waits
// through a pipe; the host acts on the notes at a safe point. A fault gives the terminal back
// what the host last kept for it before the program dies.
#pragma once

#include <termios.h>

#include <string_view>

namespace morvel::terminal_signals {

struct Notes {
    bool quit = false;     // SIGINT, SIGQUIT, SIGTERM, SIGHUP
    bool hang_up = false;  // SIGHUP among them
    bool suspend = false;  // SIGTSTP
    bool resumed = false;  // SIGCONT
    bool resized = false;  // SIGWINCH
};

// Installs the handlers (before the screen is taken).
void install();
// The read end of the wake-up pipe, -1 before install().
int wake_fd();
// The notes since the last call; clears them and empties the pipe.
Notes take();
// Stops the process as the default SIGTSTP would (with its whole process group, the job, when
// whole_job); returns when it is continued.
void stop_process(bool whole_job);

// What gives the terminal back when the program dies of a fault (SIGSEGV, SIGBUS, SIGILL,
// SIGFPE, SIGABRT): the bytes that undo the modes, written to out_fd without blocking for at
// most a moment, and the terminal's own settings (nullptr: none to set). The host keeps it
// current whenever either changes; empty bytes and nullptr when the terminal is its own again.
void keep_way_back(int out_fd, std::string_view bytes, const termios* settings);

}  // namespace morvel::terminal_signals
