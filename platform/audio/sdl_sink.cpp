#include "platform/audio/private/sdl_sink.h"

#include <SDL.h>

#include <cstdio>
#include <cstring>

#include "platform/core/quiet_stderr.h"

namespace zeph {

std::unique_ptr<SdlSink> SdlSink::open(int sample_rate) {
    // The sound libraries under SDL report a missing device on standard error (ALSA's "cannot
    // find card"); a machine without sound is no error for the programs.
    QuietStderr quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return nullptr;
    const char* driver = SDL_GetCurrentAudioDriver();
    if (driver && std::strcmp(driver, "dummy") == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    SDL_AudioSpec want{};
    want.freq = sample_rate;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = 512;
    // SDL converts to whatever the device takes.
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
    if (device == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    SDL_PauseAudioDevice(device, 0);
    return std::unique_ptr<SdlSink>(new SdlSink(device, sample_rate));
}

SdlSink::SdlSink(std::uint32_t device, int sample_rate)
    : device_(device), cushion_(*this, sample_rate) {}

SdlSink::~SdlSink() {
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

std::size_t SdlSink::queued() const {
    return SDL_GetQueuedAudioSize(device_) / 2;
}

void SdlSink::queue(const std::int16_t* samples, std::size_t count) {
    SDL_QueueAudio(device_, samples, static_cast<std::uint32_t>(count * 2));
}

void SdlSink::clear() {
    SDL_ClearQueuedAudio(device_);
}

}  // namespace zeph
