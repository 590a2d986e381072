// Faults from outside the program, made on a child process: a child that reports back, and a
// child traced system call by system call and killed at a chosen one.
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

// False where this process may not trace its children (then the kill test cannot run).
bool can_trace_children();

}  // namespace morvel::robustness
