// The window host on SDL's dummy video driver: SDL key and text events in, the console's
// Keys out, each once; the system's repeats dropped for the PC's own; the quit event; the
// cursor block walking with --arrows-walk; the picture scaled into the window's surface with
// black bars; the speaker's device opened for tones and closed at rest.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "console/console.h"
#include "host/raster/raster.h"
#include "host/window/speaker.h"
#include "host/window/window.h"

namespace morvel {
namespace {

class WindowHostTest : public ::testing::Test {
protected:
    void SetUp() override { open({}); }

    void open(const WindowOptions& options) {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
        host_.reset();
        std::string reason;
        host_ = make_window_host(reason, options);
        if (host_ == nullptr) GTEST_SKIP() << "SKIP: SDL's dummy video driver is not there: " << reason;
    }

    static SDL_Window* window() {
        for (Uint32 id = 1; id < 64; ++id)
            if (SDL_Window* w = SDL_GetWindowFromID(id)) return w;
        return nullptr;
    }

    static void key(SDL_Scancode scancode, uint16_t modifiers, bool down, bool repeat = false) {
        SDL_Event event{};
        event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        event.key.repeat = repeat ? 1 : 0;
        event.key.keysym.scancode = scancode;
        event.key.keysym.mod = modifiers;
        SDL_PushEvent(&event);
    }

    static void text(const char* utf8) {
        SDL_Event event{};
        event.type = SDL_TEXTINPUT;
        std::snprintf(event.text.text, sizeof event.text.text, "%s", utf8);
        SDL_PushEvent(&event);
    }

    // Every key waiting now, in hex.
    std::vector<std::string> keys() {
        std::vector<std::string> out;
        while (host_->key_waiting()) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "%04X", host_->read_key());
            out.emplace_back(hex);
        }
        return out;
    }

    std::unique_ptr<Host> host_;
};

TEST_F(WindowHostTest, EachPressIsOneKeyWhetherOrNotItAlsoTypesText) {
    key(SDL_SCANCODE_KP_8, KMOD_NUM, true);  // Num Lock on: the digit, and SDL's text "8" too
    text("8");
    key(SDL_SCANCODE_KP_8, KMOD_NUM, false);
    key(SDL_SCANCODE_KP_8, KMOD_NONE, true);  // Num Lock off: no text
    key(SDL_SCANCODE_KP_8, KMOD_NONE, false);
    key(SDL_SCANCODE_T, KMOD_LSHIFT, true);  // a letter comes as text
    text("T");
    key(SDL_SCANCODE_T, KMOD_LSHIFT, false);
    key(SDL_SCANCODE_KP_MULTIPLY, KMOD_NONE, true);
    text("*");
    key(SDL_SCANCODE_KP_MULTIPLY, KMOD_NONE, false);
    key(SDL_SCANCODE_8, KMOD_LSHIFT, true);  // the main keyboard's star
    text("*");
    key(SDL_SCANCODE_8, KMOD_LSHIFT, false);
    key(SDL_SCANCODE_5, KMOD_LALT, true);
    text("5");
    key(SDL_SCANCODE_5, KMOD_LALT, false);
    key(SDL_SCANCODE_UP, KMOD_NONE, true);
    key(SDL_SCANCODE_UP, KMOD_NONE, false);
    text("\xC3\xA9");  // é from an input method, with no key press of its own
    EXPECT_EQ(keys(), (std::vector<std::string>{"4838", "4800", "1454", "372A", "092A", "7C00", "48E0", "0082"}));
    EXPECT_FALSE(host_->quit_requested());
}

TEST_F(WindowHostTest, HeldKeyRepeatsAsThePcNotAsTheSystem) {
    key(SDL_SCANCODE_A, KMOD_NONE, true);
    text("a");
    key(SDL_SCANCODE_A, KMOD_NONE, true, true);  // the system's repeat, with its text: dropped
    text("a");
    EXPECT_EQ(keys(), std::vector<std::string>{"1E61"});
    // Held: nothing more before the PC's delay of 500 ms, then a repeat every 92 ms: by one
    // second of holding, 6 of them (counted, so that a slow machine only delays them).
    Uint32 pressed = SDL_GetTicks();
    EXPECT_FALSE(host_->wait_for_key(350));
    std::vector<std::string> got;
    while (SDL_GetTicks() - pressed < 1000) {
        host_->wait_for_key(static_cast<int>(1000 - (SDL_GetTicks() - pressed)));
        for (const std::string& k : keys()) got.push_back(k);
    }
    EXPECT_GE(got.size(), 5u);
    EXPECT_LE(got.size(), 7u);
    for (const std::string& k : got) EXPECT_EQ(k, "1E61");
    key(SDL_SCANCODE_A, KMOD_NONE, false);
    keys();
    EXPECT_FALSE(host_->wait_for_key(300)) << "released: no more repeats";
    EXPECT_TRUE(keys().empty());
}

TEST_F(WindowHostTest, ArrowsWalkOnlyWhenAskedTo) {
    const SDL_Scancode block[] = {SDL_SCANCODE_UP,     SDL_SCANCODE_DOWN,  SDL_SCANCODE_LEFT,   SDL_SCANCODE_RIGHT,
                                  SDL_SCANCODE_HOME,   SDL_SCANCODE_END,   SDL_SCANCODE_PAGEUP, SDL_SCANCODE_PAGEDOWN,
                                  SDL_SCANCODE_INSERT, SDL_SCANCODE_DELETE};
    auto press_all = [&] {
        for (SDL_Scancode scancode : block) {
            key(scancode, KMOD_NONE, true);
            key(scancode, KMOD_NONE, false);
        }
        return keys();
    };
    EXPECT_EQ(press_all(), (std::vector<std::string>{"48E0", "50E0", "4BE0", "4DE0", "47E0", "4FE0", "49E0", "51E0",
                                                     "52E0", "53E0"}))
        << "the PC's cursor block, which the game ignores";
    open(WindowOptions{true});
    EXPECT_EQ(press_all(), (std::vector<std::string>{"4800", "5000", "4B00", "4D00", "4700", "4F00", "4900", "5100",
                                                     "5200", "53E0"}))
        << "keypad 8 2 4 6 7 1 9 3 0; Del stays the cursor block's";
    key(SDL_SCANCODE_KP_8, KMOD_NONE, true);  // the keypad itself as ever
    key(SDL_SCANCODE_KP_8, KMOD_NONE, false);
    EXPECT_EQ(keys(), std::vector<std::string>{"4800"});
}

TEST(WindowOptions, ArrowsWalkFromTheCommandLine) {
    char program[] = "morvel-window", bundled[] = "--bundled", arrows[] = "--arrows-walk";
    char* plain[] = {program, bundled, nullptr};
    char* walking[] = {program, arrows, bundled, nullptr};
    EXPECT_FALSE(read_window_options(2, plain).arrows_walk);
    EXPECT_TRUE(read_window_options(3, walking).arrows_walk);
}

// The window's surface after a present: black bars, and the picture scaled by the largest whole
// factor that fits; a changed cell then drawn alone.
TEST_F(WindowHostTest, PaintsThePictureScaledWithBlackBars) {
    SDL_Window* w = window();
    ASSERT_NE(w, nullptr);
    SDL_SetWindowSize(w, 1500, 850);
    host_->set_text_mode();
    Screen s;
    for (int row = 0; row < SCREEN_ROWS; ++row)
        for (int column = 0; column < SCREEN_COLUMNS; ++column)
            s.cells[row][column] = {static_cast<uint8_t>('a' + (row * 7 + column) % 26),
                                    static_cast<uint8_t>(0x10 + column % 15)};
    s.cursor_x = -1;  // no cursor: its blink depends on the time
    for (bool& d : s.dirty) d = true;
    host_->present(s);
    keys();  // the size change handled
    host_->present(s);

    auto expect_picture = [&](const Screen& screen) {
        Raster reference;
        raster_redraw(reference, screen, 0);
        SDL_Surface* surface = SDL_GetWindowSurface(w);
        ASSERT_NE(surface, nullptr);
        ASSERT_EQ(surface->w, 1500);
        ASSERT_EQ(surface->h, 850);
        int wrong = 0;
        for (int y = 0; y < 850; ++y) {
            for (int x = 0; x < 1500; ++x) {
                uint32_t got = static_cast<const uint32_t*>(surface->pixels)[y * (surface->pitch / 4) + x] & 0xFFFFFF;
                bool in = x >= 30 && x < 1470 && y >= 25 && y < 825;
                uint32_t want =
                    in ? reference.pixels[static_cast<size_t>((y - 25) / 2) * RASTER_WIDTH + (x - 30) / 2] : 0;
                wrong += got != want;
            }
        }
        EXPECT_EQ(wrong, 0);
    };
    expect_picture(s);
    for (bool& d : s.dirty) d = false;
    s.cells[12][40] = {0xDB, 0x0E};
    s.dirty[12] = true;
    host_->present(s);
    expect_picture(s);
}

TEST_F(WindowHostTest, QuitEventIsAHangUp) {
    SDL_Event event{};
    event.type = SDL_QUIT;
    SDL_PushEvent(&event);
    EXPECT_FALSE(host_->wait_for_key(1000));
    EXPECT_TRUE(host_->quit_requested());
}

}  // namespace
}  // namespace morvel

namespace morvel {
namespace {

// The device is opened for the first tone and closed once the speaker has been quiet a while;
// where none can be opened, tones are silent and the opening is not tried again.
TEST(WindowSpeaker, OpensForAToneAndClosesAtRest) {
    setenv("SDL_AUDIODRIVER", "disk", 1);
    std::string file = ::testing::TempDir() + "window_speaker.raw";
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0);
    speaker::Speaker sp;
    EXPECT_EQ(sp.device, 0u) << "nothing open before a tone";
    speaker::play(sp, 200, 30);
    ASSERT_NE(sp.device, 0u);
    speaker::rest(sp, sp.last_played + speaker::QUIET_CLOSE_MS - 1);
    EXPECT_NE(sp.device, 0u) << "kept for the next note";
    speaker::play(sp, 400, 20);
    speaker::rest(sp, sp.last_played + speaker::QUIET_CLOSE_MS);
    EXPECT_EQ(sp.device, 0u) << "closed at rest";
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
    speaker::play(sp, 300, 30);
    EXPECT_NE(sp.device, 0u) << "opened again for the next tone";
    speaker::close(sp);
    std::remove(file.c_str());

    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    speaker::Speaker none;
    Uint32 start = SDL_GetTicks();
    speaker::play(none, 440, 250);
    EXPECT_EQ(none.device, 0u);
    EXPECT_TRUE(none.missing);
    EXPECT_LT(SDL_GetTicks() - start, 250u) << "no device: no wait";
    speaker::play(none, 440, 250);
    EXPECT_TRUE(none.missing);
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

TEST(WindowHostTone, ReturnsOnceTheToneHasPlayed) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "disk", 1);  // plays in real time into a file
    std::string file = ::testing::TempDir() + "window_host_tone.raw";
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    std::string reason;
    std::unique_ptr<Host> host = make_window_host(reason);
    if (host == nullptr) GTEST_SKIP() << "SKIP: SDL's dummy video driver is not there: " << reason;
    Uint32 start = SDL_GetTicks();
    host->tone(440, 250);
    Uint32 took = SDL_GetTicks() - start;
    EXPECT_GE(took, 250u);
    EXPECT_LT(took, 1000u);
    host.reset();
    std::remove(file.c_str());
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
}

}  // namespace
}  // namespace morvel
