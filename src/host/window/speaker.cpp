// The speaker's tones: square waves queued on an SDL audio device, waited for until played.
#include "host/window/speaker.h"

#include <SDL2/SDL.h>

namespace morvel::speaker {

namespace {

constexpr uint16_t BUFFER_SAMPLES = 512;

}  // namespace

std::vector<int16_t> square_wave(uint16_t hz, uint16_t ms, int rate) {
    size_t count = static_cast<size_t>(uint64_t{ms} * static_cast<uint64_t>(rate) / 1000u);
    std::vector<int16_t> samples(count, 0);
    if (hz == 0) return samples;
    for (size_t i = 0; i < count; ++i) {
        // The half period the sample falls in: even ones high, odd ones low.
        uint64_t half = uint64_t{i} * 2u * hz / static_cast<uint64_t>(rate);
        samples[i] = half % 2 == 0 ? AMPLITUDE : static_cast<int16_t>(-AMPLITUDE);
    }
    return samples;
}

SDL_AudioDeviceID open() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return 0;
    SDL_AudioSpec want{};
    want.freq = SAMPLE_RATE;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = BUFFER_SAMPLES;
    SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
    if (device == 0) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return device;
}

void play(SDL_AudioDeviceID device, uint16_t hz, uint16_t ms) {
    if (device == 0 || ms == 0) return;
    std::vector<int16_t> samples = square_wave(hz, ms, SAMPLE_RATE);
    Uint32 started = SDL_GetTicks();
    if (SDL_QueueAudio(device, samples.data(), static_cast<Uint32>(samples.size() * sizeof(int16_t))) != 0) return;
    SDL_PauseAudioDevice(device, 0);
    // Queued is not yet played: wait for the queue to drain, at least the tone's length, then
    // for the device's own buffer.
    Uint32 give_up = started + ms + 1000u;
    while (SDL_GetQueuedAudioSize(device) > 0 && SDL_GetTicks() < give_up) SDL_Delay(2);
    Uint32 played = SDL_GetTicks() - started;
    if (played < ms) SDL_Delay(ms - played);
    SDL_Delay(static_cast<Uint32>(1000u * BUFFER_SAMPLES / SAMPLE_RATE + 1u));
    SDL_PauseAudioDevice(device, 1);
}

void close(SDL_AudioDeviceID device) {
    if (device == 0) return;
    SDL_CloseAudioDevice(device);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace morvel::speaker
