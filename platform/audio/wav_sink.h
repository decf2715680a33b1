#pragma once
#include <cstdio>
#include <memory>
#include <string>

#include "platform/audio/audio_sink.h"

namespace zeph {

// A 16-bit mono PCM WAV file. The header's sizes are brought up to date after every block, so the
// file is complete however the program ends.
class WavSink final : public AudioSink {
  public:
    // Null, with error set to the system's reason, when the file cannot be created.
    static std::unique_ptr<WavSink> create(const std::string& path, int sample_rate,
                                           std::string& error);
    ~WavSink() override;

    void play(const std::int16_t* samples, std::size_t count) override;
    bool real_time() const override { return false; }

  private:
    explicit WavSink(std::FILE* file) : file_(file) {}
    void write_sizes();

    std::FILE* file_;
    std::uint32_t data_bytes_ = 0;
};

}  // namespace zeph
