// The PC speaker through SDL audio: a square wave of a frequency for a number of milliseconds.
#pragma once

#include <SDL2/SDL_audio.h>

#include <cstdint>
#include <vector>

namespace morvel::speaker {

constexpr int SAMPLE_RATE = 44100;
constexpr int16_t AMPLITUDE = 6000;

// The samples (16-bit, one channel) of a square wave of `hz` lasting `ms` at `rate` samples a
// second; 0 Hz is silence.
std::vector<int16_t> square_wave(uint16_t hz, uint16_t ms, int rate);

// The device, or 0 when there is none (SDL's audio is started here).
SDL_AudioDeviceID open();
// Plays the tone and returns once it has been played; nothing on device 0.
void play(SDL_AudioDeviceID device, uint16_t hz, uint16_t ms);
void close(SDL_AudioDeviceID device);

}  // namespace morvel::speaker
