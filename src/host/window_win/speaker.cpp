// The speaker's tones: a square wave written to the sound device, waited for until played.
#include "host/window_win/speaker.h"

#include <vector>

#include "host/pc/pc.h"

namespace morvel {

namespace {

// Plays each tone synchronously on a wave device held open from construction to close(). The
// driver signals an event, and play() sleeps on it until its block is done or the time limit
// passes. If the event or the device cannot be had, device_ stays null and play() returns at once.
constexpr DWORD GRACE_MS = 1000;  // how much longer than the tone a device may take

}  // namespace

Speaker::Speaker() {
    done_ = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    WAVEFORMATEX format{};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = 1;
    format.nSamplesPerSec = pc::SAMPLE_RATE;
    format.wBitsPerSample = 16;
    format.nBlockAlign = 2;
    format.nAvgBytesPerSec = pc::SAMPLE_RATE * 2;
    if (done_ == nullptr || waveOutOpen(&device_, WAVE_MAPPER, &format, reinterpret_cast<DWORD_PTR>(done_), 0,
                                        CALLBACK_EVENT) != MMSYSERR_NOERROR)
        device_ = nullptr;
}

Speaker::~Speaker() {
    close();
    if (done_ != nullptr) CloseHandle(done_);
}

void Speaker::play(uint16_t hz, uint16_t ms) {
    if (device_ == nullptr || ms == 0) return;
    std::vector<int16_t> samples = pc::square_wave(hz, ms, pc::SAMPLE_RATE);
    WAVEHDR header{};
    header.lpData = reinterpret_cast<LPSTR>(samples.data());
    header.dwBufferLength = static_cast<DWORD>(samples.size() * sizeof(int16_t));
    if (waveOutPrepareHeader(device_, &header, sizeof header) != MMSYSERR_NOERROR) return;
    // The event is also signalled when the device opens, so an old signal is cleared before the
    // wait.
    ResetEvent(done_);
    if (waveOutWrite(device_, &header, sizeof header) == MMSYSERR_NOERROR) {
        const ULONGLONG give_up = GetTickCount64() + ms + GRACE_MS;
        // The flag decides, not the event: a wake-up without WHDR_DONE waits again for the time
        // left.
        while ((header.dwFlags & WHDR_DONE) == 0) {
            const ULONGLONG now = GetTickCount64();
            if (now >= give_up || WaitForSingleObject(done_, static_cast<DWORD>(give_up - now)) == WAIT_TIMEOUT) {
                waveOutReset(device_);  // marks the block done
                break;
            }
        }
    }
    // The driver must be done with the block by here, since header and samples are locals that end
    // with this call.
    waveOutUnprepareHeader(device_, &header, sizeof header);
}

void Speaker::close() {
    if (device_ == nullptr) return;
    // waveOutClose fails while blocks are still queued.
    waveOutReset(device_);
    waveOutClose(device_);
    device_ = nullptr;
}

}  // namespace morvel
