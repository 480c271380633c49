// bell.cpp: a short square-wave beep, as the PC speaker gave, queued on the audio device.
#include "platform/sdl/bell.h"

#include <SDL.h>

#include <chrono>
#include <vector>

namespace platform::sdl {

namespace {

constexpr int RATE = 22050;
constexpr int TONE_HZ = 800;
constexpr int TONE_MS = 150;
constexpr int16_t LEVEL = 6000;   // well below full scale: a speaker beep, not an alarm
constexpr int LINGER_MS = 1000;   // the device stays open this long after the last tone

using Clock = std::chrono::steady_clock;

SDL_AudioDeviceID device = 0;
bool tried = false;   // a machine without a device is asked once
std::vector<int16_t> tone;
Clock::time_point close_at;

bool open_device()
{
    tried = true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    if (SDL_GetNumAudioDevices(0) == 0) {   // opening anyway only fills the terminal with complaints
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    SDL_AudioSpec want{};
    want.freq = RATE;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = 512;
    device = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
    if (device == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    int samples = RATE * TONE_MS / 1000, half = RATE / TONE_HZ / 2;
    tone.resize(samples);
    for (int i = 0; i < samples; ++i) tone[i] = (i / half) % 2 ? -LEVEL : LEVEL;
    SDL_PauseAudioDevice(device, 0);
    return true;
}

}  // namespace

void play_bell()
{
    if (!tried) open_device();
    if (device == 0) return;
    // Beeps that come faster than they sound do not pile up into a long drone.
    if (SDL_GetQueuedAudioSize(device) > tone.size() * sizeof(int16_t)) return;
    SDL_QueueAudio(device, tone.data(), static_cast<Uint32>(tone.size() * sizeof(int16_t)));
    close_at = Clock::now() + std::chrono::milliseconds(2 * TONE_MS + LINGER_MS);
}

int bell_pending_ms()
{
    if (device == 0) return 0;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(close_at - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) + 1 : 1;
}

void bell_tidy()
{
    if (device == 0 || Clock::now() < close_at || SDL_GetQueuedAudioSize(device) > 0) return;
    SDL_CloseAudioDevice(device);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);   // its hot-plug watch wakes ten times a second
    device = 0;
    tried = false;
}

}  // namespace platform::sdl
