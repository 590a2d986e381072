// The key script: key lines of plain characters and <Named> keys, comments and ! directives.
#include <string>
#include <vector>

#include "host/headless/headless.h"

namespace morvel {

namespace {

// Turns script text into the steps that the headless host carries out. The script reader takes the
// stream line by line, drops comments and empty lines, and sends each other line either to the
// directive parser or to the key line parser, which looks up bracketed names in a fixed table.
// Parsers return false with a bare message, and the script reader puts the line number in front.
// The first bad line ends the parse.
struct NamedKey {
    const char* name;
    Key key;
};

// Keys as the enhanced PC keyboard delivers them: keypad keys with Num Lock off carry
// character 0, the cursor block character 0xE0, keypad / and Enter scan code 0xE0.
const NamedKey NAMED_KEYS[] = {
    {"Enter", KEY_ENTER},
    {"Esc", KEY_ESC},
    {"BS", KEY_BACKSPACE},
    {"Tab", KEY_TAB},
    {"KP0", make_key(KEYPAD_SCANS[0], 0)},
    {"KP1", make_key(KEYPAD_SCANS[1], 0)},
    {"KP2", make_key(KEYPAD_SCANS[2], 0)},
    {"KP3", make_key(KEYPAD_SCANS[3], 0)},
    {"KP4", make_key(KEYPAD_SCANS[4], 0)},
    {"KP5", make_key(KEYPAD_SCANS[5], 0)},
    {"KP6", make_key(KEYPAD_SCANS[6], 0)},
    {"KP7", make_key(KEYPAD_SCANS[7], 0)},
    {"KP8", make_key(KEYPAD_SCANS[8], 0)},
    {"KP9", make_key(KEYPAD_SCANS[9], 0)},
    {"KP*", KEY_KEYPAD_STAR},
    {"KP-", KEY_KEYPAD_MINUS},
    {"KP/", KEY_KEYPAD_SLASH},
    {"KPEnter", KEY_KEYPAD_ENTER},
    {"Alt-1", make_key(SCAN_ALT_1, 0)},
    {"Alt-2", make_key(SCAN_ALT_2, 0)},
    {"Alt-3", make_key(SCAN_ALT_3, 0)},
    {"Alt-4", make_key(SCAN_ALT_4, 0)},
    {"Alt-5", make_key(SCAN_ALT_5, 0)},
    {"Up", make_key(SCAN_UP, CURSOR_BLOCK_CHAR)},
    {"Down", make_key(SCAN_DOWN, CURSOR_BLOCK_CHAR)},
    {"Left", make_key(SCAN_LEFT, CURSOR_BLOCK_CHAR)},
    {"Right", make_key(SCAN_RIGHT, CURSOR_BLOCK_CHAR)},
    {"Home", make_key(SCAN_HOME, CURSOR_BLOCK_CHAR)},
    {"End", make_key(SCAN_END, CURSOR_BLOCK_CHAR)},
    {"PgUp", make_key(SCAN_PGUP, CURSOR_BLOCK_CHAR)},
    {"PgDn", make_key(SCAN_PGDN, CURSOR_BLOCK_CHAR)},
    {"Ins", make_key(SCAN_INS, CURSOR_BLOCK_CHAR)},
    {"Del", make_key(SCAN_DEL, CURSOR_BLOCK_CHAR)},
    {"F1", make_key(SCAN_F1, 0)},
    {"lt", make_key(main_keyboard_scan('<'), '<')},
    {"hash", make_key(main_keyboard_scan('#'), '#')},
    {"bang", make_key(main_keyboard_scan('!'), '!')},
};

// Digits only, so signs and spaces fail. The nine digit cap keeps the sum within 32 bits:
// 999999999 still fits. The value may already be overwritten when this returns false.
bool parse_number(const std::string& text, uint32_t limit, uint32_t& value) {
    if (text.empty() || text.size() > 9) return false;
    value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + static_cast<uint32_t>(c - '0');
    }
    return value <= limit;
}

// The fixed length of 8 means both digits of each part are required: "01:02:03" gives 3723,
// "1:02:03" is refused. The seconds are written only on success.
bool parse_time(const std::string& text, uint32_t& seconds) {
    uint32_t h = 0, m = 0, s = 0;
    if (text.size() != 8 || text[2] != ':' || text[5] != ':') return false;
    if (!parse_number(text.substr(0, 2), 23, h) || !parse_number(text.substr(3, 2), 59, m) ||
        !parse_number(text.substr(6, 2), 59, s))
        return false;
    seconds = h * 3600 + m * 60 + s;
    return true;
}

// Expects text that starts with '!', which parse_script has checked. It takes a copy because
// trailing blanks are trimmed off before the split.
bool parse_directive(std::string text, ScriptStep& step, std::string& error) {
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.pop_back();
    size_t space = text.find(' ');
    // For "!wait 60" the space is at 5, so the word is the 4 characters from 1, "wait", and the
    // argument is "60". Only the first space splits: a second one stays in the argument and makes
    // the number or time fail.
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
        // At most 31536000 seconds, 365 days; the host wraps the resulting time at midnight.
        if (parse_number(argument, 86400u * 365u, step.seconds)) return true;
        error = "!wait needs a number of seconds, not \"" + argument + "\"";
        return false;
    }
    // With an argument, "!screen" falls through to the unknown directive error.
    if (word == "screen" && argument.empty()) {
        step.kind = ScriptStep::Kind::show_screen;
        return true;
    }
    error = "unknown directive \"" + text + "\"";
    return false;
}

}  // namespace

// Appends to the keys and does not clear them, so keys read before an error stay in the vector.
// parse_script discards them with its unfinished step.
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
                if (same_text_any_case(name, named.name)) found = &named;
            if (found == nullptr) {
                error = "unknown key <" + name + ">";
                return false;
            }
            keys.push_back(found->key);
            // Stops on the '>' so that the loop's own increment moves to the character after it.
            i = close;
        } else if (c == '\t') {
            keys.push_back(KEY_TAB);
        } else if (c >= 32 && c < 127) {
            // Spaces are keys too, including those at the start or end of a line.
            keys.push_back(make_key(main_keyboard_scan(c), c));
        } else if (c >= 0x80) {
            // A character of code page 437 written in UTF-8 is typed with its code and no scan code.
            size_t at = i;
            uint32_t code = 0;
            // One test below catches three cases: undecodable bytes and characters without a code
            // page 437 code, both as -1, and codes under 0x80, which are not accepted by this
            // route.
            const int found = decode_utf8(text, at, code) ? unicode_to_cp437(code) : -1;
            if (found < 0x80) {
                error = "a character that the PC keyboard cannot type";
                return false;
            }
            keys.push_back(make_key(0, static_cast<uint8_t>(found)));
            // The decoder has moved the position past the character. For two bytes at 4 and 5 it
            // is 6, so i becomes 5 and the loop goes on at 6.
            i = at - 1;
        } else {
            error = "a control character (write keys such as <Enter> by name)";
            return false;
        }
    }
    return true;
}

// Steps are appended as lines succeed, so after a failure the vector still holds those before the
// bad line.
bool parse_script(std::istream& in, std::vector<ScriptStep>& steps, std::string& error) {
    std::string text;
    int number = 0;
    while (std::getline(in, text)) {
        ++number;
        // Removes the carriage return of a CRLF file, which would otherwise be refused as a
        // control character.
        if (!text.empty() && text.back() == '\r') text.pop_back();
        // Only the first character marks a comment or directive; further on, '#' and '!' are typed
        // as keys. A key line that has to begin with one writes <hash> or <bang>.
        if (text.empty() || text[0] == '#') continue;
        ScriptStep step;
        step.line = number;
        std::string message;
        bool ok = text[0] == '!' ? parse_directive(text, step, message) : parse_key_line(text, step.keys, message);
        if (!ok) {
            error = "line " + std::to_string(number) + ": " + message;
            return false;
        }
        // Each key line stays one step, since the host queues a whole batch at one wait.
        steps.push_back(std::move(step));
    }
    return true;
}

}  // namespace morvel
