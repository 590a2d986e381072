// The Win32 window host: the raster's 720x400 picture in a window, scaled by the largest whole
// factor that fits with black bars, only the rows that changed drawn again; keys from the key
// messages' scan codes and extended bit, text from WM_CHAR through code page 437; the PC's
// typematic; full screen on Alt+Enter or F11; closing the window is a hang-up.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <string>
#include <vector>

#include "console/console.h"
#include "host/pc/pc.h"
#include "host/raster/raster.h"
#include "host/window_win/speaker.h"
#include "host/window_win/window_win.h"

namespace morvel {

namespace {

constexpr uint8_t PLAIN_ATTR = LIGHT_GREY;
constexpr wchar_t CLASS_NAME[] = L"Morvel";
constexpr WPARAM SCAN_F4 = 0x3E;

Screen cleared_screen() {
    Screen s;
    for (auto& row : s.cells)
        for (Cell& cell : row) cell = Cell{0x20, PLAIN_ATTR};
    for (bool& dirty : s.dirty) dirty = true;
    return s;
}

uint32_t now_ms() { return static_cast<uint32_t>(GetTickCount64()); }

bool held_down(int virtual_key) { return (GetKeyState(virtual_key) & 0x8000) != 0; }

// Where the picture lies in a client area: the whole factor and its top-left corner.
struct Layout {
    int factor = 1;
    int left = 0;
    int top = 0;
};

Layout layout_of(const RECT& client) {
    const int width = client.right - client.left, height = client.bottom - client.top;
    Layout layout;
    layout.factor = std::max(1, std::min(width / RASTER_WIDTH, height / RASTER_HEIGHT));
    layout.left = (width - RASTER_WIDTH * layout.factor) / 2;
    layout.top = (height - RASTER_HEIGHT * layout.factor) / 2;
    return layout;
}

// The framed window's size for a client area of `width` x `height`.
SIZE framed(int width, int height) {
    RECT rect{0, 0, width, height};
    AdjustWindowRectEx(&rect, WS_OVERLAPPEDWINDOW, FALSE, 0);
    return {rect.right - rect.left, rect.bottom - rect.top};
}

class WindowHost final : public Host {
public:
    WindowHost() : plain_(cleared_screen()), shown_(cleared_screen()) {}

    ~WindowHost() override { close(); }

    // Opens the window at the largest whole factor that fits the work area.
    bool open(std::string& reason) {
        HINSTANCE instance = GetModuleHandleW(nullptr);
        WNDCLASSEXW window_class{};
        window_class.cbSize = sizeof window_class;
        // A device context of its own: drawing a changed cell needs no asking for one.
        window_class.style = CS_HREDRAW | CS_VREDRAW | CS_OWNDC;
        window_class.lpfnWndProc = procedure;
        window_class.hInstance = instance;
        window_class.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(1));
        window_class.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
        window_class.lpszClassName = CLASS_NAME;
        if (RegisterClassExW(&window_class) == 0) {
            reason = "the window class cannot be registered";
            return false;
        }
        RECT work{0, 0, RASTER_WIDTH, RASTER_HEIGHT};
        SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
        int factor = 1;
        for (;;) {
            SIZE larger = framed(RASTER_WIDTH * (factor + 1), RASTER_HEIGHT * (factor + 1));
            if (larger.cx > work.right - work.left || larger.cy > work.bottom - work.top) break;
            ++factor;
        }
        SIZE size = framed(RASTER_WIDTH * factor, RASTER_HEIGHT * factor);
        int x = work.left + std::max(0L, (work.right - work.left - size.cx) / 2);
        int y = work.top + std::max(0L, (work.bottom - work.top - size.cy) / 2);
        if (CreateWindowExW(0, CLASS_NAME, L"Morvel", WS_OVERLAPPEDWINDOW, x, y, size.cx, size.cy, nullptr, nullptr,
                            instance, this) == nullptr) {
            window_ = nullptr;
            reason = "no window can be opened";
            return false;
        }
        dc_ = GetDC(window_);
        ShowWindow(window_, SW_SHOWNORMAL);
        show(plain_);
        return true;
    }

    void write_plain(const char* text) override {
        if (text_mode_) return;
        teletype_write(plain_, text, PLAIN_ATTR);
        show(plain_);
    }

    void set_text_mode() override {
        text_mode_ = true;
        shown_ = cleared_screen();
        show(shown_);
    }

    void present(const Screen& console_screen) override {
        if (!text_mode_) return;
        shown_ = console_screen;
        show(shown_);
    }

    bool key_waiting() override {
        pump(0);
        return !keys_.empty();
    }

    uint16_t read_key() override {
        for (;;) {
            if (!keys_.empty()) {
                Key key = keys_.front();
                keys_.pop_front();
                return key;
            }
            if (quit_) return 0;
            wait_for_key(1000);
        }
    }

    bool wait_for_key(int timeout_ms) override {
        const uint32_t deadline = now_ms() + static_cast<uint32_t>(std::max(timeout_ms, 0));
        for (;;) {
            if (!keys_.empty()) return true;
            if (quit_) return false;
            const uint32_t now = now_ms();
            if (static_cast<int32_t>(deadline - now) <= 0) return false;
            // Sleep until a message, the deadline, the next blink of the cursor or the next
            // repeat of a held key, whichever is first.
            uint32_t left = std::min(deadline - now, ms_until_blink_change(now));
            if (!held_keys_.empty()) left = std::min(left, pc::ms_until_repeat(now - held_since_));
            pump(left);
        }
    }

    bool quit_requested() override { return quit_; }

    uint32_t ticks_since_midnight() override { return local_ticks_since_midnight(); }

    TimeOfDay time_of_day() override { return local_time_of_day(); }

    // Waits for the timer's next tick, keeping the window answering meanwhile.
    void wait_tick() override {
        const uint32_t deadline = now_ms() + static_cast<uint32_t>(milliseconds_to_next_tick());
        for (int32_t left = static_cast<int32_t>(deadline - now_ms()); left > 0 && !quit_;
             left = static_cast<int32_t>(deadline - now_ms()))
            pump(static_cast<uint32_t>(left));
    }

    void tone(uint16_t hz, uint16_t ms) override { speaker_.play(hz, ms); }

    [[noreturn]] void leave(const char* message) override {
        if (message == nullptr) message = "";
        if (!text_mode_ && message[0] != '\0' && !quit_) {
            // The loader's error: it stays in the window until a key or the window's close.
            teletype_write(plain_, message, LIGHT_BLUE);
            show(plain_);
            keys_.clear();
            while (!wait_for_key(1000) && !quit_) {
            }
        }
        close();
        if (message[0] != '\0') {
            // Also on the standard output, where there is one (a window program's is redirected).
            std::string text;
            for (const char* p = message; *p != '\0'; ++p) {
                char bytes[4];
                if (*p == '\n' || *p == '\r')
                    text += *p;
                else
                    text.append(bytes, static_cast<size_t>(cp437_to_utf8(static_cast<uint8_t>(*p), bytes)));
            }
            std::fputs((text + "\n").c_str(), stdout);
        }
        std::fflush(stdout);
        std::exit(0);
    }

private:
    static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
        if (message == WM_NCCREATE) {
            auto* create = reinterpret_cast<CREATESTRUCTW*>(lparam);
            auto* created = static_cast<WindowHost*>(create->lpCreateParams);
            SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(created));
            created->window_ = window;
        }
        auto* host = reinterpret_cast<WindowHost*>(GetWindowLongPtrW(window, GWLP_USERDATA));
        if (host != nullptr && host->window_ == window) {
            LRESULT result = 0;
            if (host->handle(message, wparam, lparam, result)) return result;
        }
        return DefWindowProcW(window, message, wparam, lparam);
    }

    // The window's own messages; false for those the system's default handles.
    bool handle(UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result) {
        switch (message) {
            case WM_PAINT: paint(); return true;
            case WM_ERASEBKGND: result = 1; return true;
            case WM_CLOSE: quit_ = true; return true;
            case WM_QUERYENDSESSION: result = TRUE; return true;
            case WM_ENDSESSION:
                // The session ends once this returns: the game in progress is saved first.
                if (wparam == TRUE) {
                    quit_ = true;
                    act_on_quit();
                }
                return true;
            case WM_KILLFOCUS: held_keys_.clear(); return false;
            case WM_CHAR: typed(static_cast<uint32_t>(wparam)); return true;
            case WM_SYSCHAR: return true;  // no beep for an Alt key that no menu knows
            case WM_SYSCOMMAND:
                // Alt alone would open the window menu and take the next key: only Alt+Space does.
                return (wparam & 0xFFF0) == SC_KEYMENU && lparam != ' ';
            case WM_GETMINMAXINFO: {
                SIZE least = framed(RASTER_WIDTH / 2, RASTER_HEIGHT / 2);
                reinterpret_cast<MINMAXINFO*>(lparam)->ptMinTrackSize = {least.cx, least.cy};
                return true;
            }
            default: return false;
        }
    }

    const Screen& current() const { return text_mode_ ? shown_ : plain_; }

    // Draws what changed in `cells` (then clears its marks) and shows it in the window.
    void show(Screen& cells) {
        raster_update(raster_, cells, now_ms());
        for (bool& dirty : cells.dirty) dirty = false;
        show_drawn_rows();
    }

    // Puts on the window what the raster drew that differs from what the window shows: each run
    // of changed rows in one copy, only as wide as its changed cells (a blinking cursor is one
    // cell).
    void show_drawn_rows() {
        if (window_ == nullptr) return;
        RECT client{};
        GetClientRect(window_, &client);
        const Layout at = layout_of(client);
        int first_row = -1, first_column = SCREEN_COLUMNS, last_column = 0;
        for (int row = 0; row <= SCREEN_ROWS; ++row) {
            int from = SCREEN_COLUMNS, to = 0;
            if (row < SCREEN_ROWS && raster_.drawn_rows[row]) changed_columns(row, from, to);
            if (from < to) {
                if (first_row < 0) first_row = row;
                first_column = std::min(first_column, from);
                last_column = std::max(last_column, to);
                continue;
            }
            if (first_row >= 0) copy_to_window(dc_, at, first_row, row, first_column, last_column, on_window_);
            first_row = -1;
            first_column = SCREEN_COLUMNS;
            last_column = 0;
        }
    }

    // The columns from .. to - 1 of a row whose pixels differ from those on the window; they
    // are the window's from now on.
    void changed_columns(int row, int& from, int& to) {
        for (int line = row * CELL_HEIGHT; line < (row + 1) * CELL_HEIGHT; ++line) {
            const uint32_t* now = raster_.pixels.data() + static_cast<size_t>(line) * RASTER_WIDTH;
            uint32_t* was = on_window_.data() + static_cast<size_t>(line) * RASTER_WIDTH;
            for (int x = 0; x < RASTER_WIDTH; ++x) {
                if (now[x] == was[x]) continue;
                from = std::min(from, x / CELL_WIDTH);
                to = std::max(to, x / CELL_WIDTH + 1);
                was[x] = now[x];
            }
        }
    }

    // Copies rows first_row .. last_row - 1, columns first_column .. last_column - 1 of the
    // picture onto the window, scaled.
    static void copy_to_window(HDC dc, const Layout& at, int first_row, int last_row, int first_column, int last_column,
                               const std::vector<uint32_t>& pixels) {
        const int cell_width = CELL_WIDTH * at.factor, cell_height = CELL_HEIGHT * at.factor;
        // A top-down picture of just those rows.
        BITMAPINFO picture{};
        picture.bmiHeader.biSize = sizeof picture.bmiHeader;
        picture.bmiHeader.biWidth = RASTER_WIDTH;
        picture.bmiHeader.biHeight = -(last_row - first_row) * CELL_HEIGHT;
        picture.bmiHeader.biPlanes = 1;
        picture.bmiHeader.biBitCount = 32;
        picture.bmiHeader.biCompression = BI_RGB;
        StretchDIBits(dc, at.left + first_column * cell_width, at.top + first_row * cell_height,
                      (last_column - first_column) * cell_width, (last_row - first_row) * cell_height,
                      first_column * CELL_WIDTH, 0, (last_column - first_column) * CELL_WIDTH,
                      (last_row - first_row) * CELL_HEIGHT,
                      pixels.data() + static_cast<size_t>(first_row) * CELL_HEIGHT * RASTER_WIDTH, &picture,
                      DIB_RGB_COLORS, SRCCOPY);
    }

    // Paints the part of the window the system asks for: the bars black, the picture's rows
    // that meet it as the window shows them.
    void paint() {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(window_, &ps);
        RECT client{};
        GetClientRect(window_, &client);
        const Layout at = layout_of(client);
        const int width = RASTER_WIDTH * at.factor, height = RASTER_HEIGHT * at.factor;
        auto* black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
        RECT bars[4] = {{client.left, client.top, client.right, at.top},
                        {client.left, at.top + height, client.right, client.bottom},
                        {client.left, at.top, at.left, at.top + height},
                        {at.left + width, at.top, client.right, at.top + height}};
        for (const RECT& bar : bars)
            if (bar.right > bar.left && bar.bottom > bar.top) FillRect(dc, &bar, black);
        const int row_height = CELL_HEIGHT * at.factor;
        const int first = std::clamp(static_cast<int>(ps.rcPaint.top - at.top) / row_height, 0, SCREEN_ROWS);
        const int last =
            std::clamp(static_cast<int>(ps.rcPaint.bottom - at.top + row_height - 1) / row_height, 0, SCREEN_ROWS);
        if (last > first) copy_to_window(dc, at, first, last, 0, SCREEN_COLUMNS, on_window_);
        EndPaint(window_, &ps);
    }

    // Waits up to `timeout_ms` for a message, then handles every message that is waiting; the
    // picture follows the blink phases.
    void pump(uint32_t timeout_ms) {
        // A wait that ran out brought no message: nothing to ask the queue for.
        bool messages = timeout_ms == 0 || MsgWaitForMultipleObjectsEx(0, nullptr, timeout_ms, QS_ALLINPUT,
                                                                       MWMO_INPUTAVAILABLE) != WAIT_TIMEOUT;
        MSG message;
        while (messages && PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT) {
                quit_ = true;
                continue;
            }
            if (key_message(message)) continue;
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        repeat_held_key();
        raster_update(raster_, current(), now_ms());
        show_drawn_rows();
    }

    // A key going down or up; true when it has been taken here (it is then neither translated
    // into text nor handled by the system).
    bool key_message(const MSG& message) {
        const bool down = message.message == WM_KEYDOWN || message.message == WM_SYSKEYDOWN;
        const bool up = message.message == WM_KEYUP || message.message == WM_SYSKEYUP;
        if (!down && !up) return false;
        const auto scan = static_cast<uint8_t>((message.lParam >> 16) & 0xFF);
        const bool extended = ((message.lParam >> 24) & 1) != 0;
        if (up) {
            if (scan == held_scan_ && extended == held_extended_) held_keys_.clear();
            return false;
        }
        pc::Held held;
        held.alt = held_down(VK_MENU);
        held.ctrl = held_down(VK_CONTROL);
        held.keypad_digits =
            (message.wParam >= VK_NUMPAD0 && message.wParam <= VK_NUMPAD9) || message.wParam == VK_DECIMAL;
        if (held.alt && !extended && scan == SCAN_F4) return false;  // Alt+F4 closes the window
        text_joins_held_ = false;
        // The system's own repeat: the PC's typematic stands for it.
        if ((message.lParam & (1 << 30)) != 0) return true;
        const pc::Press press = pc::map_scan(scan, extended, held);
        held_scan_ = scan;
        held_extended_ = extended;
        held_since_ = now_ms();
        held_repeats_ = 0;
        held_keys_.clear();
        switch (press.kind) {
            case pc::Kind::key:
                keys_.push_back(press.key);
                held_keys_.push_back(press.key);
                return true;
            case pc::Kind::toggle_full_screen: toggle_full_screen(); return true;
            case pc::Kind::none: text_joins_held_ = true; return false;
        }
        return false;
    }

    // A character the layout made of the last key: typed, and repeated while that key is held.
    void typed(uint32_t code_unit) {
        Key key = 0;
        const bool joins = text_joins_held_;
        text_joins_held_ = false;
        if (!pc::typed_key(code_unit, key)) return;
        keys_.push_back(key);
        if (joins) held_keys_.push_back(key);
    }

    // The PC's typematic: the held key's keys again, as many times as are due; a repeat that
    // finds the buffer full is lost.
    void repeat_held_key() {
        if (held_keys_.empty()) return;
        const uint32_t due = pc::repeats_due(now_ms() - held_since_);
        for (; held_repeats_ < due; ++held_repeats_)
            if (keys_.size() + held_keys_.size() <= pc::KEY_BUFFER_SIZE)
                keys_.insert(keys_.end(), held_keys_.begin(), held_keys_.end());
    }

    // Full screen is the monitor's whole area without a frame; back, the window as it was.
    void toggle_full_screen() {
        const LONG style = GetWindowLongW(window_, GWL_STYLE);
        if (!full_screen_) {
            MONITORINFO monitor{};
            monitor.cbSize = sizeof monitor;
            placement_.length = sizeof placement_;
            if (!GetWindowPlacement(window_, &placement_) ||
                !GetMonitorInfoW(MonitorFromWindow(window_, MONITOR_DEFAULTTONEAREST), &monitor))
                return;
            SetWindowLongW(window_, GWL_STYLE, style & ~static_cast<LONG>(WS_OVERLAPPEDWINDOW));
            const RECT& area = monitor.rcMonitor;
            SetWindowPos(window_, HWND_TOP, area.left, area.top, area.right - area.left, area.bottom - area.top,
                         SWP_NOOWNERZORDER | SWP_FRAMECHANGED);
            full_screen_ = true;
        } else {
            SetWindowLongW(window_, GWL_STYLE, style | static_cast<LONG>(WS_OVERLAPPEDWINDOW));
            SetWindowPlacement(window_, &placement_);
            SetWindowPos(window_, nullptr, 0, 0, 0, 0,
                         SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOOWNERZORDER | SWP_FRAMECHANGED);
            full_screen_ = false;
        }
        InvalidateRect(window_, nullptr, FALSE);
    }

    void close() {
        speaker_.close();
        if (window_ != nullptr) {
            HWND window = window_;
            window_ = nullptr;
            DestroyWindow(window);
        }
    }

    HWND window_ = nullptr;
    HDC dc_ = nullptr;
    Speaker speaker_;
    Raster raster_;
    // The picture as the window shows it (the raster's pixels once copied on).
    std::vector<uint32_t> on_window_ = std::vector<uint32_t>(RASTER_WIDTH * RASTER_HEIGHT, 0);
    Screen plain_;  // the teletype's screen, until the screen is taken over
    Screen shown_;  // the console's screen as last presented
    bool text_mode_ = false;
    bool quit_ = false;
    bool full_screen_ = false;
    WINDOWPLACEMENT placement_{};
    std::deque<Key> keys_;
    // The key held down (its keys, when it went down) for the typematic repeat, and whether the
    // next character is its text.
    uint8_t held_scan_ = 0;
    bool held_extended_ = false;
    std::vector<Key> held_keys_;
    uint32_t held_since_ = 0;
    uint32_t held_repeats_ = 0;
    bool text_joins_held_ = false;
};

bool attached_to_console = false;

bool output_redirected() {
    HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    return output != nullptr && output != INVALID_HANDLE_VALUE && GetFileType(output) != FILE_TYPE_UNKNOWN;
}

}  // namespace

std::unique_ptr<Host> make_win32_window_host(std::string& reason) {
    // Pixels are the screen's own, also where the desktop is scaled: the picture stays sharp.
    SetProcessDPIAware();
    auto host = std::make_unique<WindowHost>();
    if (!host->open(reason)) return nullptr;
    return host;
}

void answer_in_starting_console() {
    if (output_redirected() || !AttachConsole(ATTACH_PARENT_PROCESS)) return;
    attached_to_console = true;
    std::freopen("CONOUT$", "w", stdout);
    std::freopen("CONOUT$", "w", stderr);
}

void leave_starting_console() {
    if (!attached_to_console) return;
    std::fflush(stdout);
    std::fflush(stderr);
    FreeConsole();
    attached_to_console = false;
}

}  // namespace morvel
