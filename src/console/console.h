// The text screen and keyboard: an 80x25 grid of PC cells, the one text window, the random
// source, the directory search, line entry with its hot keys, the clock and the beep.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace morvel {

constexpr int SCREEN_COLUMNS = 80;
constexpr int SCREEN_ROWS = 25;
constexpr int STATUS_ROW = 24;
constexpr int CLOCK_COLUMN = 69;

// The sixteen colours of the PC's text mode: an attribute's foreground (bits 0-3); the first
// eight are also its backgrounds (bits 4-6).
enum Colour : uint8_t {
    BLACK,
    BLUE,
    GREEN,
    CYAN,
    RED,
    MAGENTA,
    BROWN,
    LIGHT_GREY,
    DARK_GREY,
    LIGHT_BLUE,
    LIGHT_GREEN,
    LIGHT_CYAN,
    LIGHT_RED,
    LIGHT_MAGENTA,
    YELLOW,
    WHITE,
};

constexpr uint16_t CELL_CLEARED = 0x0720;  // blank, light grey on black
constexpr uint16_t CELL_STATUS = 0x3020;   // blank, black on cyan

// One character cell: a code page 437 glyph and its attribute (fg bits 0-3, bg 4-6, blink 7).
struct Cell {
    uint8_t ch = 0x20;
    uint8_t attr = 0x07;
};

// The cell memory and the hardware cursor. `dirty` marks rows changed since the last present;
// `scrolls` counts the window scrolls since then, of rows scroll_top..scroll_bottom (the last
// scroll's), so a host can scroll instead of redraw. A scroll also marks all its rows dirty: a
// host that only redraws dirty rows needs nothing else. The console clears the marks after each
// present; hosts only read them.
struct Screen {
    Cell cells[SCREEN_ROWS][SCREEN_COLUMNS];
    int16_t cursor_x = 0;
    int16_t cursor_y = 0;
    bool dirty[SCREEN_ROWS] = {};
    uint16_t scrolls = 0;
    int16_t scroll_top = 0, scroll_bottom = 0;
};

// Letter case of ASCII only: bytes above 0x7F (code page 437's own letters) are no letters here,
// and everything that is not a letter stays as it is.
constexpr bool is_ascii_upper(int c) { return c >= 'A' && c <= 'Z'; }
constexpr bool is_ascii_lower(int c) { return c >= 'a' && c <= 'z'; }
constexpr bool is_ascii_letter(int c) { return is_ascii_upper(c) || is_ascii_lower(c); }
constexpr int ascii_upper(int c) { return is_ascii_lower(c) ? c - 'a' + 'A' : c; }
constexpr int ascii_lower(int c) { return is_ascii_upper(c) ? c - 'A' + 'a' : c; }
// Equal, or the same letter in upper and lower case.
constexpr bool same_letter_any_case(char a, char b) { return ascii_lower(a) == ascii_lower(b); }
// Two whole texts of the same length whose characters are each the same letter in either case.
constexpr bool same_text_any_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (!same_letter_any_case(a[i], b[i])) return false;
    return true;
}

// The text window in screen coordinates; text goes into columns left .. right - 1.
struct TextWindow {
    int16_t left = 0;
    int16_t top = 0;
    int16_t right = 79;
    int16_t bottom = 24;
    int16_t column = 0;
    int16_t row = 0;
};

extern Screen screen;
extern TextWindow text_window;
extern uint32_t random_state;
// The name of the last match of the directory search. The short DOS form needs 13 bytes; here
// it holds any name the file system allows (longer names are skipped by the search).
constexpr int FOUND_NAME_SIZE = 256;
extern char found_name[FOUND_NAME_SIZE];

// The game's screen: text mode, cleared, the status row in black on cyan, the text window
// inside the frame (columns 1-77, rows 1-23) with its cursor at the top left.
void set_up_game_screen();

// Plain text output before the screen is taken over (the loader's lines).
void write_plain(const char* text);

// Screen operations. The one video mode is the PC's 80x25 16-colour text mode; selecting it
// clears the screen.
constexpr uint8_t COLOUR_TEXT_MODE = 3;
void set_video_mode(uint8_t mode);
void clear_screen();
void fill_rect(int16_t x, int16_t y, int16_t width, int16_t height, uint16_t cell);
void set_window(int16_t left, int16_t top, int16_t right, int16_t bottom);
void go_to(int16_t x, int16_t y);
void set_column(int16_t x);
void put_text(const char* text, uint8_t colour);
void put_char(char ch, uint8_t colour);
// A whole number in decimal ("-12", "4294967295"), written as put_text writes it.
void put_number(int64_t value, uint8_t colour);
void new_line();
void put_chars_at(int16_t x, int16_t y, const char* text);
// Code page 437 as Unicode, for the hosts that show the cells: the code point of a glyph, and its
// UTF-8 bytes (1 to 3 of them, no NUL) with their count.
uint16_t cp437_to_unicode(uint8_t ch);
int cp437_to_utf8(uint8_t ch, char out[4]);
// The other way, for typed or written Unicode: ASCII (below 0x80) is itself, a character that
// code page 437 shows at 0x80..0xFF is that code, anything else -1.
int unicode_to_cp437(uint32_t code_point);
// Decodes the UTF-8 character at text[at] and moves `at` past it; false (at unchanged) when the
// bytes there are not one well-formed character (overlong forms and surrogates included).
bool decode_utf8(std::string_view text, size_t& at, uint32_t& code_point);
// Shows what changed through the host, then clears the dirty marks (the console calls it
// whenever it waits).
void present_screen();

// The random source: a linear congruential generator, one step per draw.
constexpr uint32_t RANDOM_MULTIPLIER = 0x41FBF0E7u;
constexpr uint32_t RANDOM_INCREMENT = 0x17B99u;
constexpr uint32_t next_random_state(uint32_t state) { return state * RANDOM_MULTIPLIER + RANDOM_INCREMENT; }
void seed_random();
uint16_t random_below(int16_t n, int16_t mask);

// The attribute mask that admits every entry (hidden ones and directories included).
constexpr uint8_t ANY_ENTRY = 0x3F;
// The directory search of the current directory: names whose extension matches the
// pattern's, any case, in byte order of their names. 0 found, -1 none.
int find_first_file(const char* pattern, uint8_t attributes);
// The same search of another directory; found_name holds the bare names.
int find_first_file_in(const char* directory, const char* pattern, uint8_t attributes);
int find_next_file();

// Ends the program: the message in light blue, exit status 0.
[[noreturn]] void exit_with_message(const char* text);

// Keyboard. A Key is the scan code in the high byte and the character in the low byte.
using Key = uint16_t;
constexpr uint8_t key_char(Key key) { return static_cast<uint8_t>(key & 0xFF); }
constexpr uint8_t key_scan(Key key) { return static_cast<uint8_t>(key >> 8); }
constexpr Key make_key(uint8_t scan, uint8_t ch) { return static_cast<Key>((scan << 8) | ch); }

// Scan codes of the PC keyboard's keys that are not a main-keyboard character. The keypad's
// moving keys (Num Lock off) and the cursor block share theirs; the cursor block's carry the
// character CURSOR_BLOCK_CHAR, the keypad's 0 (a digit with Num Lock on).
enum Scan : uint8_t {
    SCAN_ESC = 0x01,
    SCAN_BACKSPACE = 0x0E,
    SCAN_TAB = 0x0F,
    SCAN_ENTER = 0x1C,
    SCAN_KEYPAD_STAR = 0x37,
    SCAN_F1 = 0x3B,
    SCAN_HOME = 0x47,  // keypad 7
    SCAN_UP = 0x48,    // keypad 8
    SCAN_PGUP = 0x49,  // keypad 9
    SCAN_KEYPAD_MINUS = 0x4A,
    SCAN_LEFT = 0x4B,      // keypad 4
    SCAN_KEYPAD_5 = 0x4C,  // no cursor-block twin
    SCAN_RIGHT = 0x4D,     // keypad 6
    SCAN_KEYPAD_PLUS = 0x4E,
    SCAN_END = 0x4F,    // keypad 1
    SCAN_DOWN = 0x50,   // keypad 2
    SCAN_PGDN = 0x51,   // keypad 3
    SCAN_INS = 0x52,    // keypad 0
    SCAN_DEL = 0x53,    // keypad point
    SCAN_ALT_1 = 0x78,  // Alt+1 .. Alt+9 follow on
    SCAN_ALT_2 = 0x79,
    SCAN_ALT_3 = 0x7A,
    SCAN_ALT_4 = 0x7B,
    SCAN_ALT_5 = 0x7C,
    SCAN_ALT_0 = 0x81,
    SCAN_ALT_MINUS = 0x82,
    SCAN_ALT_EQUALS = 0x83,
    SCAN_EXTENDED = 0xE0,  // keypad / and keypad Enter
};
constexpr uint8_t CURSOR_BLOCK_CHAR = 0xE0;
// The characters of Backspace, Enter and Esc.
constexpr uint8_t BACKSPACE_CHAR = 8;
constexpr uint8_t ENTER_CHAR = 13;
constexpr uint8_t ESC_CHAR = 27;

// Keys of the PC keyboard that the hosts produce and the tests name.
constexpr Key KEY_ESC = make_key(SCAN_ESC, ESC_CHAR);
constexpr Key KEY_ENTER = make_key(SCAN_ENTER, ENTER_CHAR);
constexpr Key KEY_KEYPAD_ENTER = make_key(SCAN_EXTENDED, ENTER_CHAR);
constexpr Key KEY_BACKSPACE = make_key(SCAN_BACKSPACE, BACKSPACE_CHAR);
constexpr Key KEY_TAB = make_key(SCAN_TAB, 9);
constexpr Key KEY_KEYPAD_STAR = make_key(SCAN_KEYPAD_STAR, '*');
constexpr Key KEY_KEYPAD_MINUS = make_key(SCAN_KEYPAD_MINUS, '-');
constexpr Key KEY_KEYPAD_PLUS = make_key(SCAN_KEYPAD_PLUS, '+');
constexpr Key KEY_KEYPAD_SLASH = make_key(SCAN_EXTENDED, '/');
// Scan codes of the numeric keypad's keys 0..9 with Num Lock off (Ins End Down PgDn Left 5 Right
// Home Up PgUp); their character is 0.
constexpr uint8_t KEYPAD_SCANS[10] = {SCAN_INS,      SCAN_END,   SCAN_DOWN, SCAN_PGDN, SCAN_LEFT,
                                      SCAN_KEYPAD_5, SCAN_RIGHT, SCAN_HOME, SCAN_UP,   SCAN_PGUP};
// The main keyboard's scan code (US layout) of a printable ASCII character; 0 for any other.
uint8_t main_keyboard_scan(uint32_t ch);
// For players without a keypad (a host's "arrow keys walk" setting): a cursor-block key (Up,
// Home, End, PgUp, PgDn, Ins, Left, Right, Down) as its keypad twin with Num Lock off; every
// other key as it is. Without the setting the cursor block stays the keys the game ignores.
Key cursor_block_as_keypad(Key key);

struct Note {
    uint16_t hz;
    uint16_t ms;
};
extern const Note BEEP_NOTES[4];

// A hot key of the command-line editor: the key (scan code, character; scan code 0 matches the
// character from any key), the word echoed in white and the command placed in the line.
struct HotKey {
    uint8_t scan;
    uint8_t ch;
    const char* echo;
    const char* command;
};
constexpr int HOT_KEY_COUNT = 19;
extern const HotKey HOT_KEYS[HOT_KEY_COUNT];
// The hot key of a key, or nullptr.
const HotKey* find_hot_key(Key key);

// True when a key is waiting; it stays queued. A request to end is acted on first.
bool key_waiting();
// Shows the screen, waits for a key (the host's quit request honoured) and takes it.
Key wait_key();
char* read_text(char* buffer, int16_t max);
int16_t read_number();
char* read_command_line(char* buffer, int16_t max);
void read_clock(char out[10]);
void tone(uint16_t hz, uint16_t ms);
void beep();

// What to do when the host asks the program to end (hang-up, termination, Ctrl-C) while the
// console waits for a key; the action must not return. Without one, the program just leaves.
void set_quit_action(void (*action)());
// Acts on such a request now, if one has come: for the waits that read no key.
void act_on_quit();

}  // namespace morvel
