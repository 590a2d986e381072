// The web host. While the game waits it sleeps in the browser's event loop (Asyncify) until a key
// comes, blinking text must change, or the wait is over; the page (site/page.js) does the drawing,
// the cursor, the sound and the files through the Module.morvel* functions it sets up.
#include <emscripten.h>

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "console/console.h"
#include "host/raster/raster.h"
#include "host/web/browser_keys.h"
#include "host/web/web.h"

namespace {

std::deque<morvel::Key> key_queue;

// Milliseconds since midnight in the browser's time zone.
EM_JS(double, web_ms_since_midnight, (), {
    const now = new Date();
    return ((now.getHours() * 60 + now.getMinutes()) * 60 + now.getSeconds()) * 1000 + now.getMilliseconds();
});

// A steady clock in milliseconds, for the blink phases.
EM_JS(double, web_steady_ms, (), { return performance.now(); });

// Sleeps until a key arrives (the page calls Module.morvelWake) or ms pass.
// The body is JavaScript, which the formatter would break.
// clang-format off
EM_ASYNC_JS(void, web_sleep, (int ms), {
    await new Promise(resolve => {
        const done = () => {
            clearTimeout(timer);
            Module.morvelWake = null;
            resolve();
        };
        const timer = setTimeout(done, ms);
        Module.morvelWake = done;
    });
});
// clang-format on

// Writes the play directory through to IndexedDB when a file in it was replaced (a save);
// 1 when that failed.
EM_ASYNC_JS(int, web_write_through, (), { return Module.morvelWriteThrough ? await Module.morvelWriteThrough() : 0; });
EM_JS(int, web_files_changed, (), { return Module.morvelFilesChanged ? Module.morvelFilesChanged() : 0; });

EM_JS(void, web_draw_rows, (const uint8_t* rgba, int first_row, int rows), {
    if (Module.morvelDraw) Module.morvelDraw(rgba, first_row, rows);
});
EM_JS(void, web_text_row, (int row, const char* text, int cursor_row), {
    if (Module.morvelTextRow) Module.morvelTextRow(row, UTF8ToString(text), cursor_row);
});
EM_JS(void, web_cursor, (int x, int y, int rgb, int first_line, int last_line, int cycle_ms), {
    if (Module.morvelCursor) Module.morvelCursor(x, y, rgb, first_line, last_line, cycle_ms);
});
// The game starts to wait for a key, having taken keys_taken of them: where a key's update ends for
// a page that measures it (a scroll's pause sleeps the same way but is no wait for a key).
EM_JS(void, web_waiting, (int keys_taken), {
    if (Module.morvelWaiting) Module.morvelWaiting(keys_taken);
});
EM_JS(void, web_text_done, (), {
    if (Module.morvelTextDone) Module.morvelTextDone();
});
EM_JS(void, web_tone, (int hz, int ms), {
    if (Module.morvelTone) Module.morvelTone(hz, ms);
});
EM_JS(void, web_text_mode, (), {
    if (Module.morvelTextMode) Module.morvelTextMode();
});
EM_JS(void, web_plain, (const char* text), {
    if (Module.morvelPlain) Module.morvelPlain(UTF8ToString(text));
});
EM_JS(void, web_ended, (const char* message), {
    if (Module.morvelEnded) Module.morvelEnded(UTF8ToString(message));
});
EM_JS(void, web_save_failed, (), {
    if (Module.morvelSaveFailed) Module.morvelSaveFailed();
});

constexpr double TICKS_PER_MS = 18.2 / 1000.0;

std::string to_utf8(const char* text) {
    std::string out;
    for (const char* p = text; *p != '\0'; ++p) {
        char bytes[4];
        int n = morvel::cp437_to_utf8(static_cast<uint8_t>(*p), bytes);
        if (*p == '\n')
            out += '\n';
        else
            out.append(bytes, static_cast<size_t>(n));
    }
    return out;
}

class WebHost : public morvel::Host {
public:
    void write_plain(const char* text) override {
        if (text != nullptr) web_plain(to_utf8(text).c_str());
    }

    void set_text_mode() override { web_text_mode(); }

    void present(const morvel::Screen& shown) override {
        write_through();
        shown_ = &shown;
        mirror_text(shown);
        morvel::raster_update(raster_, shown, raster_ms());
        draw();
        show_cursor(shown);
    }

    bool key_waiting() override { return !key_queue.empty(); }

    morvel::Key read_key() override {
        while (key_queue.empty()) sleep_for(60 * 1000);
        write_through();
        morvel::Key key = key_queue.front();
        key_queue.pop_front();
        ++keys_taken_;
        return key;
    }

    bool wait_for_key(int timeout_ms) override {
        write_through();
        if (key_queue.empty()) sleep_for(timeout_ms);
        return !key_queue.empty();
    }

    bool quit_requested() override { return false; }

    uint32_t ticks_since_midnight() override { return static_cast<uint32_t>(web_ms_since_midnight() * TICKS_PER_MS); }

    morvel::TimeOfDay time_of_day() override {
        auto ms = static_cast<int64_t>(web_ms_since_midnight());
        auto seconds = static_cast<int>(ms / 1000);
        return morvel::TimeOfDay{seconds / 3600, seconds / 60 % 60, seconds % 60, static_cast<int>(ms % 1000)};
    }

    // One tick: the pause after a scroll (a key pressed meanwhile does not shorten it).
    void wait_tick() override {
        double now = web_ms_since_midnight();
        double next = (static_cast<double>(static_cast<int64_t>(now * TICKS_PER_MS)) + 1.0) / TICKS_PER_MS;
        while (now < next) {
            web_sleep(static_cast<int>(next - now) + 1);
            double later = web_ms_since_midnight();
            if (later < now) break;  // midnight
            now = later;
        }
    }

    void tone(uint16_t hz, uint16_t ms) override { web_tone(hz, ms); }

    [[noreturn]] void leave(const char* message) override {
        write_through();
        web_ended(to_utf8(message != nullptr ? message : "").c_str());
        // The page shows the message and offers a new game; the program sleeps from now on.
        shown_ = nullptr;
        for (;;) web_sleep(3600 * 1000);
    }

private:
    static uint32_t steady_ms() { return static_cast<uint32_t>(static_cast<int64_t>(web_steady_ms())); }

    // Sleeps until a key comes or ms pass, waking only when blinking text must change.
    void sleep_for(int ms) {
        if (key_queue.empty()) web_waiting(keys_taken_);
        double end = web_steady_ms() + ms;
        for (;;) {
            double now = web_steady_ms();
            if (!key_queue.empty() || now >= end) return;
            double left = end - now;
            bool blinking = shown_ != nullptr && any_blinking(*shown_);
            if (blinking) {
                double change = morvel::ms_until_blink_change(steady_ms()) + 1.0;
                if (change < left) left = change;
            }
            web_sleep(static_cast<int>(left) < 1 ? 1 : static_cast<int>(left));
            if (blinking) {
                morvel::raster_update(raster_, *shown_, raster_ms());
                draw();
            }
        }
    }

    static bool any_blinking(const morvel::Screen& shown) {
        for (const auto& row : shown.cells)
            for (const morvel::Cell& cell : row)
                if ((cell.attr & 0x80) != 0) return true;
        return false;
    }

    // The raster draws the text's blink phase of now, always in a phase without the cursor: the
    // page shows the cursor as a blinking mark of its own, which costs no wake-ups.
    static uint32_t raster_ms() {
        constexpr uint32_t TEXT_SHOWN_NO_CURSOR = 1000 * morvel::CURSOR_BLINK_FRAMES / morvel::FRAMES_PER_SECOND + 1;
        constexpr uint32_t TEXT_HIDDEN_NO_CURSOR =
            1000 * 3 * morvel::CURSOR_BLINK_FRAMES / morvel::FRAMES_PER_SECOND + 1;
        return morvel::text_phase_shown(steady_ms()) ? TEXT_SHOWN_NO_CURSOR : TEXT_HIDDEN_NO_CURSOR;
    }

    void show_cursor(const morvel::Screen& shown) {
        bool inside = shown.cursor_x >= 0 && shown.cursor_x < morvel::SCREEN_COLUMNS && shown.cursor_y >= 0 &&
                      shown.cursor_y < morvel::SCREEN_ROWS;
        uint32_t colour = inside ? morvel::PC_PALETTE[shown.cells[shown.cursor_y][shown.cursor_x].attr & 0x0F] : 0;
        constexpr int CYCLE_MS = 2 * morvel::CURSOR_BLINK_FRAMES * 1000 / morvel::FRAMES_PER_SECOND;
        web_cursor(inside ? shown.cursor_x : -1, shown.cursor_y, static_cast<int>(colour), morvel::CURSOR_FIRST_LINE,
                   morvel::CURSOR_LAST_LINE, CYCLE_MS);
    }

    // After a save, the play directory goes to IndexedDB before the game goes on.
    void write_through() {
        if (web_files_changed() == 0) return;
        if (web_write_through() != 0) web_save_failed();
    }

    // The rows the raster drew, as RGBA, handed to the page in runs of neighbouring rows.
    void draw() {
        int row = 0;
        while (row < morvel::SCREEN_ROWS) {
            if (!raster_.drawn_rows[row]) {
                ++row;
                continue;
            }
            int first = row;
            while (row < morvel::SCREEN_ROWS && raster_.drawn_rows[row]) ++row;
            size_t begin = static_cast<size_t>(first) * morvel::CELL_HEIGHT * morvel::RASTER_WIDTH;
            size_t end = static_cast<size_t>(row) * morvel::CELL_HEIGHT * morvel::RASTER_WIDTH;
            for (size_t i = begin; i < end; ++i) {
                uint32_t p = raster_.pixels[i];
                rgba_[i * 4] = static_cast<uint8_t>(p >> 16);
                rgba_[i * 4 + 1] = static_cast<uint8_t>(p >> 8);
                rgba_[i * 4 + 2] = static_cast<uint8_t>(p);
                rgba_[i * 4 + 3] = 0xFF;
            }
            web_draw_rows(rgba_.data() + begin * 4, first, row - first);
        }
        for (bool& drawn : raster_.drawn_rows) drawn = false;
    }

    // The changed rows as text for the page's screen-reader mirror.
    void mirror_text(const morvel::Screen& shown) {
        bool any = false;
        for (int y = 0; y < morvel::SCREEN_ROWS; ++y) {
            if (!shown.dirty[y] && mirrored_) continue;
            std::string text;
            for (const morvel::Cell& cell : shown.cells[y]) {
                char bytes[4];
                int n = morvel::cp437_to_utf8(cell.ch, bytes);
                text.append(bytes, static_cast<size_t>(n));
            }
            web_text_row(y, text.c_str(), shown.cursor_y);
            any = true;
        }
        mirrored_ = true;
        if (any) web_text_done();
    }

    morvel::Raster raster_;
    std::vector<uint8_t> rgba_ = std::vector<uint8_t>(morvel::RASTER_WIDTH * morvel::RASTER_HEIGHT * 4, 0);
    const morvel::Screen* shown_ = nullptr;
    bool mirrored_ = false;
    int keys_taken_ = 0;
};

}  // namespace

// The page's keys. A key event: the PC key it gives (0: none, the browser keeps the event).
extern "C" EMSCRIPTEN_KEEPALIVE int morvel_web_key(const char* code, const char* key, int flags) {
    morvel::web::BrowserKey pressed{code, key, (flags & 1) != 0, (flags & 2) != 0, (flags & 4) != 0, (flags & 8) != 0};
    uint16_t pc = morvel::web::pc_key(pressed);
    if (pc != 0) key_queue.push_back(pc);
    return pc;
}

// A PC key as it is (the on-screen keypad).
extern "C" EMSCRIPTEN_KEEPALIVE void morvel_web_pc_key(int key) {
    if (key > 0 && key <= 0xFFFF) key_queue.push_back(static_cast<morvel::Key>(key));
}

namespace morvel {

std::unique_ptr<Host> make_web_host() { return std::make_unique<WebHost>(); }

}  // namespace morvel
