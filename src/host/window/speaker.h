// The PC speaker through SDL audio: a square wave of a frequency for a number of milliseconds.
// The sound device is opened for the first tone and closed again once the speaker has been
// quiet a while, so that a game at rest keeps no sound stream running.
#pragma once

#include <SDL2/SDL_audio.h>

#include <cstdint>
#include <vector>

namespace morvel::speaker {

// How long the device stays open after a tone, for the next one of a beep or a menu.
constexpr uint32_t QUIET_CLOSE_MS = 3000;

struct Speaker {
    SDL_AudioDeviceID device = 0;  // 0 while closed
    bool missing = false;          // no device could be opened: silent from then on
    uint32_t last_played = 0;      // SDL ticks at the end of the last tone
};

// Plays the tone and returns once it has been played; silent when there is no sound device,
// with nothing printed.
void play(Speaker& speaker, uint16_t hz, uint16_t ms);
// Closes the device once it has been quiet for QUIET_CLOSE_MS at `now` (SDL ticks).
void rest(Speaker& speaker, uint32_t now);
void close(Speaker& speaker);

}  // namespace morvel::speaker
