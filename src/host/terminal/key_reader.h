// Reads key bytes from a terminal: waits with a timeout, keeps each byte with the moment it was
// read, decodes, and queues the Keys and what the terminal answered to the host's questions.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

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
    // Reads what the input holds (for a caller whose own poll found it readable) and decodes it.
    void read_ready();
    // The input, for a caller that polls it together with other descriptors; -1 once closed.
    int fd() const { return closed_ ? -1 : fd_; }

    bool has_key() const { return !keys_.empty(); }
    uint16_t take_key();
    void drop_keys() { keys_.clear(); }
    // The input has ended: read returned 0 or an error.
    bool closed() const { return closed_; }

    // Ctrl-C (or Ctrl-\) and Ctrl-Z that arrived as keys; taken (and cleared) by the host.
    bool take_interrupt();
    bool take_suspend();

    // Answers to the start-up questions.
    int kitty_flags = -1;       // the reply to CSI ? u, -1 while none came
    bool device_reply = false;  // the reply to CSI c came
    std::string terminal_name;  // the reply to CSI > 0 q

private:
    void decode_buffer();

    int fd_;
    // The bytes not decoded yet, each with the moment it was read: an ESC starts a sequence
    // only with the bytes that followed it within ESCAPE_WAIT_MS of each other.
    std::string buffer_;
    std::vector<std::chrono::steady_clock::time_point> arrivals_;
    std::deque<uint16_t> keys_;
    bool closed_ = false;
    bool interrupt_ = false;
    bool suspend_ = false;
};

}  // namespace morvel
