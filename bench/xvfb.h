// An Xvfb display of a measure's own: started on a free display number, DISPLAY set to it.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <string>

namespace morvel::bench {

// Starts Xvfb with one screen of `screen` (WIDTHxHEIGHTxDEPTH) and sets DISPLAY; its process,
// or -1 with `error` set.
inline pid_t start_xvfb(const char* screen, std::string& error) {
    int fds[2];
    if (pipe(fds) != 0) {
        error = "no pipe for Xvfb";
        return -1;
    }
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        const std::string fd = std::to_string(fds[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen, "-nolisten", "tcp",
               static_cast<char*>(nullptr));
        std::_Exit(127);
    }
    close(fds[1]);
    std::string number;
    pollfd fd{fds[0], POLLIN, 0};
    char c = 0;
    while (poll(&fd, 1, 10000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (pid < 0 || number.empty()) {
        error = "Xvfb did not start (Debian's xvfb)";
        return pid;
    }
    setenv("DISPLAY", (":" + number).c_str(), 1);
    return pid;
}

inline void stop_xvfb(pid_t pid) {
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
}

}  // namespace morvel::bench
