// An editor's text and the game's bytes: the one made from the other, places counted both ways
// (the game's byte columns, the editor's UTF-16 ones), and file names as URIs.
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "console/console.h"
#include "lsp/server.h"

namespace morvel {

namespace {

// The UTF-16 units a character takes in the editor's count.
int units_of(uint32_t code_point) { return code_point >= 0x10000 ? 2 : 1; }

// The next character of a UTF-8 text (a byte that is none counts as one character of its own).
uint32_t next_character(std::string_view text, size_t& at) {
    uint32_t code_point = 0;
    if (!decode_utf8(text, at, code_point)) code_point = static_cast<unsigned char>(text[at++]);
    return code_point;
}

// The part of a text from the start of a line (from 1) to the end of the text; nullopt past the
// last line.
std::optional<std::string_view> from_line(std::string_view text, int line) {
    size_t at = 0;
    for (int n = 1; n < line; ++n) {
        const size_t end = text.find('\n', at);
        if (end == std::string_view::npos) return std::nullopt;
        at = end + 1;
    }
    return text.substr(at);
}

std::string_view one_line(std::string_view text) {
    const size_t end = text.find('\n');
    return end == std::string_view::npos ? text : text.substr(0, end);
}

// The UTF-16 units before each byte of a line as the game reads it, one entry past its last byte.
std::vector<int> units_before_bytes(const FileText& file, TextEncoding encoding, int line) {
    std::vector<int> units = {0};
    if (encoding == ENCODING_UTF8) {
        // The editor's text is these very bytes.
        const std::string_view bytes = line_bytes(file, line);
        for (size_t at = 0; at < bytes.size();) {
            const size_t start = at;
            const int n = units_of(next_character(bytes, at));
            for (size_t b = start; b < at; ++b) units.push_back(units.back() + (b + 1 == at ? n : 0));
        }
        return units;
    }
    if (file.text) {
        // One byte for each character of the editor's text.
        const std::string_view text = one_line(from_line(*file.text, line).value_or(""));
        for (size_t at = 0; at < text.size();) units.push_back(units.back() + units_of(next_character(text, at)));
        return units;
    }
    for (size_t b = 0; b < line_bytes(file, line).size(); ++b) units.push_back(units.back() + 1);
    return units;
}

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

TextEncoding encoding_named(const std::string& name) {
    std::string n;
    for (char c : name) {
        if (c != '-' && c != '_') n += static_cast<char>(ascii_lower(c));
    }
    if (n.rfind("utf8", 0) == 0) return ENCODING_UTF8;  // "utf8bom" too: the mark is three bytes of the file
    if (n == "latin1" || n == "iso88591" || n == "windows1252") return ENCODING_LATIN1;
    return ENCODING_CP437;
}

std::string encode_text(const std::string& text, TextEncoding encoding, std::vector<Unencodable>& unencodable) {
    if (encoding == ENCODING_UTF8) return text;
    std::string bytes;
    int line = 1;
    int column = 1;
    for (size_t at = 0; at < text.size();) {
        const uint32_t code_point = next_character(text, at);
        int byte = -1;
        if (code_point < 0x80) {
            byte = static_cast<int>(code_point);
        } else if (encoding == ENCODING_LATIN1) {
            byte = code_point <= 0xFF ? static_cast<int>(code_point) : -1;
        } else {
            byte = unicode_to_cp437(code_point);
        }
        if (byte < 0) {
            unencodable.push_back({line, column, code_point});
            byte = '?';
        }
        bytes += static_cast<char>(byte);
        if (byte == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return bytes;
}

std::string_view line_bytes(const FileText& file, int line) {
    return one_line(from_line(file.bytes, line).value_or(""));
}

EditorPosition editor_position(const FileText& file, TextEncoding encoding, int line, int column) {
    if (line < 1) return {0, 0};
    const std::vector<int> units = units_before_bytes(file, encoding, line);
    const size_t byte = column < 1 ? 0 : static_cast<size_t>(column - 1);
    return {line - 1, units[byte < units.size() ? byte : units.size() - 1]};
}

bool game_place(const FileText& file, TextEncoding encoding, EditorPosition at, int& line, int& column) {
    if (at.line < 0 || at.character < 0 || !from_line(file.bytes, at.line + 1)) return false;
    line = at.line + 1;
    const std::vector<int> units = units_before_bytes(file, encoding, line);
    size_t byte = 0;
    while (byte + 1 < units.size() && units[byte + 1] <= at.character) ++byte;
    column = static_cast<int>(byte) + 1;
    return true;
}

size_t text_offset(const std::string& text, EditorPosition at) {
    const std::optional<std::string_view> rest = from_line(text, at.line + 1);
    if (at.line < 0 || !rest) return text.size();
    const std::string_view line = one_line(*rest);
    int units = 0;
    size_t in_line = 0;
    while (in_line < line.size() && units < at.character) {
        size_t next = in_line;
        units += units_of(next_character(line, next));
        in_line = next;
    }
    return text.size() - rest->size() + in_line;
}

std::string path_to_uri(const std::string& path) {
    std::string uri = "file://";
    for (unsigned char c : path) {
        if (is_ascii_letter(static_cast<char>(c)) || (c >= '0' && c <= '9') || c == '/' || c == '-' || c == '.' ||
            c == '_' || c == '~') {
            uri += static_cast<char>(c);
        } else {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", c);
            uri += escaped;
        }
    }
    return uri;
}

std::string uri_to_path(const std::string& uri) {
    const std::string scheme = "file://";
    if (uri.compare(0, scheme.size(), scheme) != 0) return "";
    std::string path;
    // An authority ("file://host/path") is skipped: the path starts at the next '/'.
    size_t at = uri.find('/', scheme.size());
    if (at == std::string::npos) return "";
    for (; at < uri.size(); ++at) {
        if (uri[at] == '%' && at + 2 < uri.size() && hex_value(uri[at + 1]) >= 0 && hex_value(uri[at + 2]) >= 0) {
            path += static_cast<char>(hex_value(uri[at + 1]) * 16 + hex_value(uri[at + 2]));
            at += 2;
        } else {
            path += uri[at];
        }
    }
    return path;
}

}  // namespace morvel
