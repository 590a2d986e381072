// The window host: an SDL window showing the raster's pixels scaled to fit, keys from SDL's
// events, the clock, tones through the speaker, and the way out (closing the window is a
// hang-up). The window is SDL's window surface, written by the program itself: only the cells
// that changed are scaled into it and only their rectangles are put on the screen, so that a
// frame costs what changed and not the window's size.
#include <SDL2/SDL.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "console/console.h"
#include "host/pc/pc.h"
#include "host/raster/raster.h"
#include "host/window/keys.h"
#include "host/window/speaker.h"
#include "host/window/window.h"

namespace morvel {

namespace {

constexpr uint8_t PLAIN_ATTR = LIGHT_GREY;

volatile std::sig_atomic_t hung_up = 0;

void on_hang_up(int) { hung_up = 1; }

Screen cleared_screen() {
    Screen s;
    for (auto& row : s.cells)
        for (Cell& cell : row) cell = Cell{0x20, PLAIN_ATTR};
    for (bool& dirty : s.dirty) dirty = true;
    return s;
}

// The largest whole factor by which the 720x400 picture fits the display; at least 1.
int fitting_factor() {
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return 1;
    int factor = std::min(usable.w / RASTER_WIDTH, usable.h / RASTER_HEIGHT);
    return std::max(factor, 1);
}

bool same_place(const Placement& a, const Placement& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

// Whether the surface's pixels are 0x00RRGGBB words, as the raster's are (no alpha, which the
// raster leaves 0).
bool raster_format(const SDL_Surface& surface) {
    const SDL_PixelFormat& f = *surface.format;
    return f.BytesPerPixel == 4 && f.Rmask == 0xFF0000 && f.Gmask == 0x00FF00 && f.Bmask == 0x0000FF && f.Amask == 0;
}

class WindowHost final : public Host {
public:
    WindowHost(SDL_Window* window, const WindowOptions& options)
        : window_(window), options_(options), plain_(cleared_screen()) {
        SDL_StartTextInput();
        show(plain_);
    }

    ~WindowHost() override { close(); }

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
            if (quit_requested()) return 0;
            wait_for_key(1000);
        }
    }

    bool wait_for_key(int timeout_ms) override {
        Uint32 deadline = SDL_GetTicks() + static_cast<Uint32>(std::max(timeout_ms, 0));
        for (;;) {
            if (!keys_.empty()) return true;
            if (quit_requested()) return false;
            Uint32 now = SDL_GetTicks();
            if (static_cast<int32_t>(deadline - now) <= 0) return false;
            // Sleep until an event, the deadline, the next blink of the cursor or the next
            // repeat of a held key, whichever is first.
            Uint32 left = std::min(deadline - now, ms_until_blink_change(now));
            if (!held_keys_.empty()) left = std::min(left, pc::ms_until_repeat(now - held_since_));
            pump(static_cast<int>(left));
        }
    }

    bool quit_requested() override {
        if (hung_up != 0) quit_ = true;
        return quit_;
    }

    uint32_t ticks_since_midnight() override { return local_ticks_since_midnight(); }

    TimeOfDay time_of_day() override { return local_time_of_day(); }

    // Waits for the timer's next tick, keeping the window answering meanwhile.
    void wait_tick() override {
        Uint32 deadline = SDL_GetTicks() + static_cast<Uint32>(milliseconds_to_next_tick());
        while (static_cast<int32_t>(deadline - SDL_GetTicks()) > 0 && !quit_requested())
            pump(static_cast<int>(deadline - SDL_GetTicks()));
    }

    void tone(uint16_t hz, uint16_t ms) override { speaker::play(speaker_, hz, ms); }

    [[noreturn]] void leave(const char* message) override {
        if (message == nullptr) message = "";
        if (!text_mode_ && message[0] != '\0' && !quit_requested()) {
            // The loader's error: it stays in the window until a key or the window's close.
            teletype_write(plain_, message, LIGHT_BLUE);
            show(plain_);
            keys_.clear();
            while (!wait_for_key(1000) && !quit_requested()) {
            }
        }
        close();
        if (message[0] != '\0') {
            // Also on the standard output, in light blue, for the terminal it was started from.
            bool colour = isatty(STDOUT_FILENO) != 0;
            std::string text = colour ? "\x1b[94m" : "";
            for (const char* p = message; *p != '\0'; ++p) {
                char bytes[4];
                if (*p == '\n' || *p == '\r')
                    text += *p;
                else
                    text.append(bytes, static_cast<size_t>(cp437_to_utf8(static_cast<uint8_t>(*p), bytes)));
            }
            text += colour ? "\x1b[0m\n" : "\n";
            std::fputs(text.c_str(), stdout);
        }
        std::fflush(stdout);
        std::exit(0);
    }

private:
    const Screen& current() const { return text_mode_ ? shown_ : plain_; }

    // Draws what changed in `screen` (then clears its marks), and puts it in the window.
    void show(Screen& cells) {
        raster_update(raster_, cells, SDL_GetTicks());
        for (bool& dirty : cells.dirty) dirty = false;
        paint();
    }

    bool full_screen() const { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0; }

    // Puts the cells the raster drew last into the window, scaled, and only their rectangles
    // on the screen. After a change of the window's size or mode the whole window instead: the
    // picture, the bars around it and all.
    void paint() {
        SDL_Surface* surface = SDL_GetWindowSurface(window_);
        if (surface == nullptr || (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0)) {
            whole_ = true;  // what the raster drew meanwhile comes with the whole window
            return;
        }
        Placement placement =
            full_screen() ? place_filling(surface->w, surface->h) : place_whole(surface->w, surface->h);
        bool whole = whole_ || surface->w != surface_width_ || surface->h != surface_height_ ||
                     !same_place(placement, scaler_.placement);
        std::vector<PixelRect> areas;
        if (whole) {
            scaler_ = make_scaler(placement);
            surface_width_ = surface->w;
            surface_height_ = surface->h;
            whole_ = false;
            SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
            areas.push_back(placement);
        } else {
            areas = drawn_areas(raster_, placement);
        }
        for (const PixelRect& area : areas) put(*surface, area);
        if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
        if (whole || exposed_) {
            SDL_UpdateWindowSurface(window_);
        } else if (!areas.empty()) {
            std::vector<SDL_Rect> rects;
            for (const PixelRect& area : areas) rects.push_back(SDL_Rect{area.x, area.y, area.width, area.height});
            SDL_UpdateWindowSurfaceRects(window_, rects.data(), static_cast<int>(rects.size()));
        }
        exposed_ = false;
    }

    // The scaled picture of one rectangle into the surface, through a buffer of the raster's
    // format where the surface has another.
    void put(SDL_Surface& surface, const PixelRect& area) {
        auto* origin = static_cast<uint8_t*>(surface.pixels) + static_cast<ptrdiff_t>(area.y) * surface.pitch +
                       static_cast<ptrdiff_t>(area.x) * surface.format->BytesPerPixel;
        if (raster_format(surface)) {
            scale_into(raster_, scaler_, area, reinterpret_cast<uint32_t*>(origin), surface.pitch / 4);
            return;
        }
        converted_.resize(static_cast<size_t>(area.width) * static_cast<size_t>(area.height));
        scale_into(raster_, scaler_, area, converted_.data(), area.width);
        SDL_ConvertPixels(area.width, area.height, SDL_PIXELFORMAT_RGB888, converted_.data(), area.width * 4,
                          surface.format->format, origin, surface.pitch);
    }

    // Waits up to `timeout_ms` for an event, then handles every event that is waiting; the
    // picture follows the blink phases.
    void pump(int timeout_ms) {
        SDL_Event event;
        bool got = timeout_ms > 0 ? SDL_WaitEventTimeout(&event, timeout_ms) != 0 : SDL_PollEvent(&event) != 0;
        while (got) {
            handle(event);
            got = SDL_PollEvent(&event) != 0;
        }
        repeat_held_key();
        raster_update(raster_, current(), SDL_GetTicks());
        paint();
        speaker::rest(speaker_, SDL_GetTicks());
    }

    void handle(const SDL_Event& event) {
        switch (event.type) {
            case SDL_QUIT: quit_ = true; break;
            case SDL_KEYDOWN: {
                typed_ = 0;
                text_joins_held_ = false;
                if (event.key.repeat != 0) {
                    // The system's repeat, and the text it brings: the PC's own repeat stands for it.
                    drop_repeat_text_ = true;
                    break;
                }
                drop_repeat_text_ = false;
                window_keys::Press press = window_keys::map_press(event.key.keysym.scancode, event.key.keysym.mod);
                if (options_.arrows_walk) press.key = cursor_block_as_keypad(press.key);
                typed_ = press.typed;
                held_scancode_ = event.key.keysym.scancode;
                held_since_ = SDL_GetTicks();
                held_repeats_ = 0;
                held_keys_.clear();
                if (press.kind == window_keys::Kind::key) {
                    keys_.push_back(press.key);
                    held_keys_.push_back(press.key);
                }
                text_joins_held_ = press.kind == window_keys::Kind::none;
                if (press.kind == window_keys::Kind::toggle_full_screen) toggle_full_screen();
                break;
            }
            case SDL_KEYUP:
                if (event.key.keysym.scancode == held_scancode_) held_keys_.clear();
                break;
            case SDL_TEXTINPUT: {
                bool given = typed_ != 0 && event.text.text[0] == typed_ && event.text.text[1] == '\0';
                bool repeat = drop_repeat_text_;
                bool joins = text_joins_held_;
                typed_ = 0;
                drop_repeat_text_ = false;
                text_joins_held_ = false;
                if (given || repeat) break;
                std::vector<Key> keys;
                window_keys::map_text(event.text.text, keys);
                keys_.insert(keys_.end(), keys.begin(), keys.end());
                if (joins) held_keys_.insert(held_keys_.end(), keys.begin(), keys.end());
                break;
            }
            case SDL_WINDOWEVENT:
                if (event.window.event == SDL_WINDOWEVENT_CLOSE) quit_ = true;
                if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) held_keys_.clear();
                if (event.window.event == SDL_WINDOWEVENT_EXPOSED) exposed_ = true;
                if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) whole_ = true;
                break;
            default: break;
        }
    }

    // The PC's typematic: the held key's keys again, as many times as are due; a repeat that
    // finds the buffer full is lost.
    void repeat_held_key() {
        if (held_keys_.empty()) return;
        uint32_t due = pc::repeats_due(SDL_GetTicks() - held_since_);
        for (; held_repeats_ < due; ++held_repeats_)
            if (keys_.size() + held_keys_.size() <= pc::KEY_BUFFER_SIZE)
                keys_.insert(keys_.end(), held_keys_.begin(), held_keys_.end());
    }

    // Full screen at the desktop's own mode, and back to the window's size; the size change it
    // brings draws the whole window.
    void toggle_full_screen() {
        SDL_SetWindowFullscreen(window_, full_screen() ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
        whole_ = true;
    }

    void close() {
        speaker::close(speaker_);
        if (window_ != nullptr) SDL_DestroyWindow(window_);
        window_ = nullptr;
        // SDL_Quit is left out on purpose: the process ends right after, and SDL_Quit would
        // unload the X and GL libraries whose own allocations then show as leaks of nobody's.
    }

    SDL_Window* window_;
    WindowOptions options_;
    speaker::Speaker speaker_;
    Raster raster_;
    Scaler scaler_;          // the picture's place in the window, as last painted
    int surface_width_ = 0;  // the window's size then
    int surface_height_ = 0;
    bool whole_ = true;                // the whole window is to be painted
    bool exposed_ = false;             // the whole window is to be put on the screen again
    std::vector<uint32_t> converted_;  // a rectangle on its way to a surface of another format
    Screen plain_;                     // the teletype's screen, until the screen is taken over
    Screen shown_;                     // the console's screen as last presented
    bool text_mode_ = false;
    bool quit_ = false;
    char typed_ = 0;                 // the text the last key press gave already
    bool drop_repeat_text_ = false;  // the text of a system repeat is coming
    bool text_joins_held_ = false;   // the next text is the held key's
    std::deque<Key> keys_;
    // The key held down (its keys, when it went down) for the typematic repeat.
    SDL_Scancode held_scancode_ = SDL_SCANCODE_UNKNOWN;
    std::vector<Key> held_keys_;
    Uint32 held_since_ = 0;
    uint32_t held_repeats_ = 0;
};

}  // namespace

WindowOptions read_window_options(int argc, char** argv) {
    WindowOptions options;
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--arrows-walk") == 0) options.arrows_walk = true;
    return options;
}

std::unique_ptr<Host> make_window_host(std::string& reason, const WindowOptions& options) {
    SDL_SetHint(SDL_HINT_APP_NAME, "Morvel");
    // A game idle at its prompt for an hour is no film: the screen saver may come.
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    // The window's own pixels, put on the screen a rectangle at a time: SDL would otherwise
    // draw the window surface through a renderer, the whole window for every change.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        reason = std::string("no window can be opened: ") + SDL_GetError();
        return nullptr;
    }
    int factor = fitting_factor();
    SDL_Window* window = SDL_CreateWindow("Morvel", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          RASTER_WIDTH * factor, RASTER_HEIGHT * factor, SDL_WINDOW_RESIZABLE);
    if (window == nullptr || SDL_GetWindowSurface(window) == nullptr) {
        reason = std::string("the window cannot be drawn: ") + SDL_GetError();
        if (window != nullptr) SDL_DestroyWindow(window);
        SDL_Quit();
        return nullptr;
    }
    SDL_SetWindowMinimumSize(window, RASTER_WIDTH / 2, RASTER_HEIGHT / 2);
    std::signal(SIGHUP, on_hang_up);
    return std::make_unique<WindowHost>(window, options);
}

}  // namespace morvel
