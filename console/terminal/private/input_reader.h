#pragma once
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/clock.h"

namespace zeph {

// Reads a terminal's input on a thread of its own, as it arrives, and notes when each read came.
// So the lone-Esc timeout runs from the byte's arrival, and a key typed while the program is busy
// (blocked on a slow print command, drawing the intro) waits here, timed, for the next look.
class InputReader {
  public:
    // Starts reading fd; clock gives the arrival times (it must be safe to read from any thread).
    InputReader(int fd, const Clock& clock);
    ~InputReader();
    InputReader(const InputReader&) = delete;
    InputReader& operator=(const InputReader&) = delete;

    // Readable while something waits to be taken.
    int wake_fd() const { return wake_[0]; }
    struct Arrival {
        std::string bytes;
        std::uint64_t at_us;
    };
    // What arrived since the last call, oldest first.
    std::vector<Arrival> take();
    // The input has ended (closed, or a read failed) and everything before it was taken.
    bool ended();
    // Reads no more, so that what is typed from now on is left for the shell. Safe to repeat.
    void stop();

  private:
    void run();

    int fd_;
    const Clock& clock_;
    int wake_[2] = {-1, -1};  // the reader tells the display that bytes came
    int quit_[2] = {-1, -1};  // the display tells the reader to stop
    std::mutex mutex_;
    std::vector<Arrival> arrived_;
    bool ended_ = false;
    std::thread thread_;
};

}  // namespace zeph
