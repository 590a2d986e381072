// Line entry with echo and backspace, numbers, and the command-line editor with its hot keys.
#include <cstdint>

#include "console/console.h"
#include "console/console_internal.h"

namespace morvel {

const HotKey HOT_KEYS[HOT_KEY_COUNT] = {
    {0x47, 0, "NorthWest", "NW"},  {0x48, 0, "North", "N"},       {0x49, 0, "NorthEast", "NE"},
    {0x4B, 0, "West", "W"},        {0x4C, 0, "Down", "D"},        {0x4D, 0, "East", "E"},
    {0x4F, 0, "SouthWest", "SW"},  {0x50, 0, "South", "S"},       {0x51, 0, "SouthEast", "SE"},
    {0x52, 0, "Up", "U"},          {0x78, 0, "Exits", "EX"},      {0x79, 0, "Health", "HE"},
    {0x7A, 0, "Experience", "EP"}, {0x7B, 0, "Equipment", "Eq"},  {0x7C, 0, "Stats", "ST"},
    {0x37, '*', "AutoAttack", "AA"}, {0x4A, '-', "Challenge", "Ch"}, {0xE0, '/', "Look", "L"},
    {0x00, 27, "Exit", "x"},
};

namespace {

constexpr int ESC_HOT_KEY = 18;
constexpr int FIRST_KEYPAD_SIGN = 15;

Key next_key() {
    console_detail::wait_with_clock();
    return wait_key();
}

// What a line entry does with a typed character of 32 and above, or a Backspace.
void type_char(char* buffer, int16_t max, int& count, uint8_t c) {
    if (c == 8) {
        if (count > 0) {
            put_char(8, WHITE);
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
        if (c == 8 || c >= 32) {
            if (c != 0xE0) type_char(buffer, max, count, c);
        }
        if (c == 13) return finish_line(buffer, max, count);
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
        uint8_t c = key_char(key);
        uint8_t s = key_scan(key);
        if (c == 0) {
            if (count == 0) {
                for (int i = 0; i < FIRST_KEYPAD_SIGN; ++i)
                    if (HOT_KEYS[i].scan == s) return finish_with(HOT_KEYS[i], buffer, max);
            }
        } else if (c == 27) {
            return finish_with(HOT_KEYS[ESC_HOT_KEY], buffer, max);
        } else if (c == '*' || c == '-' || c == '/') {
            for (int i = FIRST_KEYPAD_SIGN; i < ESC_HOT_KEY; ++i) {
                if (HOT_KEYS[i].ch == c && HOT_KEYS[i].scan == s) {
                    for (; count > 0; --count) put_char(8, WHITE);
                    return finish_with(HOT_KEYS[i], buffer, max);
                }
            }
        } else if ((c == 8 || c >= 32) && c != 0xE0) {
            type_char(buffer, max, count, c);
        }
        if (c == 13) return finish_line(buffer, max, count);
    }
}

}  // namespace morvel
