#include "platform/audio/sdl_sink.h"

#include <SDL.h>

#include <cstdio>
#include <cstring>
#include <vector>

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
    : device_(device), cushion_(static_cast<std::size_t>(sample_rate) * latency_ms / 1000) {}

SdlSink::~SdlSink() {
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlSink::play(const std::int16_t* samples, std::size_t count) {
    const std::size_t queued = SDL_GetQueuedAudioSize(device_) / 2;
    if (queued == 0) {
        // First block, or the program left the device without sound for a while: lay the
        // cushion again before the new sound.
        const std::vector<std::int16_t> silence(cushion_);
        SDL_QueueAudio(device_, silence.data(), silence.size() * 2);
    } else if (queued + count > 4 * cushion_) {
        // The device plays slower than the program's clock runs: drop what is late.
        SDL_ClearQueuedAudio(device_);
        if (count > cushion_) {
            samples += count - cushion_;
            count = cushion_;
        }
    }
    SDL_QueueAudio(device_, samples, count * 2);
}

}  // namespace zeph
