// The speaker's tones: square waves queued on an SDL audio device, waited for until played.
#include "host/window/speaker.h"

#include <SDL2/SDL.h>

#include "host/pc/pc.h"

#if defined(__linux__)
#include <dlfcn.h>
#endif

namespace morvel::speaker {

namespace {

constexpr uint16_t BUFFER_SAMPLES = 512;

#if defined(__linux__)
void say_nothing(const char*, int, const char*, int, const char*, ...) {}

// ALSA's library reports a machine without a sound card on the standard error, about ten lines
// for one failed open; SDL loads it by name, so its reporter is set to silence here first. The
// library stays loaded for that.
void quiet_alsa() {
    static bool done = false;
    if (done) return;
    done = true;
    void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (alsa == nullptr) return;
    using Reporter = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetReporter = int (*)(Reporter);
    auto set = reinterpret_cast<SetReporter>(dlsym(alsa, "snd_lib_error_set_handler"));
    if (set != nullptr) set(say_nothing);
}
#else
void quiet_alsa() {}
#endif

bool open(Speaker& speaker) {
    if (speaker.device != 0) return true;
    if (speaker.missing) return false;
    quiet_alsa();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        speaker.missing = true;
        return false;
    }
    SDL_AudioSpec want{};
    want.freq = pc::SAMPLE_RATE;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = BUFFER_SAMPLES;
    speaker.device = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
    if (speaker.device == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        speaker.missing = true;
        return false;
    }
    return true;
}

}  // namespace

void play(Speaker& speaker, uint16_t hz, uint16_t ms) {
    if (ms == 0 || !open(speaker)) return;
    SDL_AudioDeviceID device = speaker.device;
    std::vector<int16_t> samples = pc::square_wave(hz, ms, pc::SAMPLE_RATE);
    Uint32 started = SDL_GetTicks();
    if (SDL_QueueAudio(device, samples.data(), static_cast<Uint32>(samples.size() * sizeof(int16_t))) != 0) return;
    SDL_PauseAudioDevice(device, 0);
    // Queued is not yet played: wait for the queue to drain, at least the tone's length, then
    // for the device's own buffer.
    Uint32 give_up = started + ms + 1000u;
    while (SDL_GetQueuedAudioSize(device) > 0 && SDL_GetTicks() < give_up) SDL_Delay(2);
    Uint32 played = SDL_GetTicks() - started;
    if (played < ms) SDL_Delay(ms - played);
    SDL_Delay(static_cast<Uint32>(1000u * BUFFER_SAMPLES / pc::SAMPLE_RATE + 1u));
    SDL_PauseAudioDevice(device, 1);
    speaker.last_played = SDL_GetTicks();
}

void rest(Speaker& speaker, uint32_t now) {
    if (speaker.device != 0 && now - speaker.last_played >= QUIET_CLOSE_MS) close(speaker);
}

void close(Speaker& speaker) {
    if (speaker.device == 0) return;
    SDL_CloseAudioDevice(speaker.device);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    speaker.device = 0;
}

}  // namespace morvel::speaker
