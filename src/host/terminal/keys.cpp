// The key decoder: tables from terminal byte sequences to PC keyboard Keys, in three layers
// (kitty keyboard protocol, the xterm family's keypad and cursor sequences, plain bytes).
#include "host/terminal/keys.h"

#include <array>

#include "console/console.h"
#include "host/terminal/glyphs.h"

namespace morvel::keys {

namespace {

// Shift on the US layout, for kitty reports that carry only the unshifted key.
constexpr std::string_view UNSHIFTED = "`1234567890-=[]\\;',./";
constexpr std::string_view SHIFTED = "~!@#$%^&*()_+{}|:\"<>?";

// The kitty protocol's own codes for keys without a character.
constexpr uint32_t KITTY_KP_0 = 57399;
constexpr uint32_t KITTY_KP_DECIMAL = 57409;
constexpr uint32_t KITTY_KP_LEFT = 57417;
constexpr uint32_t KITTY_KP_BEGIN = 57427;
constexpr uint32_t KITTY_PRIVATE_FIRST = 57344;
// KP_LEFT .. KP_BEGIN: Left Right Up Down PgUp PgDn Home End Ins Del 5.
constexpr uint8_t KITTY_KEYPAD_MOVES[11] = {SCAN_LEFT, SCAN_RIGHT, SCAN_UP,  SCAN_DOWN, SCAN_PGUP,    SCAN_PGDN,
                                            SCAN_HOME, SCAN_END,   SCAN_INS, SCAN_DEL,  SCAN_KEYPAD_5};

// Modifier bits of the kitty protocol and the xterm family (value - 1).
constexpr int MOD_SHIFT = 1, MOD_ALT = 2, MOD_CTRL = 4, MOD_OTHERS = 8 | 16 | 32, MOD_CAPS = 64, MOD_NUM = 128;

// Longest sequence kept waiting for its end; anything longer is dropped whole.
constexpr size_t LONGEST_SEQUENCE = 4096;
constexpr size_t LONGEST_CSI = 64;

Decoded key(size_t length, uint16_t k) { return {Kind::Key, length, k, 0, {}}; }
Decoded ignored(size_t length) { return {Kind::Ignored, length, 0, 0, {}}; }
Decoded of_kind(Kind kind, size_t length) { return {kind, length, 0, 0, {}}; }
Decoded unfinished(size_t length, bool final) { return final ? ignored(length) : of_kind(Kind::Incomplete, 0); }

// Alt with a main-keyboard character: Alt+1..9, 0, -, = have their own scan codes; the
// others give the key's scan code with no character.
Decoded alt_key(size_t length, uint32_t c) {
    if (c >= '1' && c <= '9') return key(length, make_key(static_cast<uint8_t>(SCAN_ALT_1 + (c - '1')), 0));
    if (c == '0') return key(length, make_key(SCAN_ALT_0, 0));
    if (c == '-') return key(length, make_key(SCAN_ALT_MINUS, 0));
    if (c == '=') return key(length, make_key(SCAN_ALT_EQUALS, 0));
    uint8_t scan = main_keyboard_scan(c);
    if (scan == 0 || c == ' ') return ignored(length);
    return key(length, make_key(scan, 0));
}

// Control bytes: Enter, Backspace, Tab, Ctrl-C and Ctrl-Z, and Ctrl with a letter.
Decoded control(uint8_t b) {
    switch (b) {
        case 0x0D:
        case 0x0A: return key(1, KEY_ENTER);
        case 0x7F:
        case 0x08: return key(1, KEY_BACKSPACE);
        case 0x09: return key(1, KEY_TAB);
        case 0x03:
        case 0x1C: return of_kind(Kind::Interrupt, 1);  // Ctrl-C and Ctrl-\ without signals
        case 0x1A: return of_kind(Kind::Suspend, 1);
        default: break;
    }
    if (b >= 0x01 && b <= 0x1A) return key(1, make_key(main_keyboard_scan('a' + (b - 1)), b));
    return ignored(1);
}

// The length of a UTF-8 sequence from its lead byte, 0 when the byte cannot lead one.
size_t utf8_length(uint8_t lead) {
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

// One UTF-8 character at the front: its code point, or a length to drop.
struct Utf8 {
    bool complete = false;
    size_t length = 0;
    uint32_t code_point = 0;
};

Utf8 read_utf8(std::string_view bytes) {
    auto lead = static_cast<uint8_t>(bytes[0]);
    size_t length = utf8_length(lead);
    if (length == 0) return {true, 1, 0};
    uint32_t cp = lead & (0x7F >> length);
    for (size_t i = 1; i < length; ++i) {
        if (i >= bytes.size()) return {false, i, 0};
        auto b = static_cast<uint8_t>(bytes[i]);
        if ((b & 0xC0) != 0x80) return {true, i, 0};
        cp = (cp << 6) | (b & 0x3F);
    }
    return {true, length, cp};
}

// The terminal's 8-bit meta (tmux and GNU screen inside xterm, mlterm): Alt+1..5 arrive as the
// digit with its high bit set, U+00B1..U+00B5 (a byte of 0xB1..0xB5 without UTF-8). They come
// with the Alt key's scan code and the character the meta makes (code page 437 has none for
// U+00B3 and U+00B4): the console takes them for Alt+1..5 where the hot keys act and types the
// character elsewhere.
constexpr uint32_t META_ALT_1 = 0xB1;
constexpr uint32_t META_ALT_5 = 0xB5;

bool is_meta_digit(uint32_t code_point) { return code_point >= META_ALT_1 && code_point <= META_ALT_5; }

Decoded meta_digit(size_t length, uint32_t code_point, bool with_character) {
    const auto scan = static_cast<uint8_t>(SCAN_ALT_1 + (code_point - META_ALT_1));
    const int ch = with_character ? unicode_to_cp437(code_point) : -1;
    return key(length, make_key(scan, ch < 0 ? 0 : static_cast<uint8_t>(ch)));
}

Decoded text_char(std::string_view bytes, Mode mode, bool final) {
    if (!mode.utf8) {
        // Without UTF-8 the byte's character is unknown: only the meta's Alt is kept.
        const auto b = static_cast<uint8_t>(bytes[0]);
        return is_meta_digit(b) ? meta_digit(1, b, false) : ignored(1);
    }
    Utf8 u = read_utf8(bytes);
    if (!u.complete) return unfinished(u.length, final);
    if (is_meta_digit(u.code_point)) return meta_digit(u.length, u.code_point, true);
    const int ch = unicode_to_cp437(u.code_point);
    if (ch < 0x80) return ignored(u.length);
    return key(u.length, static_cast<uint8_t>(ch));
}

// The numbers of a CSI sequence: fields split by ';', each with sub-fields split by ':'.
struct Params {
    char prefix = 0;  // a private marker: '?', '>', '<' or '='
    std::array<std::array<int, 4>, 4> field{};
    std::array<bool, 4> present{};
    int count = 0;

    int get(int f, int sub, int absent) const {
        if (f >= count || !present[f]) return absent;
        return field[f][sub];
    }
};

Params parse_params(std::string_view p) {
    Params params;
    size_t i = 0;
    if (!p.empty() && p[0] >= '<' && p[0] <= '?') params.prefix = p[i++];
    int f = 0, sub = 0;
    params.count = 1;
    for (; i < p.size(); ++i) {
        char c = p[i];
        if (c == ';') {
            if (f < 3) ++f;
            sub = 0;
            params.count = f + 1;
        } else if (c == ':') {
            if (sub < 3) ++sub;
        } else if (c >= '0' && c <= '9') {
            int& v = params.field[f][sub];
            if (v < 10000000) v = v * 10 + (c - '0');
            params.present[f] = true;
        }
    }
    return params;
}

// A kitty protocol key report: CSI code[:alternates] ; mods[:event] ; text u.
Decoded kitty_key(size_t length, const Params& p) {
    auto code = static_cast<uint32_t>(p.get(0, 0, 0));
    int mods = p.get(1, 0, 1) - 1;
    if (mods < 0) mods = 0;
    if (p.get(1, 1, 1) == 3) return ignored(length);  // a key release
    int held = mods & (MOD_SHIFT | MOD_ALT | MOD_CTRL | MOD_OTHERS);
    bool num_lock = (mods & MOD_NUM) != 0;

    if (code >= KITTY_KP_0 && code < KITTY_KP_0 + 10) {
        if ((held & (MOD_ALT | MOD_CTRL | MOD_OTHERS)) != 0) return ignored(length);
        uint32_t digit = code - KITTY_KP_0;
        return key(length, make_key(KEYPAD_SCANS[digit], num_lock ? static_cast<uint8_t>('0' + digit) : 0));
    }
    if (code >= KITTY_KP_DECIMAL && code <= KITTY_KP_BEGIN) {
        if ((held & (MOD_ALT | MOD_CTRL | MOD_OTHERS)) != 0) return ignored(length);
        switch (code - KITTY_KP_DECIMAL) {
            case 0: return key(length, make_key(SCAN_DEL, num_lock ? '.' : 0));
            case 1: return key(length, KEY_KEYPAD_SLASH);
            case 2: return key(length, KEY_KEYPAD_STAR);
            case 3: return key(length, KEY_KEYPAD_MINUS);
            case 4: return key(length, KEY_KEYPAD_PLUS);
            case 5: return key(length, KEY_KEYPAD_ENTER);
            case 6:
            case 7: return ignored(length);  // keypad '=' and separator: no PC key
            default: return key(length, make_key(KITTY_KEYPAD_MOVES[code - KITTY_KP_LEFT], 0));
        }
    }
    if (code >= KITTY_PRIVATE_FIRST) return ignored(length);  // modifiers, locks, media, F13..
    switch (code) {
        case 27: return key(length, KEY_ESC);
        case 13: return key(length, KEY_ENTER);
        case 9: return key(length, KEY_TAB);
        case 8:
        case 127: return key(length, KEY_BACKSPACE);
        default: break;
    }
    if ((held & MOD_OTHERS) != 0) return ignored(length);
    if ((held & MOD_CTRL) != 0) {
        // Ctrl-\ is the terminal's quit key: it ends the program as Ctrl-C does.
        if (code == '\\' && (held & MOD_ALT) == 0) return of_kind(Kind::Interrupt, length);
        if ((held & MOD_ALT) != 0 || !is_ascii_lower(static_cast<int>(code))) return ignored(length);
        if (code == 'c') return of_kind(Kind::Interrupt, length);
        if (code == 'z') return of_kind(Kind::Suspend, length);
        return key(length, make_key(main_keyboard_scan(code), static_cast<uint8_t>(code - 'a' + 1)));
    }
    if ((held & MOD_ALT) != 0) return alt_key(length, code);
    if (code < 0x20) return ignored(length);

    // A key with a character: the terminal's text if it sent one, else the US layout's shift.
    uint32_t ch = code;
    if (p.count > 2 && p.present[2] && p.field[2][0] > 0) {
        ch = static_cast<uint32_t>(p.field[2][0]);
    } else if (is_ascii_lower(static_cast<int>(code))) {
        bool upper = ((held & MOD_SHIFT) != 0) != ((mods & MOD_CAPS) != 0);
        if (upper) ch = code - 'a' + 'A';
    } else if ((held & MOD_SHIFT) != 0 && code < 0x80) {
        size_t at = UNSHIFTED.find(static_cast<char>(code));
        if (at != std::string_view::npos) ch = static_cast<uint8_t>(SHIFTED[at]);
    }
    if (ch >= 0x20 && ch <= 0x7E) return key(length, make_key(main_keyboard_scan(code), static_cast<uint8_t>(ch)));
    const int cp437 = unicode_to_cp437(ch);
    if (cp437 < 0x80) return ignored(length);
    return key(length, static_cast<uint8_t>(cp437));
}

// Cursor and editing keys: the scan code of the keypad key that shares the sequence.
uint8_t letter_scan(char final) {
    switch (final) {
        case 'A': return SCAN_UP;
        case 'B': return SCAN_DOWN;
        case 'C': return SCAN_RIGHT;
        case 'D': return SCAN_LEFT;
        case 'H': return SCAN_HOME;
        case 'F': return SCAN_END;
        case 'E':
        case 'G': return SCAN_KEYPAD_5;
        default: return 0;
    }
}

uint8_t tilde_scan(int number) {
    switch (number) {
        case 1:
        case 7: return SCAN_HOME;
        case 2: return SCAN_INS;
        case 3: return SCAN_DEL;
        case 4:
        case 8: return SCAN_END;
        case 5: return SCAN_PGUP;
        case 6: return SCAN_PGDN;
        default: return 0;
    }
}

// A cursor-block key. Without the kitty protocol a terminal sends the same sequence for the
// keypad key with Num Lock off, so it counts as the keypad key; under kitty the keypad has
// codes of its own and this is the separate cursor block (character 0xE0), which the game
// ignores. Keypad 5 has no twin in the cursor block.
Decoded cursor_key(size_t length, uint8_t scan, int mods, Mode mode) {
    if ((mods & (MOD_SHIFT | MOD_ALT | MOD_CTRL | MOD_OTHERS)) != 0) return ignored(length);
    if (mode.kitty && scan != SCAN_KEYPAD_5) return key(length, make_key(scan, CURSOR_BLOCK_CHAR));
    return key(length, make_key(scan, 0));
}

Decoded csi(std::string_view bytes, Mode mode, bool final) {
    // The Linux console's F1..F5: CSI [ A..E.
    if (bytes.size() >= 3 && bytes[2] == '[') return bytes.size() >= 4 ? ignored(4) : unfinished(bytes.size(), final);
    size_t i = 2;
    while (i < bytes.size() && bytes[i] >= 0x30 && bytes[i] <= 0x3F) ++i;
    size_t params_end = i;
    while (i < bytes.size() && bytes[i] >= 0x20 && bytes[i] <= 0x2F) ++i;
    if (i >= bytes.size()) return bytes.size() >= LONGEST_SEQUENCE ? ignored(i) : unfinished(bytes.size(), final);
    auto b = static_cast<uint8_t>(bytes[i]);
    if (b < 0x40 || b > 0x7E) return ignored(i);  // broken off: drop what came so far
    size_t length = i + 1;
    if (params_end != i || length > LONGEST_CSI) return ignored(length);  // no key has these
    char final_byte = static_cast<char>(b);
    Params p = parse_params(bytes.substr(2, params_end - 2));
    int mods = p.get(1, 0, 1) - 1;

    if (final_byte == 'u') {
        if (p.prefix == '?') return {Kind::KittyReply, length, 0, p.get(0, 0, 0), {}};
        if (p.prefix != 0) return ignored(length);
        return kitty_key(length, p);
    }
    if (final_byte == 'c') return of_kind(p.prefix == '?' ? Kind::DeviceReply : Kind::Ignored, length);
    if (p.prefix != 0) return ignored(length);
    if (final_byte == '~') {
        int number = p.get(0, 0, 0);
        if (number == 27) {  // xterm's modifyOtherKeys: CSI 27 ; mods ; code ~
            Params k;
            k.count = 2;
            k.present = {true, true, false, false};
            k.field[0][0] = p.get(2, 0, 0);
            k.field[1][0] = p.get(1, 0, 1);
            return kitty_key(length, k);
        }
        uint8_t scan = tilde_scan(number);
        if (scan == 0) return ignored(length);  // function keys, paste marks
        return cursor_key(length, scan, mods, mode);
    }
    uint8_t scan = letter_scan(final_byte);
    if (scan == 0) return ignored(length);  // F1..F4, reports, focus, back-tab
    return cursor_key(length, scan, mods, mode);
}

// SS3 sequences: the application keypad and cursor keys of the xterm family. The cursor
// letters are the cursor block's under the kitty protocol, as in CSI form.
Decoded ss3(std::string_view bytes, Mode mode, bool final) {
    size_t i = 2;
    while (i < bytes.size() && bytes[i] >= '0' && bytes[i] <= '9') ++i;  // old modifier forms
    if (i >= bytes.size()) return unfinished(bytes.size(), final);
    size_t length = i + 1;
    char c = bytes[i];
    if (i != 2) return ignored(length);
    if (c >= 'p' && c <= 'y') return key(length, make_key(KEYPAD_SCANS[c - 'p'], 0));
    switch (c) {
        case 'n': return key(length, make_key(SCAN_DEL, 0));
        case 'j': return key(length, KEY_KEYPAD_STAR);
        case 'm': return key(length, KEY_KEYPAD_MINUS);
        case 'o': return key(length, KEY_KEYPAD_SLASH);
        case 'k':
        case 'l': return key(length, KEY_KEYPAD_PLUS);
        case 'M': return key(length, KEY_KEYPAD_ENTER);
        default: break;
    }
    uint8_t scan = letter_scan(c);
    if (scan == 0) return ignored(length);
    return cursor_key(length, scan, 0, mode);
}

// DCS, OSC, APC, PM and SOS strings, ended by ST (ESC \) or BEL. Only the name reply counts.
Decoded string_sequence(std::string_view bytes, bool final) {
    for (size_t i = 2; i < bytes.size() && i < LONGEST_SEQUENCE; ++i) {
        size_t end = 0;
        if (bytes[i] == 0x07) end = i + 1;
        if (bytes[i] == 0x1B && i + 1 < bytes.size() && bytes[i + 1] == '\\') end = i + 2;
        if (end == 0) continue;
        std::string_view body = bytes.substr(2, i - 2);
        if (bytes[1] == 'P' && body.substr(0, 2) == ">|") return {Kind::NameReply, end, 0, 0, body.substr(2)};
        return ignored(end);
    }
    if (bytes.size() >= LONGEST_SEQUENCE) return ignored(bytes.size());
    return unfinished(bytes.size(), final);
}

Decoded escape(std::string_view bytes, Mode mode, bool final) {
    if (bytes.size() == 1) return final ? key(1, KEY_ESC) : of_kind(Kind::Incomplete, 0);
    auto c = static_cast<uint8_t>(bytes[1]);
    switch (c) {
        case '[': return csi(bytes, mode, final);
        case 'O': return ss3(bytes, mode, final);
        case 'P':
        case ']':
        case '_':
        case '^':
        case 'X': return string_sequence(bytes, final);
        case 0x1B: return key(1, KEY_ESC);  // Esc, then whatever the second ESC starts
        case 0x7F:
        case 0x08: return key(2, make_key(SCAN_BACKSPACE, 0));  // Alt+Backspace
        case 0x0D: return key(2, make_key(SCAN_ENTER, 0));      // Alt+Enter
        default: break;
    }
    if (c >= 0x20 && c <= 0x7E) return alt_key(2, c);  // Alt+key: ESC and the key
    if (c >= 0x80) {
        Utf8 u = read_utf8(bytes.substr(1));
        if (!u.complete) return unfinished(bytes.size(), final);
        return ignored(1 + u.length);
    }
    return ignored(2);
}

}  // namespace

uint16_t main_key(uint8_t ch) { return make_key(main_keyboard_scan(ch), ch); }

Decoded decode(std::string_view bytes, Mode mode, bool final) {
    if (bytes.empty()) return of_kind(Kind::Incomplete, 0);
    auto b = static_cast<uint8_t>(bytes[0]);
    if (b == 0x1B) return escape(bytes, mode, final);
    if (b < 0x20 || b == 0x7F) return control(b);
    if (b < 0x80) return key(1, main_key(b));
    return text_char(bytes, mode, final);
}

}  // namespace morvel::keys
