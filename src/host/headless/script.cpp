// The key script: key lines of plain characters and <Named> keys, comments and ! directives.
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "host/headless/headless.h"

namespace morvel {

namespace {

struct NamedKey {
    const char* name;
    Key key;
};

// Keys as the enhanced PC keyboard delivers them: keypad keys with Num Lock off carry
// character 0, the cursor block character 0xE0, keypad / and Enter scan code 0xE0.
constexpr NamedKey NAMED_KEYS[] = {
    {"Enter", KEY_ENTER},        {"Esc", KEY_ESC},            {"BS", KEY_BACKSPACE},
    {"Tab", KEY_TAB},            {"KP0", 0x5200},             {"KP1", 0x4F00},
    {"KP2", 0x5000},             {"KP3", 0x5100},             {"KP4", 0x4B00},
    {"KP5", 0x4C00},             {"KP6", 0x4D00},             {"KP7", 0x4700},
    {"KP8", 0x4800},             {"KP9", 0x4900},             {"KP*", KEY_KEYPAD_STAR},
    {"KP-", KEY_KEYPAD_MINUS},   {"KP/", KEY_KEYPAD_SLASH},   {"KPEnter", KEY_KEYPAD_ENTER},
    {"Alt-1", 0x7800},           {"Alt-2", 0x7900},           {"Alt-3", 0x7A00},
    {"Alt-4", 0x7B00},           {"Alt-5", 0x7C00},           {"Up", 0x48E0},
    {"Down", 0x50E0},            {"Left", 0x4BE0},            {"Right", 0x4DE0},
    {"Home", 0x47E0},            {"End", 0x4FE0},             {"PgUp", 0x49E0},
    {"PgDn", 0x51E0},            {"Ins", 0x52E0},             {"Del", 0x53E0},
    {"F1", 0x3B00},              {"lt", 0x333C},              {"hash", 0x0423},
    {"bang", 0x0221},
};

bool same_name(const std::string& a, const char* b) {
    if (a.size() != std::strlen(b)) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
    return true;
}

bool parse_number(const std::string& text, uint32_t limit, uint32_t& value) {
    if (text.empty() || text.size() > 9) return false;
    value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + static_cast<uint32_t>(c - '0');
    }
    return value <= limit;
}

bool parse_time(const std::string& text, uint32_t& seconds) {
    uint32_t h = 0, m = 0, s = 0;
    if (text.size() != 8 || text[2] != ':' || text[5] != ':') return false;
    if (!parse_number(text.substr(0, 2), 23, h) || !parse_number(text.substr(3, 2), 59, m) ||
        !parse_number(text.substr(6, 2), 59, s))
        return false;
    seconds = h * 3600 + m * 60 + s;
    return true;
}

bool parse_directive(std::string text, ScriptStep& step, std::string& error) {
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.pop_back();
    size_t space = text.find(' ');
    std::string word = text.substr(1, space == std::string::npos ? std::string::npos : space - 1);
    std::string argument = space == std::string::npos ? "" : text.substr(space + 1);
    if (word == "time") {
        step.kind = ScriptStep::Kind::set_time;
        if (parse_time(argument, step.seconds)) return true;
        error = "!time needs HH:MM:SS, not \"" + argument + "\"";
        return false;
    }
    if (word == "wait") {
        step.kind = ScriptStep::Kind::wait;
        if (parse_number(argument, 86400u * 365u, step.seconds)) return true;
        error = "!wait needs a number of seconds, not \"" + argument + "\"";
        return false;
    }
    if (word == "screen" && argument.empty()) {
        step.kind = ScriptStep::Kind::show_screen;
        return true;
    }
    error = "unknown directive \"" + text + "\"";
    return false;
}

}  // namespace

bool parse_key_line(const std::string& text, std::vector<Key>& keys, std::string& error) {
    for (size_t i = 0; i < text.size(); ++i) {
        auto c = static_cast<unsigned char>(text[i]);
        if (c == '<') {
            size_t close = text.find('>', i + 1);
            // "<KP->" and the like hold no '>', but "<lt>" is the only way to type '<' itself.
            if (close == std::string::npos) {
                error = "a '<' without its '>' (type <lt> for '<')";
                return false;
            }
            std::string name = text.substr(i + 1, close - i - 1);
            const NamedKey* found = nullptr;
            for (const NamedKey& named : NAMED_KEYS)
                if (same_name(name, named.name)) found = &named;
            if (found == nullptr) {
                error = "unknown key <" + name + ">";
                return false;
            }
            keys.push_back(found->key);
            i = close;
        } else if (c == '\t') {
            keys.push_back(0x0F09);
        } else if (c >= 32 && c < 127) {
            keys.push_back(make_key(main_keyboard_scan(c), c));
        } else if (c >= 0x80) {
            // A character of code page 437 written in UTF-8 is typed with its code and no scan code.
            size_t at = i;
            uint32_t code = 0;
            const int found = decode_utf8(text, at, code) ? unicode_to_cp437(code) : -1;
            if (found < 0x80) {
                error = "a character that the PC keyboard cannot type";
                return false;
            }
            keys.push_back(make_key(0, static_cast<uint8_t>(found)));
            i = at - 1;
        } else {
            error = "a control character (write keys such as <Enter> by name)";
            return false;
        }
    }
    return true;
}

bool parse_script(std::istream& in, std::vector<ScriptStep>& steps, std::string& error) {
    std::string text;
    int number = 0;
    while (std::getline(in, text)) {
        ++number;
        if (!text.empty() && text.back() == '\r') text.pop_back();
        if (text.empty() || text[0] == '#') continue;
        ScriptStep step;
        step.line = number;
        std::string message;
        bool ok = text[0] == '!' ? parse_directive(text, step, message) : parse_key_line(text, step.keys, message);
        if (!ok) {
            error = "line " + std::to_string(number) + ": " + message;
            return false;
        }
        steps.push_back(std::move(step));
    }
    return true;
}

}  // namespace morvel
