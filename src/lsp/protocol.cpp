// The protocol's framing: a message is headers ("Content-Length: N"), an empty line and N bytes
// of JSON.
#include <cctype>
#include <istream>
#include <ostream>
#include <string>

#include "lsp/server.h"

namespace morvel {

namespace {

// A header line without its line end; false at the end of the input.
bool read_header_line(std::istream& in, std::string& line) {
    if (!std::getline(in, line)) return false;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return true;
}

// The number of "Content-Length: N" (the name in any case), -1 for another header.
long content_length(const std::string& header) {
    const std::string name = "content-length:";
    if (header.size() <= name.size()) return -1;
    for (size_t i = 0; i < name.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(header[i])) != name[i]) return -1;
    }
    size_t at = name.size();
    while (at < header.size() && header[at] == ' ') ++at;
    long n = 0;
    if (at == header.size()) return -1;
    for (; at < header.size(); ++at) {
        if (!std::isdigit(static_cast<unsigned char>(header[at])) || n > (1L << 30)) return -1;
        n = n * 10 + (header[at] - '0');
    }
    return n;
}

}  // namespace

bool read_message(std::istream& in, std::string& body) {
    for (;;) {
        long length = -1;
        std::string line;
        bool any = false;
        while (read_header_line(in, line) && !line.empty()) {
            any = true;
            const long n = content_length(line);
            if (n >= 0) length = n;
        }
        if (!in) return false;
        if (!any || length < 0) continue;  // no message: its headers lacked a length
        body.assign(static_cast<size_t>(length), '\0');
        return static_cast<bool>(in.read(body.data(), length));
    }
}

void write_message(std::ostream& out, const json& message) {
    // Text that is not UTF-8 (a file name, say) is replaced rather than refused.
    const std::string body = message.dump(-1, ' ', false, json::error_handler_t::replace);
    out << "Content-Length: " << body.size() << "\r\n\r\n" << body;
    out.flush();
}

}  // namespace morvel
