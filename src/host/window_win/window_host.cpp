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

bool same_place(const Placement& a, const Placement& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

// The framed window's size for a client area of `width` x `height`.
SIZE framed(int width, int height) {
    RECT rect{0, 0, width, height};
    AdjustWindowRectEx(&rect, WS_OVERLAPPEDWINDOW, FALSE, 0);
    return {rect.right - rect.left, rect.bottom - rect.top};
}

class WindowHost final : public Host {
public:
    explicit WindowHost(bool arrows_walk)
        : arrows_walk_(arrows_walk), plain_(cleared_screen()), shown_(cleared_screen()) {}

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
        show_drawn();
    }

    // Where the picture lies in the window now: the largest whole factor that fits, centred.
    Placement placement() const {
        RECT client{};
        GetClientRect(window_, &client);
        return place_whole(client.right - client.left, client.bottom - client.top);
    }

    // Puts the cells the raster drew last on the window, scaled: only their rectangles (a
    // blinking cursor is one cell). After a change of the window's size the whole window is
    // painted instead, the bars around the picture and all.
    void show_drawn() {
        if (window_ == nullptr) return;
        const Placement now = placement();
        if (!same_place(now, scaler_.placement)) {
            InvalidateRect(window_, nullptr, FALSE);
            UpdateWindow(window_);
            return;
        }
        for (const PixelRect& area : drawn_areas(raster_, now)) put(dc_, area);
    }

    // The scaled picture's rectangle `area` of the window, copied on one pixel for one.
    void put(HDC dc, const PixelRect& area) {
        if (area.width <= 0 || area.height <= 0) return;
        area_pixels_.resize(static_cast<size_t>(area.width) * static_cast<size_t>(area.height));
        scale_into(raster_, scaler_, area, area_pixels_.data(), area.width);
        BITMAPINFO picture{};
        picture.bmiHeader.biSize = sizeof picture.bmiHeader;
        picture.bmiHeader.biWidth = area.width;
        picture.bmiHeader.biHeight = -area.height;  // top-down
        picture.bmiHeader.biPlanes = 1;
        picture.bmiHeader.biBitCount = 32;
        picture.bmiHeader.biCompression = BI_RGB;
        StretchDIBits(dc, area.x, area.y, area.width, area.height, 0, 0, area.width, area.height, area_pixels_.data(),
                      &picture, DIB_RGB_COLORS, SRCCOPY);
    }

    // Paints the part of the window the system asks for: the bars black, the picture where it
    // meets the part.
    void paint() {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(window_, &ps);
        RECT client{};
        GetClientRect(window_, &client);
        const Placement at = placement();
        if (!same_place(at, scaler_.placement)) scaler_ = make_scaler(at);
        auto* black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
        const LONG right = at.x + at.width, bottom = at.y + at.height;
        RECT bars[4] = {{client.left, client.top, client.right, at.y},
                        {client.left, bottom, client.right, client.bottom},
                        {client.left, at.y, at.x, bottom},
                        {right, at.y, client.right, bottom}};
        for (const RECT& bar : bars)
            if (bar.right > bar.left && bar.bottom > bar.top) FillRect(dc, &bar, black);
        const LONG left = std::max<LONG>(ps.rcPaint.left, at.x), top = std::max<LONG>(ps.rcPaint.top, at.y);
        put(dc, PixelRect{left, top, std::min<LONG>(ps.rcPaint.right, right) - left,
                          std::min<LONG>(ps.rcPaint.bottom, bottom) - top});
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
        show_drawn();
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
            case pc::Kind::key: {
                const Key key = arrows_walk_ ? cursor_block_as_keypad(press.key) : press.key;
                keys_.push_back(key);
                held_keys_.push_back(key);
                return true;
            }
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

    bool arrows_walk_;
    HWND window_ = nullptr;
    HDC dc_ = nullptr;
    Speaker speaker_;
    Raster raster_;
    Scaler scaler_;                      // the picture's place in the window, as last painted
    std::vector<uint32_t> area_pixels_;  // one scaled rectangle on its way to the window
    Screen plain_;                       // the teletype's screen, until the screen is taken over
    Screen shown_;                       // the console's screen as last presented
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

std::unique_ptr<Host> make_win32_window_host(std::string& reason, bool arrows_walk) {
    // Pixels are the screen's own, also where the desktop is scaled: the picture stays sharp.
    SetProcessDPIAware();
    auto host = std::make_unique<WindowHost>(arrows_walk);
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
