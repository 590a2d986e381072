// Faults from outside the program, made on a child process: a child that reports back, and a
// child traced system call by system call, killed at a chosen one or seeing it fail.
#pragma once

#include <functional>
#include <string>

namespace morvel::robustness {

// Runs body in a forked child, which ends with _exit. The child's report (empty when all held)
// comes back through a pipe; a child that dies instead says so in the report.
std::string run_in_child(const std::function<std::string()>& body);

// Runs body in a forked child traced by this process and kills it with SIGKILL at the entry
// of its n-th system call (from 1, counted from the start of body), before the call is made.
// True when the child was killed there, false when body finished with fewer calls.
bool run_killed_at_system_call(const std::function<void()>& body, int n);

// Runs body in a traced child whose n-th file system call (open, write, sync, close, rename,
// unlink, stat and the like; from 1) fails with `error` instead of being made. `made` is false
// when body finished with fewer such calls, or where calls cannot be changed (x86-64 only).
struct FailedCall {
    bool made = false;
    long number = -1;    // the system call that failed
    bool ended = false;  // the child exited (rather than died)
    int status = -1;     // its exit status: body's result, low 8 bits
};
FailedCall run_with_failing_file_call(const std::function<int()>& body, int n, int error);
// The same for the n-th read (read, pread, readv).
FailedCall run_with_failing_read(const std::function<int()>& body, int n, int error);

// The same for the n-th flock.
FailedCall run_with_failing_lock(const std::function<int()>& body, int n, int error);
// Runs body in a traced child, stops it at the entry of its n-th flock (before the call is made),
// runs meanwhile in this process and then lets the child go on. `made` is false when body made
// fewer such calls or could not be traced; `status` is body's result.
FailedCall run_paused_at_lock(const std::function<int()>& body, int n, const std::function<void()>& meanwhile);

// False where this process may not trace its children (then the kill test cannot run).
bool can_trace_children();

}  // namespace morvel::robustness
