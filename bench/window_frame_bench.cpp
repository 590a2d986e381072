// window_frame_bench: what one frame of morvel-window costs at three window sizes (720x400,
// 1440x800, 4000x3000), on an Xvfb display of its own large enough for the largest. The window
// host draws through its Host interface: one changed cell (what the clock's second and the
// cursor's blink cost), a scrolled window (22 rows) and the whole window (a resize by one line).
// Beside it, at the same sizes, the way the window was drawn before: an SDL renderer copying the
// 720x400 picture over the whole window for every frame, with one row or 22 rows changed. Each
// figure is per frame: the wall time, the CPU time of this process (all its threads) and that of
// the X server.
#include <SDL2/SDL.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "console/console.h"
#include "host/raster/raster.h"
#include "host/window/window.h"
#include "xvfb.h"

namespace {

constexpr const char* DISPLAY_SIZE = "4096x3072x24";

struct Size {
    int width, height;
};
constexpr Size SIZES[] = {{720, 400}, {1440, 800}, {4000, 3000}};

int64_t now_ns(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// The run time of every thread of a process, in ns.
int64_t run_ns(pid_t pid) {
    int64_t total = 0;
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
        if (FILE* f = std::fopen((task.path() / "schedstat").c_str(), "r")) {
            long long ns = 0;
            if (std::fscanf(f, "%lld", &ns) == 1) total += ns;
            std::fclose(f);
        }
    }
    return total;
}

// Per frame, in ms.
struct Cost {
    double wall = 0, cpu = 0, server = 0;
};

Cost time_frames(int frames, pid_t server, const std::function<void(int)>& frame) {
    const int64_t wall = now_ns(CLOCK_MONOTONIC), cpu = now_ns(CLOCK_PROCESS_CPUTIME_ID), x = run_ns(server);
    for (int i = 0; i < frames; ++i) frame(i);
    auto per_frame = [&](int64_t ns) { return static_cast<double>(ns) / (frames * 1e6); };
    return Cost{per_frame(now_ns(CLOCK_MONOTONIC) - wall), per_frame(now_ns(CLOCK_PROCESS_CPUTIME_ID) - cpu),
                per_frame(run_ns(server) - x)};
}

// A screen of text in every colour, no cursor (its blink would draw by itself).
morvel::Screen text_screen() {
    morvel::Screen s;
    for (int row = 0; row < morvel::SCREEN_ROWS; ++row)
        for (int column = 0; column < morvel::SCREEN_COLUMNS; ++column)
            s.cells[row][column] = {static_cast<uint8_t>('!' + (row * 13 + column) % 90),
                                    static_cast<uint8_t>(1 + (row + column) % 15)};
    s.cursor_x = -1;
    for (bool& d : s.dirty) d = true;
    return s;
}

// The text window's rows 1..22 one row up, a new row at the bottom: a scroll as the console
// marks it.
void scroll(morvel::Screen& s, int step) {
    for (int row = 1; row < 22; ++row) std::memcpy(s.cells[row], s.cells[row + 1], sizeof s.cells[row]);
    for (int column = 1; column < 78; ++column)
        s.cells[22][column] = {static_cast<uint8_t>('A' + (step + column) % 26), static_cast<uint8_t>(1 + step % 15)};
    for (int row = 1; row <= 22; ++row) s.dirty[row] = true;
}

SDL_Window* host_window() {
    for (Uint32 id = 1; id < 64; ++id)
        if (SDL_Window* w = SDL_GetWindowFromID(id)) return w;
    return nullptr;
}

// Resizes the host's window and lets the host see it (it paints the whole window then).
bool resize(morvel::Host& host, SDL_Window* window, int width, int height) {
    SDL_SetWindowSize(window, width, height);
    for (int i = 0; i < 5000; ++i) {
        host.wait_for_key(1);
        int w = 0, h = 0;
        SDL_GetWindowSize(window, &w, &h);
        if (w == width && h == height) return true;
    }
    return false;
}

struct HostCosts {
    Cost cell, scroll, whole;
};

bool measure_host(const Size& size, int frames, pid_t server, HostCosts& out) {
    std::string reason;
    std::unique_ptr<morvel::Host> host = morvel::make_window_host(reason);
    SDL_Window* window = host != nullptr ? host_window() : nullptr;
    if (window == nullptr) {
        std::fprintf(stderr, "window_frame_bench: no window: %s\n", reason.c_str());
        return false;
    }
    SDL_SetWindowPosition(window, 0, 0);
    host->set_text_mode();
    if (!resize(*host, window, size.width, size.height)) {
        std::fprintf(stderr, "window_frame_bench: the window did not take %dx%d\n", size.width, size.height);
        return false;
    }
    morvel::Screen s = text_screen();
    host->present(s);
    auto clean = [&] {
        for (bool& d : s.dirty) d = false;
    };
    clean();
    out.cell = time_frames(frames, server, [&](int i) {
        s.cells[morvel::STATUS_ROW][76] = {static_cast<uint8_t>('0' + i % 10), 0x30};
        s.dirty[morvel::STATUS_ROW] = true;
        host->present(s);
        clean();
    });
    out.scroll = time_frames(frames, server, [&](int i) {
        scroll(s, i);
        host->present(s);
        clean();
    });
    bool resized = true;
    out.whole = time_frames(frames / 4 + 1, server, [&](int i) {
        resized = resized && resize(*host, window, size.width, size.height + (i % 2 == 0 ? 1 : 0));
    });
    return resized;
}

// The window as it was drawn before: a streaming texture of the picture, copied by a renderer
// over the whole window for every frame.
bool measure_renderer(const Size& size, int frames, pid_t server, Cost& row, Cost& rows, std::string& name) {
    SDL_Window* window = SDL_CreateWindow("Renderer", 0, 0, size.width, size.height, 0);
    SDL_Renderer* renderer = window != nullptr ? SDL_CreateRenderer(window, -1, 0) : nullptr;
    SDL_Texture* texture = renderer != nullptr
                               ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                                   morvel::RASTER_WIDTH, morvel::RASTER_HEIGHT)
                               : nullptr;
    if (texture == nullptr) {
        std::fprintf(stderr, "window_frame_bench: no renderer: %s\n", SDL_GetError());
        return false;
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer, &info);
    name = info.name;
    SDL_RenderSetLogicalSize(renderer, morvel::RASTER_WIDTH, morvel::RASTER_HEIGHT);
    std::vector<uint32_t> pixels(static_cast<size_t>(morvel::RASTER_WIDTH) * morvel::RASTER_HEIGHT, 0x55AA55);
    auto frame = [&](int first, int count) {
        SDL_Rect rect{0, first * morvel::CELL_HEIGHT, morvel::RASTER_WIDTH, count * morvel::CELL_HEIGHT};
        SDL_UpdateTexture(texture, &rect, pixels.data(), morvel::RASTER_WIDTH * 4);
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        SDL_RenderCopy(renderer, texture, nullptr, nullptr);
        SDL_RenderPresent(renderer);
    };
    frame(0, morvel::SCREEN_ROWS);
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
    }
    row = time_frames(frames, server, [&](int) { frame(morvel::STATUS_ROW, 1); });
    rows = time_frames(frames, server, [&](int) { frame(1, 22); });
    SDL_DestroyTexture(texture);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    int frames = 200;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--brief") == 0) {
            frames = 8;
        } else if (std::strcmp(argv[i], "--frames") == 0 && i + 1 < argc) {
            frames = std::max(1, std::atoi(argv[++i]));
        } else {
            std::fputs("usage: window_frame_bench [--brief | --frames N]\n", stderr);
            return 2;
        }
    }
    std::string error;
    const pid_t server = morvel::bench::start_xvfb(DISPLAY_SIZE, error);
    if (!error.empty()) {
        std::fprintf(stderr, "window_frame_bench: %s\n", error.c_str());
        morvel::bench::stop_xvfb(server);
        return 1;
    }
    setenv("SDL_VIDEODRIVER", "x11", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    SDL_version version;
    SDL_GetVersion(&version);
    std::printf("One frame of the window (Xvfb %s, SDL %d.%d.%d), %d frames of each, per frame in ms:\n", DISPLAY_SIZE,
                version.major, version.minor, version.patch, frames);
    std::printf("wall time / CPU time of the program (all its threads) / CPU time of the X server\n");
    bool ok = true;
    for (const Size& size : SIZES) {
        HostCosts host;
        Cost row, rows;
        std::string name;
        ok = measure_host(size, frames, server, host) && measure_renderer(size, frames, server, row, rows, name);
        if (!ok) break;
        auto show = [](const char* what, const Cost& c) {
            std::printf("  %-44s %8.3f %8.3f %8.3f\n", what, c.wall, c.cpu, c.server);
        };
        std::printf("%dx%d\n", size.width, size.height);
        show("window surface: one cell (clock, cursor)", host.cell);
        show("window surface: a scroll (22 rows)", host.scroll);
        show("window surface: the whole window (a resize)", host.whole);
        show(("renderer " + name + ": one row").c_str(), row);
        show(("renderer " + name + ": a scroll (22 rows)").c_str(), rows);
    }
    morvel::bench::stop_xvfb(server);
    return ok ? 0 : 1;
}
