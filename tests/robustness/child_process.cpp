// Child processes for fault tests: forked, reporting through a pipe, or traced with ptrace and
// killed at the entry of a chosen system call.
#include "robustness/child_process.h"

#include <signal.h>
#include <sys/ptrace.h>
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

bool run_killed_at_system_call(const std::function<void()>& body, int n) {
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child < 0) return false;
    if (child == 0) {
        if (ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) _exit(3);
        raise(SIGSTOP);  // the tracer starts counting from here
        body();
        _exit(0);
    }
    int status = 0;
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
        if (inside_call && ++entries == n) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            return true;
        }
    }
}

bool can_trace_children() {
    // A body with no system calls of its own still makes _exit: killed at call 1 when tracing works.
    return run_killed_at_system_call([] {}, 1);
}

}  // namespace morvel::robustness
