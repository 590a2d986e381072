// The Windows console host: the game on a screen buffer of its own, 80x25 cells written with
// WriteConsoleOutputW (a cell's attribute word is the PC's attribute byte, its character code
// page 437 as Unicode), keys from ReadConsoleInputW, Ctrl-C, Ctrl-Break and the console's close
// as a hang-up, tones with Beep. The console's buffer, window, modes and title are given back.
#include <windows.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <string>
#include <vector>

#include "console/console.h"
#include "host/console_win/console_keys.h"
#include "host/console_win/console_win.h"

namespace morvel {

namespace {

constexpr DWORD GAME_INPUT_MODE = ENABLE_PROCESSED_INPUT | ENABLE_WINDOW_INPUT | ENABLE_EXTENDED_FLAGS;
constexpr DWORD CURSOR_PERCENT = 13;  // the PC's underline: scan lines 13-14 of 16
constexpr WORD LIGHT_BLUE_TEXT = FOREGROUND_BLUE | FOREGROUND_INTENSITY;
constexpr DWORD BEEP_LOWEST_HZ = 37;  // Beep's range
constexpr DWORD BEEP_HIGHEST_HZ = 32767;

// Set by the console's control handler (its own thread) and read by the game's.
std::atomic<bool> quit_asked{false};
HANDLE quit_event = nullptr;

// Ctrl-C, Ctrl-Break, the console closed, the user logging off, the machine shutting down: the
// game is asked to end, and saves a game in progress first.
BOOL WINAPI on_control(DWORD event) {
    quit_asked = true;
    if (quit_event != nullptr) SetEvent(quit_event);
    if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT) return TRUE;
    // For the others Windows ends the process as soon as the handler returns: it stays here
    // while the game saves and ends (Windows allows it about five seconds).
    Sleep(INFINITE);
    return TRUE;
}

// Whether the program ended from the game's screen (so nothing is left to read), and whether
// the console window is the program's alone (it closes with the program).
std::atomic<bool> ended_in_game{false};

bool console_is_ours_alone() {
    DWORD processes[2];
    return GetConsoleProcessList(processes, 2) == 1;
}

void wait_for_any_key() {
    HANDLE input = CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                               OPEN_EXISTING, 0, nullptr);
    if (input == INVALID_HANDLE_VALUE) return;
    FlushConsoleInputBuffer(input);
    for (;;) {
        INPUT_RECORD record;
        DWORD got = 0;
        if (!ReadConsoleInputW(input, &record, 1, &got) || got == 0) break;
        if (record.EventType == KEY_EVENT && record.Event.KeyEvent.bKeyDown) break;
    }
    CloseHandle(input);
}

void hold_on_error_at_exit() {
    if (ended_in_game || !console_is_ours_alone()) return;
    std::fflush(stdout);
    std::fflush(stderr);
    HANDLE output = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, 0, nullptr);
    if (output == INVALID_HANDLE_VALUE) return;
    const wchar_t prompt[] = L"\nPress a key to close this window.";
    DWORD written = 0;
    WriteConsoleW(output, prompt, static_cast<DWORD>(wcslen(prompt)), &written, nullptr);
    CloseHandle(output);
    wait_for_any_key();
}

// Code page 437 text as the console's Unicode; '\n' and '\r' stay what they are.
std::wstring wide_text(const char* text) {
    std::wstring wide;
    for (const char* p = text; p != nullptr && *p != '\0'; ++p) {
        auto c = static_cast<uint8_t>(*p);
        wide += c == '\n' || c == '\r' ? static_cast<wchar_t>(c) : static_cast<wchar_t>(cp437_to_unicode(c));
    }
    return wide;
}

void write_wide(HANDLE output, const std::wstring& text) {
    DWORD written = 0;
    if (!text.empty()) WriteConsoleW(output, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

CHAR_INFO console_cell(const Cell& cell) {
    CHAR_INFO out{};
    out.Char.UnicodeChar = static_cast<wchar_t>(cp437_to_unicode(cell.ch));
    out.Attributes = cell.attr;
    return out;
}

Screen cleared_screen() {
    Screen s;
    for (auto& row : s.cells)
        for (Cell& cell : row) cell = Cell{0x20, LIGHT_GREY};
    return s;
}

uint64_t now_ms() { return GetTickCount64(); }

class ConsoleHost;
ConsoleHost* active = nullptr;
void restore_at_exit();

class ConsoleHost final : public Host {
public:
    ConsoleHost(HANDLE input, HANDLE original) : input_(input), original_(original), shown_(cleared_screen()) {
        GetConsoleMode(input_, &saved_input_mode_);
        saved_info_valid_ = GetConsoleScreenBufferInfo(original_, &saved_info_) != 0;
        wchar_t title[512];
        if (GetConsoleTitleW(title, 512) > 0) saved_title_ = title;
        // Keys one by one from the start (the loader's "Press a key..."), Ctrl-C as a signal.
        SetConsoleMode(input_, GAME_INPUT_MODE);
        SetConsoleTitleW(L"Morvel");
        quit_event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        SetConsoleCtrlHandler(on_control, TRUE);
        active = this;
        std::atexit(restore_at_exit);
    }

    ~ConsoleHost() override {
        restore();
        if (active == this) active = nullptr;
    }

    void write_plain(const char* text) override {
        if (!text_mode_) write_wide(original_, wide_text(text));
    }

    void set_text_mode() override {
        if (text_mode_) return;  // mode 3 again: the grid is cleared and drawn as usual
        game_ = CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                          CONSOLE_TEXTMODE_BUFFER, nullptr);
        if (game_ == INVALID_HANDLE_VALUE) game_ = nullptr;
        HANDLE buffer = screen_buffer();
        size_for_game(buffer);
        if (game_ != nullptr) SetConsoleActiveScreenBuffer(game_);
        CONSOLE_CURSOR_INFO cursor{CURSOR_PERCENT, TRUE};
        SetConsoleCursorInfo(buffer, &cursor);
        text_mode_ = true;
        shown_ = cleared_screen();
        draw_rows(0, SCREEN_ROWS);
        place_cursor(0, 0);
    }

    void present(const Screen& screen) override {
        if (!text_mode_) return;
        for (int row = 0; row < SCREEN_ROWS;) {
            if (!screen.dirty[row]) {
                ++row;
                continue;
            }
            int first = row;
            for (; row < SCREEN_ROWS && screen.dirty[row]; ++row)
                for (int column = 0; column < SCREEN_COLUMNS; ++column)
                    shown_.cells[row][column] = screen.cells[row][column];
            draw_rows(first, row);
        }
        place_cursor(screen.cursor_x, screen.cursor_y);
    }

    bool key_waiting() override {
        take_input();
        return !keys_.empty();
    }

    uint16_t read_key() override {
        for (;;) {
            take_input();
            if (!keys_.empty()) {
                Key key = keys_.front();
                keys_.pop_front();
                return key;
            }
            if (quit_asked) return 0;
            wait_for_input(1000);
        }
    }

    bool wait_for_key(int timeout_ms) override {
        const uint64_t deadline = now_ms() + static_cast<uint64_t>(timeout_ms > 0 ? timeout_ms : 0);
        for (;;) {
            take_input();
            if (!keys_.empty()) return true;
            if (quit_asked) return false;
            const uint64_t now = now_ms();
            if (now >= deadline) return false;
            wait_for_input(static_cast<DWORD>(deadline - now));
        }
    }

    bool quit_requested() override { return quit_asked; }

    uint32_t ticks_since_midnight() override { return local_ticks_since_midnight(); }

    TimeOfDay time_of_day() override { return local_time_of_day(); }

    // The pause after a scroll; a quit ends it at once.
    void wait_tick() override { WaitForSingleObject(quit_event, static_cast<DWORD>(milliseconds_to_next_tick())); }

    void tone(uint16_t hz, uint16_t ms) override {
        if (ms == 0) return;
        if (hz < BEEP_LOWEST_HZ || hz > BEEP_HIGHEST_HZ || quit_asked || !Beep(hz, ms)) Sleep(quit_asked ? 0 : ms);
    }

    [[noreturn]] void leave(const char* message) override {
        if (message == nullptr) message = "";
        if (text_mode_ || message[0] == '\0') ended_in_game = true;
        restore();
        if (message[0] != '\0') {
            CONSOLE_SCREEN_BUFFER_INFO info{};
            bool known = GetConsoleScreenBufferInfo(original_, &info) != 0;
            if (known && info.dwCursorPosition.X != 0) write_wide(original_, L"\n");
            SetConsoleTextAttribute(original_, LIGHT_BLUE_TEXT);
            write_wide(original_, wide_text(message));
            SetConsoleTextAttribute(original_, known ? info.wAttributes : static_cast<WORD>(LIGHT_GREY));
            write_wide(original_, L"\n");
        }
        std::fflush(stdout);
        std::exit(0);
    }

    // Gives the console back as it was: its own screen buffer shown again at its size, the
    // input modes and the title. Safe to call more than once.
    void restore() {
        if (text_mode_) {
            SetConsoleActiveScreenBuffer(original_);
            if (saved_info_valid_) SetConsoleWindowInfo(original_, TRUE, &saved_info_.srWindow);
            if (game_ != nullptr) CloseHandle(game_);
            game_ = nullptr;
            text_mode_ = false;
        }
        SetConsoleMode(input_, saved_input_mode_);
        if (!saved_title_.empty()) SetConsoleTitleW(saved_title_.c_str());
    }

private:
    HANDLE screen_buffer() const { return game_ != nullptr ? game_ : original_; }

    // 80x25 cells and a window that shows them all: the window cannot be larger than the
    // buffer, so it shrinks first. A console that cannot be so large keeps its scroll bars.
    static void size_for_game(HANDLE buffer) {
        CONSOLE_SCREEN_BUFFER_INFO info{};
        if (!GetConsoleScreenBufferInfo(buffer, &info)) return;
        const SHORT width = static_cast<SHORT>(info.srWindow.Right - info.srWindow.Left + 1);
        const SHORT height = static_cast<SHORT>(info.srWindow.Bottom - info.srWindow.Top + 1);
        SMALL_RECT inside{0, 0, static_cast<SHORT>((width < SCREEN_COLUMNS ? width : SCREEN_COLUMNS) - 1),
                          static_cast<SHORT>((height < SCREEN_ROWS ? height : SCREEN_ROWS) - 1)};
        SetConsoleWindowInfo(buffer, TRUE, &inside);
        SetConsoleScreenBufferSize(buffer, COORD{SCREEN_COLUMNS, SCREEN_ROWS});
        SMALL_RECT whole{0, 0, SCREEN_COLUMNS - 1, SCREEN_ROWS - 1};
        SetConsoleWindowInfo(buffer, TRUE, &whole);
    }

    // Rows first .. last - 1 of what is shown, in one write.
    void draw_rows(int first, int last) {
        CHAR_INFO cells[SCREEN_ROWS * SCREEN_COLUMNS];
        for (int row = first; row < last; ++row)
            for (int column = 0; column < SCREEN_COLUMNS; ++column)
                cells[(row - first) * SCREEN_COLUMNS + column] = console_cell(shown_.cells[row][column]);
        SMALL_RECT region{0, static_cast<SHORT>(first), SCREEN_COLUMNS - 1, static_cast<SHORT>(last - 1)};
        WriteConsoleOutputW(screen_buffer(), cells, COORD{SCREEN_COLUMNS, static_cast<SHORT>(last - first)},
                            COORD{0, 0}, &region);
    }

    void place_cursor(int16_t x, int16_t y) {
        if (x < 0 || x >= SCREEN_COLUMNS || y < 0 || y >= SCREEN_ROWS) return;
        if (cursor_placed_ && x == cursor_x_ && y == cursor_y_) return;
        SetConsoleCursorPosition(screen_buffer(), COORD{x, y});
        cursor_x_ = x;
        cursor_y_ = y;
        cursor_placed_ = true;
    }

    // Takes every record the console holds: keys into the queue, a change of the console's
    // size as a redraw (a terminal that follows its window may have lost the picture).
    void take_input() {
        bool resized = false;
        for (;;) {
            DWORD count = 0;
            if (!GetNumberOfConsoleInputEvents(input_, &count)) {
                hang_up();
                break;
            }
            if (count == 0) break;
            INPUT_RECORD records[64];
            DWORD got = 0;
            if (!ReadConsoleInputW(input_, records, count < 64 ? count : 64, &got) || got == 0) {
                hang_up();
                break;
            }
            std::vector<Key> keys;
            for (DWORD i = 0; i < got; ++i) {
                if (records[i].EventType == WINDOW_BUFFER_SIZE_EVENT) resized = true;
                keys_of_record(records[i], keys);
            }
            keys_.insert(keys_.end(), keys.begin(), keys.end());
        }
        if (resized && text_mode_) {
            draw_rows(0, SCREEN_ROWS);
            cursor_placed_ = false;
            place_cursor(cursor_x_, cursor_y_);
        }
    }

    // Sleeps until the console has input, a quit is asked or the time is up.
    void wait_for_input(DWORD timeout_ms) {
        HANDLE handles[2] = {input_, quit_event};
        if (WaitForMultipleObjects(2, handles, FALSE, timeout_ms) == WAIT_FAILED) hang_up();
    }

    // The console can no longer be read: as when it is closed.
    static void hang_up() {
        quit_asked = true;
        SetEvent(quit_event);
    }

    HANDLE input_;
    HANDLE original_;
    HANDLE game_ = nullptr;
    DWORD saved_input_mode_ = 0;
    CONSOLE_SCREEN_BUFFER_INFO saved_info_{};
    bool saved_info_valid_ = false;
    std::wstring saved_title_;
    bool text_mode_ = false;
    Screen shown_;
    int16_t cursor_x_ = 0;
    int16_t cursor_y_ = 0;
    bool cursor_placed_ = false;
    std::deque<Key> keys_;
};

void restore_at_exit() {
    if (active != nullptr) active->restore();
}

}  // namespace

std::unique_ptr<Host> make_console_host(std::string& reason) {
    // The console itself, even when the standard handles are redirected.
    HANDLE input = CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                               OPEN_EXISTING, 0, nullptr);
    HANDLE output = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, 0, nullptr);
    DWORD mode = 0;
    if (input == INVALID_HANDLE_VALUE || output == INVALID_HANDLE_VALUE || !GetConsoleMode(input, &mode)) {
        if (input != INVALID_HANDLE_VALUE) CloseHandle(input);
        if (output != INVALID_HANDLE_VALUE) CloseHandle(output);
        reason = "there is no console to play in (start morvel-window for a window of its own)";
        return nullptr;
    }
    return std::make_unique<ConsoleHost>(input, output);
}

void hold_own_console_on_error() { std::atexit(hold_on_error_at_exit); }

}  // namespace morvel
