// Line entry with echo and backspace, numbers, and the command-line editor with its hot keys.
#include <cstdint>

#include "console/console.h"
#include "console/console_internal.h"

namespace morvel {

const HotKey HOT_KEYS[HOT_KEY_COUNT] = {
    {SCAN_HOME, 0, "NorthWest", "NW"},
    {SCAN_UP, 0, "North", "N"},
    {SCAN_PGUP, 0, "NorthEast", "NE"},
    {SCAN_LEFT, 0, "West", "W"},
    {SCAN_KEYPAD_5, 0, "Down", "D"},
    {SCAN_RIGHT, 0, "East", "E"},
    {SCAN_END, 0, "SouthWest", "SW"},
    {SCAN_DOWN, 0, "South", "S"},
    {SCAN_PGDN, 0, "SouthEast", "SE"},
    {SCAN_INS, 0, "Up", "U"},
    {SCAN_ALT_1, 0, "Exits", "EX"},
    {SCAN_ALT_2, 0, "Health", "HE"},
    {SCAN_ALT_3, 0, "Experience", "EP"},
    {SCAN_ALT_4, 0, "Equipment", "Eq"},
    {SCAN_ALT_5, 0, "Stats", "ST"},
    {SCAN_KEYPAD_STAR, '*', "AutoAttack", "AA"},
    {SCAN_KEYPAD_MINUS, '-', "Challenge", "Ch"},
    {SCAN_EXTENDED, '/', "Look", "L"},
    {0, ESC_CHAR, "Exit", "x"},
};

const HotKey* find_hot_key(Key key) {
    for (const HotKey& hot : HOT_KEYS)
        if (hot.ch == key_char(key) && (hot.scan == 0 || hot.scan == key_scan(key))) return &hot;
    return nullptr;
}

namespace {

Key next_key() {
    console_detail::wait_with_clock();
    return wait_key();
}

// What a line entry does with a typed character of 32 and above, or a Backspace.
void type_char(char* buffer, int16_t max, int& count, uint8_t c) {
    if (c == BACKSPACE_CHAR) {
        if (count > 0) {
            put_char(BACKSPACE_CHAR, WHITE);
            --count;
        }
        return;
    }
    if (count < max) buffer[count] = static_cast<char>(c);
    put_char(static_cast<char>(c), WHITE);
    ++count;
}

char* finish_line(char* buffer, int16_t max, int count) {
    buffer[count < max ? count : max] = '\0';
    new_line();
    return buffer;
}

// Some hosts read Alt+1..5 as the character their meta makes and deliver both: the Alt key's
// scan code with that character (or none). Where the hot keys act it is the Alt key.
Key as_alt_key(Key key) {
    const uint8_t scan = key_scan(key);
    return scan >= SCAN_ALT_1 && scan <= SCAN_ALT_5 ? make_key(scan, 0) : key;
}

char* finish_with(const HotKey& hot, char* buffer, int16_t max) {
    put_text(hot.echo, WHITE);
    int i = 0;
    for (; hot.command[i] != '\0' && i < max; ++i) buffer[i] = hot.command[i];
    buffer[i] = '\0';
    new_line();
    return buffer;
}

}  // namespace

char* read_text(char* buffer, int16_t max) {
    if (max < 0) max = 0;
    int count = 0;
    for (;;) {
        uint8_t c = key_char(next_key());
        if (c == BACKSPACE_CHAR || c >= 32) {
            if (c != CURSOR_BLOCK_CHAR) type_char(buffer, max, count, c);
        }
        if (c == ENTER_CHAR) return finish_line(buffer, max, count);
    }
}

int16_t read_number() {
    char text[11];
    read_text(text, 10);
    const char* p = text;
    while (*p == ' ') ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') {
        negative = *p == '-';
        ++p;
    }
    uint16_t value = 0;
    for (; *p >= '0' && *p <= '9'; ++p) value = static_cast<uint16_t>(value * 10u + static_cast<unsigned>(*p - '0'));
    if (negative) value = static_cast<uint16_t>(0u - value);
    return static_cast<int16_t>(value);
}

char* read_command_line(char* buffer, int16_t max) {
    if (max < 0) max = 0;
    int count = 0;
    buffer[0] = '\0';
    for (;;) {
        Key key = next_key();
        if (count == 0) key = as_alt_key(key);
        uint8_t c = key_char(key);
        const HotKey* hot = find_hot_key(key);
        if (c == 0) {
            // A moving or Alt key only on an empty line.
            if (count == 0 && hot != nullptr) return finish_with(*hot, buffer, max);
        } else if (c == ESC_CHAR) {
            return finish_with(*hot, buffer, max);
        } else if (c == '*' || c == '-' || c == '/') {
            // The keypad's signs replace what was typed; the main keyboard's are not typed here.
            if (hot != nullptr) {
                for (; count > 0; --count) put_char(BACKSPACE_CHAR, WHITE);
                return finish_with(*hot, buffer, max);
            }
        } else if ((c == BACKSPACE_CHAR || c >= 32) && c != CURSOR_BLOCK_CHAR) {
            type_char(buffer, max, count, c);
        }
        if (c == ENTER_CHAR) return finish_line(buffer, max, count);
    }
}

}  // namespace morvel
