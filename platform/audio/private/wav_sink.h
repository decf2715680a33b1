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
    int close() override;

  private:
    explicit WavSink(std::FILE* file) : file_(file) {}
    void write_sizes();
    // Keeps the first failure's reason, for close().
    void check(bool ok);

    std::FILE* file_;
    int error_ = 0;
    std::uint32_t data_bytes_ = 0;
};

}  // namespace zeph
