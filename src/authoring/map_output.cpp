// mrv-map's output: the graph or Graphviz's picture of it, written whole over the old file or not
// at all; dot run directly, never through a shell. Windows gets the graph only: the program that
// runs dot is POSIX's.
#ifndef _WIN32
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#endif

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "authoring/files.h"
#include "console/console.h"
#include "files/files.h"

namespace morvel {

namespace {

bool ends_with(const std::string& text, const std::string& end) {
    if (text.size() < end.size()) return false;
    return std::equal(end.rbegin(), end.rend(), text.rbegin(),
                      [](char a, char b) { return same_letter_any_case(a, b); });
}

#ifndef _WIN32
// Finds a program on PATH without a shell.
bool on_path(const char* program) {
    const char* path = std::getenv("PATH");
    if (path == nullptr) return false;
    std::string dirs = path;
    size_t start = 0;
    while (start <= dirs.size()) {
        const size_t end = std::min(dirs.find(':', start), dirs.size());
        const std::string candidate = dirs.substr(start, end - start) + "/" + program;
        if (end > start && ::access(candidate.c_str(), X_OK) == 0) return true;
        start = end + 1;
    }
    return false;
}

// Writes the graph into dot's standard input. A dot that stops reading gives EPIPE here, not
// the death of this program by SIGPIPE.
bool feed_dot(int fd, const std::string& graph, std::string& problem) {
    struct sigaction ignore {
    }, previous{};
    ignore.sa_handler = SIG_IGN;
    ::sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGPIPE, &ignore, &previous);
    size_t written = 0;
    bool ok = true;
    while (written < graph.size()) {
        const ssize_t n = ::write(fd, graph.data() + written, graph.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = false;
            problem = errno == EPIPE ? "Graphviz's dot quit before it had read the whole graph" : std::strerror(errno);
            break;
        }
        written += static_cast<size_t>(n);
    }
    ::close(fd);
    ::sigaction(SIGPIPE, &previous, nullptr);
    return ok;
}

// Runs dot with the graph on its standard input; the file name goes to it as one argument,
// never through a shell.
bool run_dot(const std::string& graph, const std::string& format, const std::string& file, std::string& problem) {
    int pipe_ends[2];
    if (::pipe2(pipe_ends, O_CLOEXEC) != 0) {
        problem = std::strerror(errno);
        return false;
    }
    const std::string type = "-T" + format;
    const pid_t child = ::fork();
    if (child < 0) {
        problem = std::strerror(errno);
        ::close(pipe_ends[0]);
        ::close(pipe_ends[1]);
        return false;
    }
    if (child == 0) {
        ::dup2(pipe_ends[0], 0);
        char* const argv[] = {const_cast<char*>("dot"), const_cast<char*>(type.c_str()), const_cast<char*>("-o"),
                              const_cast<char*>(file.c_str()), nullptr};
        ::execvp("dot", argv);
        ::_exit(127);
    }
    ::close(pipe_ends[0]);
    std::string fed_problem;
    const bool fed = feed_dot(pipe_ends[1], graph, fed_problem);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (!fed) {
        problem = fed_problem;
        return false;
    }
    if (WIFSIGNALED(status)) {
        problem = "Graphviz's dot was ended by signal " + std::to_string(WTERMSIG(status));
        return false;
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        problem = "Graphviz's dot failed (exit status " + std::to_string(WEXITSTATUS(status)) + ")";
        return false;
    }
    return true;
}
#else
bool on_path(const char*) { return false; }

bool run_dot(const std::string&, const std::string&, const std::string&, std::string& problem) {
    problem = "Graphviz's dot is not run on Windows";
    return false;
}
#endif

}  // namespace

// Writes the graph, or dot's picture of it, over `output` only once it is whole.
bool write_map(const std::string& graph, const std::string& output, std::string& problem) {
    const bool drawn = ends_with(output, ".svg") || ends_with(output, ".png");
    if (drawn && !on_path("dot")) {
        problem = ON_WINDOWS ? "a picture needs Graphviz's dot, which this build for Windows does not run; "
                               "name a .dot file to get the graph itself"
                             : "a picture needs Graphviz's dot, which is not installed (Debian: apt-get install "
                               "graphviz); name a .dot file to get the graph itself";
        return false;
    }
    if (!drawn && file_kind(output, FOLLOW_LINKS) == KIND_OTHER) {
        // A device or a pipe (-o /dev/stdout) cannot be replaced: the graph is written into it.
        PendingFile direct;
        direct.file = std::fopen(output.c_str(), "wb");
        if (direct.file == nullptr) {
            problem = file_result_text(FILE_FAILED);
            return false;
        }
        std::setvbuf(direct.file, nullptr, _IONBF, 0);  // a write that fails says why at once
        const bool written = write_pending(direct, graph, problem);
        if (std::fclose(direct.file) != 0 && written) {
            problem = file_result_text(FILE_FAILED);
            return false;
        }
        return written;
    }
    PendingFile pending;
    if (!begin_replacing(output, pending, problem)) return false;
    bool ok = true;
    if (!drawn) {
        ok = write_pending(pending, graph, problem);
    } else {
        ok = run_dot(graph, ends_with(output, ".svg") ? "svg" : "png", pending.temporary, problem);
        std::error_code error;
        const uintmax_t size = std::filesystem::file_size(utf8_path(pending.temporary), error);
        if (ok && (error || size == 0)) {
            ok = false;
            problem = "Graphviz's dot wrote no picture";
        }
    }
    if (!ok || !commit_pending(pending, problem)) {
        abandon_pending(pending);
        return false;
    }
    return true;
}

}  // namespace morvel
