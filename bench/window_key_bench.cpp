// window_key_bench: the time from a key to the frame presented for the window host, measured
// from outside as the display sees it. On an Xvfb display of its own, an X client presses keys
// into the game's window with XTest and watches the window's pixels change with XDamage: each
// time runs from sending the key's press to receiving the last damage event of the update it
// causes, for a typed letter, Backspace, a keypad walk that prints a room and Alt+5, and from a
// second of the status-row clock to its redraw. Beside them, on the same display in the same run
// and in turns with the game's keys, the floor: a minimal SDL program drawn the same way that
// presents one changed frame for each key press (and one at each clock second).
#include <SDL2/SDL.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "console/host.h"
#include "host/raster/raster.h"
#include "host/window/window.h"
#include "latency.h"
#include "shell/shell.h"
#include "xvfb.h"

// Xlib last: its macros (None, Bool, Status) would reach into the headers above.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <X11/keysym.h>

namespace {

using namespace morvel::latency;

// The display: wide enough for both windows one above the other, and too small for the game to
// take a window of twice the picture's size.
constexpr const char* DISPLAY_SIZE = "1024x800x24";
constexpr int WINDOW_WIDTH = morvel::RASTER_WIDTH;
constexpr int WINDOW_HEIGHT = morvel::RASTER_HEIGHT;
// The cursor's blink, when the game's picture changes by itself: every 8 frames at 70 Hz.
constexpr int64_t BLINK_PERIOD_NS = int64_t{morvel::CURSOR_BLINK_FRAMES} * 1000000000 / morvel::FRAMES_PER_SECOND;
// No key is pressed when the game wakes by itself within this time (its longest update is
// far shorter); the game's own wake-up times are known to a millisecond, hence the margin.
constexpr int64_t GUARD_NS = 50000000;
constexpr int64_t MARGIN_NS = 3000000;
constexpr int64_t SETTLE_US = 30000;

// ---- The programs on the display ---------------------------------------------------------

// A mark line: keys taken, when the wait ends and when the cursor's blink next changes (real
// time in ns, 0 for never), the clock's second last read, and how the window is drawn (one word).
void send_mark(int fd, const Wait& wait, int64_t wait_end, int64_t blink, const char* renderer) {
    char line[160];
    const int n =
        std::snprintf(line, sizeof line, "k%d w%lld b%lld s%lld r%s\n", wait.taken, static_cast<long long>(wait_end),
                      static_cast<long long>(blink), static_cast<long long>(wait.second), renderer);
    write_all(fd, std::string_view(line, static_cast<size_t>(n)));
}

// How a window is drawn: through a renderer (its name), or on its window surface.
std::string drawing_of(SDL_Window* window) {
    SDL_RendererInfo info{};
    SDL_Renderer* renderer = SDL_GetRenderer(window);
    if (renderer == nullptr) return "surface";
    return SDL_GetRendererInfo(renderer, &info) == 0 ? info.name : "unknown";
}

// How the game's window is drawn (the window host keeps its window to itself).
std::string game_renderer() {
    for (Uint32 id = 1; id < 16; ++id)
        if (SDL_Window* window = SDL_GetWindowFromID(id)) return drawing_of(window);
    return "none";
}

// morvel-window's program flow with the marking host around the window host; a mark each
// time the game waits for a key, through `marks`.
[[noreturn]] void run_game(const std::string& directory, int clock_after_keys, int marks) {
    if (chdir(directory.c_str()) != 0) std::_Exit(3);
    std::string reason;
    std::unique_ptr<morvel::Host> window = morvel::make_window_host(reason);
    if (window == nullptr) {
        std::fprintf(stderr, "window_key_bench: %s\n", reason.c_str());
        std::_Exit(3);
    }
    static std::string renderer;
    static MarkingHost host(*window, clock_after_keys, [marks](const Wait& wait) {
        if (renderer.empty()) renderer = game_renderer();
        const int64_t now = now_ns(CLOCK_REALTIME);
        const int64_t blink = now + int64_t{morvel::ms_until_blink_change(SDL_GetTicks())} * 1000000;
        send_mark(marks, wait, now + int64_t{wait.timeout_ms} * 1000000, blink, renderer.c_str());
    });
    morvel::install_host(&host);
    morvel::run_program();
}

// The floor: a window of the game's size drawn as the window host draws (its window surface,
// only the changed rectangle put on the screen), one row of cells changed and one frame
// presented for each key press. 'T' then presents a frame at the start of each clock second
// until the next key. A mark after each frame.
[[noreturn]] void run_floor(int marks) {
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "window_key_bench: the floor has no window: %s\n", SDL_GetError());
        std::_Exit(3);
    }
    SDL_Window* window = SDL_CreateWindow("Floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, WINDOW_WIDTH,
                                          WINDOW_HEIGHT, SDL_WINDOW_RESIZABLE);
    if (window == nullptr || SDL_GetWindowSurface(window) == nullptr) {
        std::fprintf(stderr, "window_key_bench: the floor cannot draw: %s\n", SDL_GetError());
        std::_Exit(3);
    }
    SDL_StartTextInput();
    const std::string name = drawing_of(window);
    int frames = 0;
    auto frame = [&] {
        SDL_Surface* surface = SDL_GetWindowSurface(window);
        if (surface == nullptr) return;
        SDL_Rect rect{0, 0, surface->w, morvel::CELL_HEIGHT};
        const Uint8 grey = ++frames % 2 == 0 ? 0x00 : 0xAA;
        SDL_FillRect(surface, &rect, SDL_MapRGB(surface->format, grey, grey, grey));
        SDL_UpdateWindowSurfaceRects(window, &rect, 1);
    };
    Wait wait;
    frame();
    send_mark(marks, wait, 0, 0, name.c_str());
    for (;;) {
        SDL_Event event;
        if (SDL_WaitEvent(&event) == 0) continue;
        if (event.type == SDL_QUIT) std::_Exit(0);
        if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_EXPOSED)
            SDL_UpdateWindowSurface(window);
        if (event.type != SDL_KEYDOWN || event.key.repeat != 0) continue;
        if (event.key.keysym.scancode == SDL_SCANCODE_T) {
            const int64_t period = CLOCK_PERIOD_US * 1000;
            for (bool ended = false; !ended;) {
                const int64_t next = now_ns(CLOCK_REALTIME) / period * period + period;
                timespec at{static_cast<time_t>(next / 1000000000), static_cast<long>(next % 1000000000)};
                while (clock_nanosleep(CLOCK_REALTIME, TIMER_ABSTIME, &at, nullptr) == EINTR) {
                }
                frame();
                wait.second = next / period;
                send_mark(marks, wait, 0, 0, name.c_str());
                while (SDL_PollEvent(&event) != 0)
                    ended = ended || (event.type == SDL_KEYDOWN && event.key.repeat == 0);
            }
        } else {
            frame();
        }
        ++wait.taken;
        send_mark(marks, wait, 0, 0, name.c_str());
    }
}

// ---- The measuring side -------------------------------------------------------------------

// A damage event of a window, when it was read.
struct Frame {
    int64_t mono = 0;
    int64_t real = 0;
    bool last_of_report = true;  // the last rectangle of one drawing's damage
};

// A mark as read, with the window's frames read by then (after a round trip of our own).
struct Mark {
    Wait wait;
    int64_t wait_end = 0;
    int64_t blink = 0;
    std::string renderer;
    size_t frames = 0;
};

struct Program {
    explicit Program(const char* program) : name(program) {}
    const char* name;
    pid_t pid = -1;
    int marks = -1;
    Window window = 0;
    std::vector<Frame> frames;
    std::vector<Mark> seen;
    std::string partial;
    std::string log;  // its standard output and error
    bool gone = false;
    bool stopped = false;
    int synced_frames = 0;       // damage events that only the round trip after a mark brought
    int late_frames = 0;         // frames that came after a key's mark, the program's own wake-ups aside
    int overlapped = 0;          // keys during which the program woke by itself
    int early = 0;               // clock wake-ups before their second began
    int beside_blink = 0;        // clock seconds left out, a blink of the cursor beside them
    size_t answered_frames = 0;  // the frames read by the last key's mark, and when it came
    int64_t answered_at = 0;
};

struct Bench {
    Display* display = nullptr;
    int damage_event = 0;
    Program game{"the game"};
    Program floor{"the floor"};
    std::string failure;
};

bool fail(Bench& b, const std::string& why) {
    if (b.failure.empty()) b.failure = why;
    return false;
}

// Takes the events Xlib has read (reading what the connection holds first when `read`).
void take_events(Bench& b, bool read) {
    if (XEventsQueued(b.display, read ? QueuedAfterReading : QueuedAlready) == 0) return;
    const int64_t mono = now_ns(CLOCK_MONOTONIC);
    const int64_t real = now_ns(CLOCK_REALTIME);
    while (XEventsQueued(b.display, QueuedAlready) > 0) {
        XEvent event;
        XNextEvent(b.display, &event);
        if (event.type != b.damage_event + XDamageNotify) continue;
        const auto& damage = reinterpret_cast<const XDamageNotifyEvent&>(event);
        Program* p = damage.drawable == b.game.window    ? &b.game
                     : damage.drawable == b.floor.window ? &b.floor
                                                         : nullptr;
        if (p != nullptr) p->frames.push_back({mono, real, damage.more == False});
    }
}

// Reads a program's marks; after each, a round trip to the display, so that the damage of every
// frame the program presented before it has been read.
void take_marks(Bench& b, Program& p) {
    char buffer[4096];
    const ssize_t n = read(p.marks, buffer, sizeof buffer);
    if (n <= 0) {
        if (n == 0 || errno != EINTR) p.gone = true;
        return;
    }
    p.partial.append(buffer, static_cast<size_t>(n));
    for (size_t end; (end = p.partial.find('\n')) != std::string::npos; p.partial.erase(0, end + 1)) {
        Mark mark;
        long long wait_end = 0, blink = 0, second = 0;
        char renderer[64] = {};
        if (std::sscanf(p.partial.c_str(), "k%d w%lld b%lld s%lld r%63s", &mark.wait.taken, &wait_end, &blink, &second,
                        renderer) != 5)
            continue;
        mark.wait_end = wait_end;
        mark.blink = blink;
        mark.wait.second = second;
        mark.renderer = renderer;
        const size_t before_sync = p.frames.size();
        if (b.display != nullptr) {
            XSync(b.display, False);
            take_events(b, false);
        }
        p.synced_frames += static_cast<int>(p.frames.size() - before_sync);
        mark.frames = p.frames.size();
        p.seen.push_back(mark);
    }
}

// Waits up to timeout_ms for damage or marks and takes them; false when nothing came.
bool pump(Bench& b, int timeout_ms) {
    if (b.display != nullptr && XEventsQueued(b.display, QueuedAlready) > 0) {
        take_events(b, false);
        timeout_ms = 0;
    }
    pollfd fds[3] = {{b.display != nullptr ? ConnectionNumber(b.display) : -1, POLLIN, 0},
                     {b.game.gone ? -1 : b.game.marks, POLLIN, 0},
                     {b.floor.gone ? -1 : b.floor.marks, POLLIN, 0}};
    const int n = poll(fds, 3, timeout_ms);
    if (n <= 0) return false;
    if (fds[0].revents != 0) take_events(b, true);
    if (fds[1].revents != 0) take_marks(b, b.game);
    if (fds[2].revents != 0) take_marks(b, b.floor);
    return true;
}

// Takes what comes for `us` microseconds.
void pump_for(Bench& b, int64_t us) {
    const int64_t until = now_ns(CLOCK_MONOTONIC) + us * 1000;
    for (int64_t left; (left = until - now_ns(CLOCK_MONOTONIC)) > 0;)
        pump(b, static_cast<int>((left + 999999) / 1000000));
    pump(b, 0);
}

// Waits for the mark of a program that has taken `taken` keys, from mark `from` on; its index.
int wait_for_mark(Bench& b, Program& p, size_t from, int taken) {
    for (;;) {
        for (size_t i = from; i < p.seen.size(); ++i)
            if (p.seen[i].wait.taken == taken) return static_cast<int>(i);
        if (p.gone) return fail(b, std::string(p.name) + " ended"), -1;
        if (!pump(b, ANSWER_TIMEOUT_MS))
            return fail(b, std::string(p.name) + " did not answer its key " + std::to_string(taken) +
                               " (its last mark: " +
                               (p.seen.empty() ? std::string("none") : std::to_string(p.seen.back().wait.taken)) + ")"),
                   -1;
    }
}

// The next time from `from` on (real time) that the program wakes by itself, as a mark says:
// the cursor's blink or the end of its wait; 0 when never.
int64_t next_wake(const Mark& m, int64_t from) {
    int64_t next = m.wait_end >= from ? m.wait_end : 0;
    if (m.blink > 0) {
        int64_t blink = m.blink;
        if (blink < from) blink += (from - blink + BLINK_PERIOD_NS - 1) / BLINK_PERIOD_NS * BLINK_PERIOD_NS;
        if (next == 0 || blink < next) next = blink;
    }
    return next;
}

int64_t next_wake(const Program& p, int64_t from) { return p.seen.empty() ? 0 : next_wake(p.seen.back(), from); }

// Lets the program's own wake-ups pass until none is due soon: a key then meets it asleep and
// its update is the key's alone. Frames that came since `since` before any wake-up count as late.
void keep_clear(Bench& b, Program& p, size_t since, int64_t answered) {
    pump(b, 0);
    const int64_t now = now_ns(CLOCK_REALTIME);
    const int64_t wake = next_wake(p, answered - MARGIN_NS);
    if (answered > 0 && (wake == 0 || wake > now + MARGIN_NS))
        for (size_t i = since; i < p.frames.size(); ++i) p.late_frames += p.frames[i].last_of_report ? 1 : 0;
    for (;;) {
        const int64_t at = now_ns(CLOCK_REALTIME);
        const int64_t next = next_wake(p, at - MARGIN_NS);
        if (next == 0 || next > at + GUARD_NS) return;
        pump_for(b, (next + MARGIN_NS - at) / 1000);
    }
}

struct Stroke {
    KeyCode held = 0;  // a modifier held down around the key, or 0
    KeyCode key = 0;
};

struct Answer {
    int64_t latency_ns = -1;
    size_t frames = 0;
};

// Presses a key into the program's window and waits for its mark of `taken` keys; the answer's
// time is that of the last damage event before it.
Answer press(Bench& b, Program& p, Stroke stroke, int taken) {
    keep_clear(b, p, std::min(p.answered_frames, p.frames.size()), p.answered_at);
    const size_t from = p.frames.size();
    const size_t marks_from = p.seen.size();
    if (stroke.held != 0) XTestFakeKeyEvent(b.display, stroke.held, True, CurrentTime);
    const int64_t sent_real = now_ns(CLOCK_REALTIME);
    const int64_t sent = now_ns(CLOCK_MONOTONIC);
    XTestFakeKeyEvent(b.display, stroke.key, True, CurrentTime);
    XFlush(b.display);
    const int at = wait_for_mark(b, p, marks_from, taken);
    XTestFakeKeyEvent(b.display, stroke.key, False, CurrentTime);
    if (stroke.held != 0) XTestFakeKeyEvent(b.display, stroke.held, False, CurrentTime);
    XFlush(b.display);
    if (at < 0) return {};
    const size_t end = p.seen[static_cast<size_t>(at)].frames;
    p.answered_frames = end;
    p.answered_at = now_ns(CLOCK_REALTIME);
    if (end == from) {
        fail(b, std::string(p.name) + " answered a key without a damage event of its window");
        return {};
    }
    const int64_t wake = next_wake(p, sent_real - MARGIN_NS);
    if (wake != 0 && wake <= p.answered_at + MARGIN_NS) ++p.overlapped;
    size_t frames = 0;
    for (size_t i = from; i < end; ++i) frames += p.frames[i].last_of_report ? 1 : 0;
    pause_us(KEY_GAP_US);
    return {p.frames[end - 1].mono - sent, frames};
}

// The updates of a running clock: for each second, from its start to the last damage event
// before the first mark that read it; `skip` seconds first, which may still be settling.
// Seconds with a blink of the cursor from just before their start to their mark are left out.
bool collect_seconds(Bench& b, Program& p, int count, int skip, Series& out) {
    size_t next = p.seen.size();
    int64_t last_second = -1;
    int seen = 0;
    while (static_cast<int>(out.ns.size()) < count) {
        if (next >= p.seen.size()) {
            if (p.gone) return fail(b, std::string(p.name) + " ended");
            if (!pump(b, ANSWER_TIMEOUT_MS)) return fail(b, std::string(p.name) + "'s clock stopped");
            continue;
        }
        const Mark& m = p.seen[next];
        const size_t from = next > 0 ? p.seen[next - 1].frames : 0;
        const Mark before = p.seen[next > 0 ? next - 1 : 0];
        ++next;
        // Woke before its second began and wrote the one before again: nothing to draw where
        // the same digits stand (the window draws only changed cells), and the mark may already
        // carry the new second, read after the clock was written. Its redraw comes later.
        if (m.wait.second == last_second || m.frames == from) {
            if (++p.early > 2 * count + 100) return fail(b, std::string(p.name) + "'s clock draws nothing");
            continue;
        }
        last_second = m.wait.second;
        if (++seen <= skip) continue;
        const int64_t start = m.wait.second * CLOCK_PERIOD_US * 1000;
        Mark blinks = before;
        blinks.wait_end = 0;
        const int64_t blink = next_wake(blinks, start - MARGIN_NS);
        const Frame& last = p.frames[m.frames - 1];
        if (blink != 0 && blink <= last.real + MARGIN_NS) {
            ++p.beside_blink;
            continue;
        }
        size_t frames = 0;
        for (size_t i = from; i < m.frames; ++i) frames += p.frames[i].last_of_report ? 1 : 0;
        out.ns.push_back(last.real - start);
        out.sizes.push_back(frames);
    }
    return true;
}

// ---- Starting and stopping ----------------------------------------------------------------

// Starts a program on the display with a pipe for its marks, and waits for its first.
bool start(Bench& b, Program& p, const std::function<void(int)>& body) {
    int fds[2];
    if (pipe(fds) != 0) return fail(b, "no pipe for the marks");
    p.pid = fork();
    if (p.pid < 0) return fail(b, "cannot start " + std::string(p.name));
    if (p.pid == 0) {
        close(fds[0]);
        for (const Program* other : {&b.game, &b.floor})
            if (other->marks >= 0) close(other->marks);
        const int log = open(p.log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(log, STDOUT_FILENO);
        dup2(log, STDERR_FILENO);
        if (log > STDERR_FILENO) close(log);
        body(fds[1]);
        std::_Exit(0);
    }
    close(fds[1]);
    p.marks = fds[0];
    return wait_for_mark(b, p, 0, 0) >= 0;
}

void stop(Program& p) {
    kill(p.pid, SIGSTOP);
    int status = 0;
    waitpid(p.pid, &status, WUNTRACED);
    p.stopped = true;
}

void resume(Program& p) {
    kill(p.pid, SIGCONT);
    p.stopped = false;
}

void end(Program& p) {
    if (p.pid <= 0) return;
    if (p.stopped) resume(p);
    kill(p.pid, SIGTERM);  // SDL's quit: the game saves its character and ends
    int status = 0;
    waitpid(p.pid, &status, 0);
    p.pid = -1;
}

// The top-level window titled `title`, waited for.
Window find_window(Display* display, const char* title) {
    for (int tries = 0; tries < 100; ++tries) {
        Window root = 0, parent = 0;
        Window* children = nullptr;
        unsigned count = 0;
        Window found = 0;
        if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) != 0) {
            for (unsigned i = 0; i < count && found == 0; ++i) {
                char* name = nullptr;
                if (XFetchName(display, children[i], &name) != 0 && name != nullptr) {
                    if (std::strcmp(name, title) == 0) found = children[i];
                    XFree(name);
                }
            }
            if (children != nullptr) XFree(children);
        }
        if (found != 0) return found;
        pause_us(50000);
    }
    return 0;
}

// Puts a program's window in its place on the display and watches its pixels.
bool watch(Bench& b, Program& p, const char* title, int y) {
    p.window = find_window(b.display, title);
    if (p.window == 0) return fail(b, std::string("no window titled ") + title);
    XMoveWindow(b.display, p.window, 0, y);
    XDamageCreate(b.display, p.window, XDamageReportRawRectangles);
    XSync(b.display, False);
    return true;
}

// Gives the program the keyboard and lets what that and its pause bring pass.
void focus(Bench& b, Program& p) {
    XSetInputFocus(b.display, p.window, RevertToParent, CurrentTime);
    XSync(b.display, False);
    pump_for(b, SETTLE_US);
    p.answered_at = 0;
}

KeyCode code(Display* display, KeySym first, KeySym second = NoSymbol) {
    KeyCode c = XKeysymToKeycode(display, first);
    if (c == 0 && second != NoSymbol) c = XKeysymToKeycode(display, second);
    return c;
}

// Keys in blocks, the game's and the floor's in turn (the other stopped meanwhile), so that both
// meet the machine as it is at that moment; then the clock's seconds, and the floor's seconds.
bool measure(Bench& b, const std::string& world, int rounds, int ticks, Series& keyed, Series& timed, GameSeries& out) {
    constexpr int BLOCK = 50;
    const int setup_keys = 12;
    const int clock_after = setup_keys + 4 * rounds + 1;
    if (!start(b, b.floor, [](int marks) { run_floor(marks); })) return false;
    stop(b.floor);
    if (!start(b, b.game, [&](int marks) { run_game(world, clock_after, marks); })) return false;

    b.display = XOpenDisplay(nullptr);
    if (b.display == nullptr) return fail(b, "cannot open the display");
    int error_base = 0, major = 0, minor = 0, xtest_event = 0;
    if (XTestQueryExtension(b.display, &xtest_event, &error_base, &major, &minor) == False)
        return fail(b, "the display has no XTest");
    if (XDamageQueryExtension(b.display, &b.damage_event, &error_base) == False)
        return fail(b, "the display has no DAMAGE");
    if (!watch(b, b.game, "Morvel", 0) || !watch(b, b.floor, "Floor", WINDOW_HEIGHT)) return false;
    if (b.game.seen.back().renderer != b.floor.seen.back().renderer)
        return fail(b, "the floor draws with " + b.floor.seen.back().renderer + ", the game with " +
                           b.game.seen.back().renderer);

    Display* d = b.display;
    const Stroke enter{0, code(d, XK_Return)}, letter{0, code(d, XK_a)}, backspace{0, code(d, XK_BackSpace)};
    const Stroke south{0, code(d, XK_KP_Down, XK_KP_2)}, north{0, code(d, XK_KP_Up, XK_KP_8)};
    const Stroke stats{code(d, XK_Alt_L), code(d, XK_5)}, one{0, code(d, XK_1)};
    const Stroke timer{0, code(d, XK_t)}, other_letter{0, code(d, XK_s)};
    for (const Stroke& s : {enter, letter, backspace, south, north, stats, one, timer, other_letter})
        if (s.key == 0) return fail(b, "the display's keyboard lacks a key the measure presses");
    // Num Lock off, so that the keypad walks.
    XkbLockModifiers(d, XkbUseCoreKbd, XkbKeysymToModifiers(d, XK_Num_Lock), 0);

    focus(b, b.game);
    int keys = 0;
    // The keys that make a character: the loader's key, a new one, its name, race and order.
    const std::vector<Stroke> setup = {enter,
                                       one,
                                       {0, code(d, XK_b)},
                                       {0, code(d, XK_e)},
                                       {0, code(d, XK_n)},
                                       {0, code(d, XK_c)},
                                       {0, code(d, XK_h)},
                                       enter,
                                       one,
                                       enter,
                                       one,
                                       enter};
    for (const Stroke& s : setup)
        if (press(b, b.game, s, ++keys).latency_ns < 0) return false;
    pump_for(b, 100000);

    auto sample = [&](Series& series, Stroke stroke) {
        const Answer a = press(b, b.game, stroke, ++keys);
        series.ns.push_back(a.latency_ns);
        series.sizes.push_back(a.frames);
        return a.latency_ns >= 0;
    };
    for (int done = 0; done < rounds;) {
        const int n = std::min(BLOCK, rounds - done);
        for (int i = done; i < done + n; ++i) {
            if (!sample(out.letter, letter) || !sample(out.backspace, backspace) ||
                !sample(out.walk, i % 2 == 0 ? south : north) || !sample(out.stats, stats))
                return false;
        }
        done += n;
        // The floor's turn: a key for each round.
        stop(b.game);
        resume(b.floor);
        focus(b, b.floor);
        for (int i = 0; i < n; ++i) {
            // Two letters in turn: SDL takes a key's release followed within 2 ms by a press of
            // the same key for the system's repeat, which the floor ignores as the game does.
            const Answer a = press(b, b.floor, i % 2 == 0 ? letter : other_letter, b.floor.seen.back().wait.taken + 1);
            if (a.latency_ns < 0) return false;
            keyed.ns.push_back(a.latency_ns);
            keyed.sizes.push_back(a.frames);
        }
        stop(b.floor);
        resume(b.game);
        focus(b, b.game);
    }
    // The clock runs from this key on.
    if (press(b, b.game, backspace, ++keys).latency_ns < 0) return false;
    if (!collect_seconds(b, b.game, ticks, 2, out.clock)) return false;
    end(b.game);

    // The floor's seconds.
    resume(b.floor);
    focus(b, b.floor);
    const int taken = b.floor.seen.back().wait.taken;
    XTestFakeKeyEvent(d, timer.key, True, CurrentTime);
    XTestFakeKeyEvent(d, timer.key, False, CurrentTime);
    XFlush(d);
    if (!collect_seconds(b, b.floor, ticks, 2, timed)) return false;
    b.floor.answered_at = 0;
    if (press(b, b.floor, letter, taken + 1).latency_ns < 0) return false;
    end(b.floor);
    // Every update is a frame at least, and a room and the status sheet are several.
    if (median_size(out.walk.sizes) <= median_size(out.letter.sizes) ||
        median_size(out.stats.sizes) <= median_size(out.letter.sizes))
        return fail(b, "the keypad walk or Alt+5 drew no more than a letter: the keys did not reach the game as meant");
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!read_options(argc, argv, options, [](int&) { return false; })) {
        std::fputs(
            "usage: window_key_bench [--brief | --keys N] WORLD_DIR\n"
            "Measures the time from a key to the frame presented by the window host, on a display of its\n"
            "own (Xvfb), beside a floor program.\n",
            stderr);
        return 2;
    }
    // The game plays a copy of the world in a directory of its own.
    const std::string play = copy_world(options.world, "window-key-bench");
    if (play.empty()) {
        std::perror("window_key_bench: mkdtemp");
        return 1;
    }
    std::error_code error;
    std::signal(SIGPIPE, SIG_IGN);
    setenv("SDL_VIDEODRIVER", "x11", 1);

    Bench b;
    b.game.log = play + ".game.log";
    b.floor.log = play + ".floor.log";
    Series keyed{"floor: a frame presented for a key", {}, {}};
    Series timed{"floor: a frame at each second", {}, {}};
    GameSeries game;
    const pid_t xvfb = morvel::bench::start_xvfb(DISPLAY_SIZE, b.failure);
    const bool ok = b.failure.empty() && measure(b, play, options.rounds, options.ticks, keyed, timed, game);
    end(b.game);
    end(b.floor);
    if (b.display != nullptr) XCloseDisplay(b.display);
    morvel::bench::stop_xvfb(xvfb);
    std::filesystem::remove_all(play, error);
    if (!ok) {
        std::fprintf(stderr, "window_key_bench: %s\n", b.failure.empty() ? "the measure failed" : b.failure.c_str());
        for (const Program* p : {&b.game, &b.floor}) {
            std::fprintf(stderr, "--- %s said:\n", p->name);
            if (FILE* f = std::fopen(p->log.c_str(), "r")) {
                for (int c; (c = std::fgetc(f)) != EOF;) std::fputc(c, stderr);
                std::fclose(f);
            }
        }
    }
    std::filesystem::remove(b.game.log, error);
    std::filesystem::remove(b.floor.log, error);
    if (!ok) return 1;

    std::printf(
        "Key to frame through an X display (Xvfb %s), the window 720x400, drawn on SDL's window %s; times in "
        "ms\n",
        DISPLAY_SIZE, b.floor.seen.back().renderer.c_str());
    print_figures(keyed, game, timed);
    std::printf(
        "drawings of each update (median; one for each rectangle put): floor %zu, letter %zu, Backspace %zu, room %zu, "
        "status sheet %zu, clock %zu\n",
        median_size(keyed.sizes), median_size(game.letter.sizes), median_size(game.backspace.sizes),
        median_size(game.walk.sizes), median_size(game.stats.sizes), median_size(game.clock.sizes));
    std::printf(
        "checks (game, floor): damage events brought by the round trip after a mark %d, %d; frames after a "
        "key's mark %d, %d;\n  keys during which the game woke by itself %d; clock wake-ups before their "
        "second %d; seconds left out beside a blink %d\n",
        b.game.synced_frames, b.floor.synced_frames, b.game.late_frames, b.floor.late_frames, b.game.overlapped,
        b.game.early, b.game.beside_blink);
    return 0;
}
