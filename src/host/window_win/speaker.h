// The PC speaker through waveOut: square waves of a frequency for a number of milliseconds.
#pragma once

#include <windows.h>
// after windows.h, whose types it uses
#include <mmsystem.h>

#include <cstdint>

namespace morvel {

class Speaker {
public:
    // Opens the system's sound device; without one every tone is silent.
    Speaker();
    ~Speaker();
    Speaker(const Speaker&) = delete;
    Speaker& operator=(const Speaker&) = delete;

    // Plays the tone and returns once it has been played.
    void play(uint16_t hz, uint16_t ms);
    void close();

private:
    HWAVEOUT device_ = nullptr;
    HANDLE done_ = nullptr;
};

}  // namespace morvel
