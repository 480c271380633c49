// bell.cpp: a short square-wave beep, as the PC speaker gave, queued on the audio device.
#include "platform/sdl/bell.h"

#include <SDL.h>

#include <vector>

namespace platform::sdl {

namespace {

constexpr int RATE = 22050;
constexpr int TONE_HZ = 800;
constexpr int TONE_MS = 150;
constexpr int16_t LEVEL = 6000;   // well below full scale: a speaker beep, not an alarm

SDL_AudioDeviceID device = 0;
bool tried = false;
std::vector<int16_t> tone;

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
}

}  // namespace platform::sdl
