// The window host on SDL's dummy video driver: SDL key and text events in, the console's
// Keys out, each once; the system's repeats dropped for the PC's own; the quit event.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "host/window/window.h"

namespace morvel {
namespace {

class WindowHostTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
        std::string reason;
        host_ = make_window_host(reason);
        if (host_ == nullptr) GTEST_SKIP() << "SKIP: SDL's dummy video driver is not there: " << reason;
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
