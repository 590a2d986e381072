// Reads key bytes from a terminal: waits with a timeout, decodes, and queues the Keys and
// what the terminal answered to the host's questions.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <string>

#include "host/terminal/keys.h"

namespace morvel {

// Milliseconds from now until the moment, rounded up; 0 once it has passed.
int milliseconds_until(std::chrono::steady_clock::time_point when);

class KeyReader {
public:
    explicit KeyReader(int fd) : fd_(fd) {}

    keys::Mode mode;

    // Waits up to timeout_ms for bytes (returning early when wake_fd, if not -1, becomes
    // readable) and decodes all that came; an unfinished sequence is settled once
    // ESCAPE_WAIT_MS have passed with nothing behind it.
    void pump(int timeout_ms, int wake_fd);
    // The same, waiting until `deadline` to the microsecond.
    void pump_until(std::chrono::steady_clock::time_point deadline, int wake_fd);

    bool has_key() const { return !keys_.empty(); }
    uint16_t take_key();
    void drop_keys() { keys_.clear(); }
    // The input has ended: read returned 0 or an error.
    bool closed() const { return closed_; }

    // Ctrl-C and Ctrl-Z that arrived as keys; taken (and cleared) by the host.
    bool take_interrupt();
    bool take_suspend();

    // Answers to the start-up questions.
    int kitty_flags = -1;       // the reply to CSI ? u, -1 while none came
    bool device_reply = false;  // the reply to CSI c came
    std::string terminal_name;  // the reply to CSI > 0 q

private:
    void decode_buffer(bool final);

    int fd_;
    std::string buffer_;
    std::deque<uint16_t> keys_;
    bool closed_ = false;
    bool interrupt_ = false;
    bool suspend_ = false;
    std::chrono::steady_clock::time_point last_byte_{};
};

}  // namespace morvel
