// Child processes for fault tests: forked, reporting through a pipe, or traced with ptrace and
// killed at the entry of a chosen system call.
#include "robustness/child_process.h"

#include <signal.h>
#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/user.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <exception>

namespace morvel::robustness {

namespace {

void write_all(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n <= 0) return;
        done += static_cast<size_t>(n);
    }
}

std::string read_all(int fd) {
    std::string text;
    char buffer[256];
    for (ssize_t n = read(fd, buffer, sizeof buffer); n > 0; n = read(fd, buffer, sizeof buffer)) {
        text.append(buffer, static_cast<size_t>(n));
    }
    return text;
}

std::string how_it_ended(int status) {
    if (WIFEXITED(status)) return "the child exited with status " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status)) return std::string("the child died of signal ") + strsignal(WTERMSIG(status));
    return "the child ended oddly";
}

// Waits for the child's next stop or end; the status through `status`.
bool wait_for(pid_t child, int& status) { return waitpid(child, &status, 0) == child; }

}  // namespace

std::string run_in_child(const std::function<std::string()>& body) {
    int pipe_ends[2];
    if (pipe(pipe_ends) != 0) return "no pipe";
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child < 0) return "no fork";
    if (child == 0) {
        close(pipe_ends[0]);
        std::string report;
        try {
            report = body();
        } catch (const std::exception& error) {
            report = std::string("the child threw: ") + error.what();
        }
        write_all(pipe_ends[1], report.empty() ? "ok" : report);
        close(pipe_ends[1]);
        _exit(0);
    }
    close(pipe_ends[1]);
    std::string report = read_all(pipe_ends[0]);
    close(pipe_ends[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return report + " (" + how_it_ended(status) + ")";
    return report == "ok" ? "" : report;
}

namespace {

// A child stopped before body, traced by this process; body's result is its exit status.
pid_t start_traced_child(const std::function<int()>& body) {
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child != 0) return child;
    if (ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) _exit(101);
    raise(SIGSTOP);  // the tracer starts counting from here
    _exit(body() & 0xFF);
}

// The number of the system call the traced child is entering; -1 where this cannot be read.
long call_number(pid_t child) {
#if defined(__x86_64__)
    user_regs_struct registers{};
    if (ptrace(PTRACE_GETREGS, child, nullptr, &registers) != 0) return -1;
    return static_cast<long>(registers.orig_rax);
#else
    (void)child;
    return -1;
#endif
}

// Runs the traced child to the entry of its n-th system call among those `counted` accepts
// (every call for nullptr): true there, false when the child ended first (then `status` says how).
bool run_to_call(pid_t child, int n, bool (*counted)(long number), int& status) {
    if (!wait_for(child, status) || !WIFSTOPPED(status)) return false;
    ptrace(PTRACE_SETOPTIONS, child, nullptr, reinterpret_cast<void*>(PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL));
    int entries = 0;
    bool inside_call = false;
    int pass_signal = 0;
    for (;;) {
        ptrace(PTRACE_SYSCALL, child, nullptr, reinterpret_cast<void*>(static_cast<long>(pass_signal)));
        pass_signal = 0;
        if (!wait_for(child, status) || WIFEXITED(status) || WIFSIGNALED(status)) return false;
        if (!WIFSTOPPED(status)) continue;
        if (WSTOPSIG(status) != (SIGTRAP | 0x80)) {
            pass_signal = WSTOPSIG(status);  // a signal of the child's own: deliver it
            continue;
        }
        inside_call = !inside_call;
        if (inside_call && (counted == nullptr || counted(call_number(child))) && ++entries == n) return true;
    }
}

bool is_file_call(long number) {
    switch (number) {
        case SYS_open:
        case SYS_openat:
        case SYS_creat:
        case SYS_write:
        case SYS_pwrite64:
        case SYS_writev:
        case SYS_fsync:
        case SYS_fdatasync:
        case SYS_close:
        case SYS_rename:
        case SYS_renameat:
        case SYS_renameat2:
        case SYS_unlink:
        case SYS_unlinkat:
        case SYS_fstat:
        case SYS_newfstatat:
        case SYS_lseek:
        case SYS_ftruncate: return true;
        default: return false;
    }
}

}  // namespace

bool run_killed_at_system_call(const std::function<void()>& body, int n) {
    const pid_t child = start_traced_child([&] {
        body();
        return 0;
    });
    if (child < 0) return false;
    int status = 0;
    if (!run_to_call(child, n, nullptr, status)) return false;
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
    return true;
}

namespace {

bool is_read_call(long number) { return number == SYS_read || number == SYS_pread64 || number == SYS_readv; }

bool is_lock_call(long number) { return number == SYS_flock; }

FailedCall run_with_failing_call(const std::function<int()>& body, int n, int error, bool (*counted)(long number)) {
    FailedCall result;
#if defined(__x86_64__)
    const pid_t child = start_traced_child(body);
    if (child < 0) return result;
    int status = 0;
    result.made = run_to_call(child, n, counted, status);
    if (result.made) {
        // The call is turned into none at its entry, and its result into the error at its exit.
        user_regs_struct registers{};
        ptrace(PTRACE_GETREGS, child, nullptr, &registers);
        result.number = static_cast<long>(registers.orig_rax);
        registers.orig_rax = static_cast<unsigned long long>(-1);
        ptrace(PTRACE_SETREGS, child, nullptr, &registers);
        ptrace(PTRACE_SYSCALL, child, nullptr, nullptr);
        wait_for(child, status);
        ptrace(PTRACE_GETREGS, child, nullptr, &registers);
        registers.rax = static_cast<unsigned long long>(-error);
        ptrace(PTRACE_SETREGS, child, nullptr, &registers);
        ptrace(PTRACE_DETACH, child, nullptr, nullptr);
        wait_for(child, status);
    }
    result.ended = WIFEXITED(status);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
#else
    (void)body;
    (void)n;
    (void)error;
    (void)counted;
#endif
    return result;
}

}  // namespace

FailedCall run_with_failing_file_call(const std::function<int()>& body, int n, int error) {
    return run_with_failing_call(body, n, error, is_file_call);
}

FailedCall run_with_failing_read(const std::function<int()>& body, int n, int error) {
    return run_with_failing_call(body, n, error, is_read_call);
}

FailedCall run_with_failing_lock(const std::function<int()>& body, int n, int error) {
    return run_with_failing_call(body, n, error, is_lock_call);
}

FailedCall run_paused_at_lock(const std::function<int()>& body, int n, const std::function<void()>& meanwhile) {
    FailedCall result;
    const pid_t child = start_traced_child(body);
    if (child < 0) return result;
    int status = 0;
    result.made = run_to_call(child, n, is_lock_call, status);
    if (result.made) {
        meanwhile();
        ptrace(PTRACE_DETACH, child, nullptr, nullptr);
        wait_for(child, status);
    }
    result.ended = WIFEXITED(status);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

bool can_trace_children() {
    // A body with no system calls of its own still makes _exit: killed at call 1 when tracing works.
    return run_killed_at_system_call([] {}, 1);
}

}  // namespace morvel::robustness
