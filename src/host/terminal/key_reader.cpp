// The terminal host's key input: poll, read, decode, queue.
#include "host/terminal/key_reader.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

namespace morvel {

int milliseconds_until(std::chrono::steady_clock::time_point when) {
    // Rounded up: a wait of this long never ends before the moment.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(when - std::chrono::steady_clock::now()).count();
    return left < 0 ? 0 : static_cast<int>(left);
}

uint16_t KeyReader::take_key() {
    if (keys_.empty()) return 0;
    uint16_t k = keys_.front();
    keys_.pop_front();
    return k;
}

bool KeyReader::take_interrupt() {
    bool was = interrupt_;
    interrupt_ = false;
    return was;
}

bool KeyReader::take_suspend() {
    bool was = suspend_;
    suspend_ = false;
    return was;
}

void KeyReader::pump(int timeout_ms, int wake_fd) {
    pump_until(std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms < 0 ? 0 : timeout_ms), wake_fd);
}

void KeyReader::pump_until(std::chrono::steady_clock::time_point deadline, int wake_fd) {
    const auto escape_wait = std::chrono::milliseconds(keys::ESCAPE_WAIT_MS);
    if (!buffer_.empty() && last_byte_ + escape_wait < deadline) deadline = last_byte_ + escape_wait;
    auto wait = std::chrono::duration_cast<std::chrono::nanoseconds>(deadline - std::chrono::steady_clock::now());
    if (wait.count() < 0) wait = std::chrono::nanoseconds(0);
    const timespec timeout{static_cast<time_t>(wait.count() / 1000000000),
                           static_cast<long>(wait.count() % 1000000000)};

    pollfd fds[2];
    nfds_t count = 0;
    int input_at = -1;
    if (!closed_) {
        input_at = static_cast<int>(count);
        fds[count++] = {fd_, POLLIN, 0};
    }
    if (wake_fd >= 0) fds[count++] = {wake_fd, POLLIN, 0};
    int ready = count > 0 ? ppoll(fds, count, &timeout, nullptr) : 0;
    if (count == 0 && wait.count() > 0) nanosleep(&timeout, nullptr);

    if (ready > 0 && input_at >= 0 && (fds[input_at].revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL)) != 0) {
        char bytes[4096];
        ssize_t got = read(fd_, bytes, sizeof bytes);
        if (got > 0) {
            buffer_.append(bytes, static_cast<size_t>(got));
            last_byte_ = std::chrono::steady_clock::now();
        } else if (got == 0 || (errno != EINTR && errno != EAGAIN)) {
            closed_ = true;
        }
    }

    decode_buffer(false);
    if (!buffer_.empty() && (closed_ || std::chrono::steady_clock::now() >= last_byte_ + escape_wait))
        decode_buffer(true);
}

void KeyReader::decode_buffer(bool final) {
    size_t at = 0;
    while (at < buffer_.size()) {
        keys::Decoded d = keys::decode(std::string_view(buffer_).substr(at), mode, final);
        if (d.kind == keys::Kind::Incomplete) break;
        switch (d.kind) {
            case keys::Kind::Key: keys_.push_back(d.key); break;
            case keys::Kind::Interrupt: interrupt_ = true; break;
            case keys::Kind::Suspend: suspend_ = true; break;
            case keys::Kind::KittyReply: kitty_flags = d.flags; break;
            case keys::Kind::DeviceReply: device_reply = true; break;
            case keys::Kind::NameReply: terminal_name = std::string(d.name); break;
            default: break;
        }
        at += d.length > 0 ? d.length : 1;
    }
    buffer_.erase(0, at);
}

}  // namespace morvel
