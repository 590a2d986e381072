// The terminal host's signals: the handlers only note what came and wake the input wait
// through a pipe; the host acts on the notes at a safe point.
#pragma once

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

// Around every write to the terminal. When a quit comes while a write is under way (or is
// already noted when one begins) and the terminal has not taken the output a second later,
// the rest goes nowhere: a terminal that stops reading never holds up the way out.
void begin_output(bool quitting);
void end_output();
// True once output has been sent nowhere; the terminal is then treated as gone.
bool output_dropped();

}  // namespace morvel::terminal_signals
