// The terminal host's key input: poll, read, decode, queue.
#include "host/terminal/key_reader.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

namespace morvel {

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto ESCAPE_WAIT = std::chrono::milliseconds(keys::ESCAPE_WAIT_MS);

}  // namespace

int milliseconds_until(Clock::time_point when) {
    // Rounded up: a wait of this long never ends before the moment.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(when - Clock::now()).count();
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
    pump_until(Clock::now() + std::chrono::milliseconds(timeout_ms < 0 ? 0 : timeout_ms), wake_fd);
}

void KeyReader::pump_until(Clock::time_point deadline, int wake_fd) {
    if (!arrivals_.empty() && arrivals_.back() + ESCAPE_WAIT < deadline) deadline = arrivals_.back() + ESCAPE_WAIT;
    auto wait = std::chrono::duration_cast<std::chrono::nanoseconds>(deadline - Clock::now());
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
        read_ready();
    } else {
        decode_buffer();  // an ESC with nothing behind it may have waited long enough now
    }
}

void KeyReader::read_ready() {
    if (closed_) return;
    char bytes[4096];
    ssize_t got = read(fd_, bytes, sizeof bytes);
    if (got > 0) {
        buffer_.append(bytes, static_cast<size_t>(got));
        arrivals_.insert(arrivals_.end(), static_cast<size_t>(got), Clock::now());
    } else if (got == 0 || (errno != EINTR && errno != EAGAIN)) {
        closed_ = true;
    }
    decode_buffer();
}

// Decodes from the front. A sequence is only what came close behind its ESC: the first byte
// that came ESCAPE_WAIT_MS or more after the one before it starts anew, so an Esc typed
// behind output and a digit typed later stay two keys, however late both are read. At the
// end an unfinished sequence waits for more until ESCAPE_WAIT_MS have passed (or the input
// has closed), then it is settled: a lone ESC is Esc.
void KeyReader::decode_buffer() {
    const Clock::time_point now = Clock::now();
    size_t at = 0;
    while (at < buffer_.size()) {
        size_t end = buffer_.size();
        if (buffer_[at] == '\x1b') {
            for (size_t next = at + 1; next < end; ++next) {
                if (arrivals_[next] - arrivals_[next - 1] >= ESCAPE_WAIT) {
                    end = next;
                    break;
                }
            }
        }
        const bool final = end < buffer_.size() || closed_ || now - arrivals_[end - 1] >= ESCAPE_WAIT;
        keys::Decoded d = keys::decode(std::string_view(buffer_).substr(at, end - at), mode, final);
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
    arrivals_.erase(arrivals_.begin(), arrivals_.begin() + static_cast<std::ptrdiff_t>(at));
}

}  // namespace morvel
