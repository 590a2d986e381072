// A client that speaks the Language Server Protocol to mrv-check --lsp in a child process, as an
// editor does: requests answered by id, notifications kept in the order they came.
#pragma once

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <deque>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

namespace morvel::testing {

using nlohmann::json;

// Starts the server as a child process and talks to it over two pipes, one to its standard input
// and one from its standard output. Outgoing messages are framed by send and written by send_raw;
// incoming ones pass through read_bytes and receive. Whoever waits for one message meets others on
// the way, so those with a method are queued in notifications_, which notification searches before
// it reads more. Failures and timeouts are thrown as std::runtime_error. One thread is assumed, as
// nothing locks the queue.
class LanguageClient {
public:
    explicit LanguageClient(const std::vector<std::string>& args = {"--lsp"}) {
        int to_server[2];
        int from_server[2];
        if (::pipe(to_server) != 0 || ::pipe(from_server) != 0) throw std::runtime_error("no pipes");
        pid_ = ::fork();
        if (pid_ < 0) throw std::runtime_error("no child");
        // The child takes the pipes as standard input and output and drops the parent's ends. If
        // execv fails it leaves by _exit with 127, without running the exit handlers it inherited
        // from the test process.
        if (pid_ == 0) {
            ::dup2(to_server[0], 0);
            ::dup2(from_server[1], 1);
            ::close(to_server[1]);
            ::close(from_server[0]);
            std::vector<char*> argv = {const_cast<char*>(MORVEL_MRV_CHECK)};
            for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
            // execv finds the end of the arguments by this null pointer.
            argv.push_back(nullptr);
            ::execv(MORVEL_MRV_CHECK, argv.data());
            ::_exit(127);
        }
        ::close(to_server[0]);
        ::close(from_server[1]);
        in_ = to_server[1];
        out_ = from_server[0];
        ::signal(SIGPIPE, SIG_IGN);
    }
    ~LanguageClient() {
        if (in_ >= 0) ::close(in_);
        if (out_ >= 0) ::close(out_);
        // A child already reaped by exit_status must not be signalled, since the system may have
        // given its pid to another process.
        if (pid_ > 0 && !ended_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    // A copy would close the same pipes and kill the same child a second time.
    LanguageClient(const LanguageClient&) = delete;
    LanguageClient& operator=(const LanguageClient&) = delete;

    // Bytes as they are, for a message the protocol does not frame well.
    void send_raw(const std::string& bytes) {
        size_t at = 0;
        // A pipe may take only part of a long message, so the rest is offered again. With SIGPIPE
        // ignored, a server that is gone shows as a failed write instead of ending the test
        // process.
        while (at < bytes.size()) {
            const ssize_t n = ::write(in_, bytes.data() + at, bytes.size() - at);
            if (n <= 0) throw std::runtime_error("the server does not read");
            at += static_cast<size_t>(n);
        }
    }
    void send(const json& message) {
        const std::string body = message.dump();
        // The length counts bytes of UTF-8, not characters: an é in the body adds 2.
        send_raw("Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body);
    }
    void notify(const std::string& method, const json& params) {
        send({{"jsonrpc", "2.0"}, {"method", method}, {"params", params}});
    }
    // The response to a request (its result, or its error under "error"); notifications that
    // come before it are kept.
    json request(const std::string& method, const json& params = json::object()) {
        const int id = ++last_id_;
        send({{"jsonrpc", "2.0"}, {"id", id}, {"method", method}, {"params", params}});
        return response_to(id);
    }
    json response_to(const json& id) {
        for (;;) {
            json message = receive();
            // A missing id reads as null, so response_to(nullptr) finds the error sent for a
            // message that could not be parsed. A response with another id is dropped.
            if (!message.contains("method") && message.value("id", json()) == id) return message;
            if (message.contains("method")) notifications_.push_back(std::move(message));
        }
    }
    // The next notification of a method, waiting for it.
    json notification(const std::string& method) {
        for (;;) {
            for (auto it = notifications_.begin(); it != notifications_.end(); ++it) {
                if ((*it)["method"] == method) {
                    // Copied out first, because erase destroys the element.
                    json found = *it;
                    notifications_.erase(it);
                    return found["params"];
                }
            }
            notifications_.push_back(receive());
        }
    }
    // The diagnostics published next for each of `uris`, by URI.
    std::map<std::string, json> diagnostics_for(const std::vector<std::string>& uris) {
        std::map<std::string, json> found;
        // Counts distinct URIs: a second publication for one replaces the first and does not end
        // the wait.
        while (found.size() < uris.size()) {
            const json params = notification("textDocument/publishDiagnostics");
            found[params["uri"].get<std::string>()] = params["diagnostics"];
        }
        return found;
    }
    // Whether anything arrives within `ms` milliseconds.
    bool quiet_for(int ms) {
        struct pollfd p = {out_, POLLIN, 0};
        // Poll gives 0 only on a timeout; a closed output counts as something arriving. Nothing is
        // read here.
        return notifications_.empty() && ::poll(&p, 1, ms) == 0;
    }
    // The exit status once the server ends (-1 when it dies instead).
    int exit_status() {
        int status = 0;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (::waitpid(pid_, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > deadline) throw std::runtime_error("the server does not end");
            ::usleep(10000);
        }
        ended_ = true;
        // An exit with 1 gives 1; death by a signal gives -1.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    // One framed message, within 20 seconds.
    json receive() {
        std::string headers;
        while (headers.find("\r\n\r\n") == std::string::npos) headers += read_bytes(1);
        const size_t at = headers.find("Content-Length: ");
        if (at == std::string::npos) throw std::runtime_error("no Content-Length in " + headers);
        // The name with its colon and space is 16 characters, and stoul stops at the carriage
        // return: "Content-Length: 9" gives 9.
        const size_t length = std::stoul(headers.substr(at + 16));
        return json::parse(read_bytes(length));
    }
    std::string read_bytes(size_t n) {
        std::string bytes;
        while (bytes.size() < n) {
            struct pollfd p = {out_, POLLIN, 0};
            if (::poll(&p, 1, 20000) <= 0) throw std::runtime_error("the server says nothing");
            char buffer[4096];
            // Never asks for more than is still missing, so the start of the next message stays in
            // the pipe.
            const size_t want = std::min(sizeof buffer, n - bytes.size());
            const ssize_t got = ::read(out_, buffer, want);
            if (got <= 0) throw std::runtime_error("the server closed its output");
            bytes.append(buffer, static_cast<size_t>(got));
        }
        return bytes;
    }

    pid_t pid_ = -1;
    int in_ = -1;
    int out_ = -1;
    int last_id_ = 0;
    bool ended_ = false;
    std::deque<json> notifications_;
};

}  // namespace morvel::testing
