#pragma once
#include <cstddef>
#include <cstdint>

namespace zeph {

// Where the mixed sound goes: 16-bit mono samples at AudioOutput::sample_rate.
class AudioSink {
  public:
    virtual ~AudioSink() = default;
    virtual void play(const std::int16_t* samples, std::size_t count) = 0;
    // A device that plays in real time, rather than a file that takes the program's own time.
    virtual bool real_time() const = 0;
    // Ends the output: a file is closed and takes no more samples. The system's reason (errno)
    // for its first write, flush or close that failed, or 0.
    virtual int close() { return 0; }
};

}  // namespace zeph
