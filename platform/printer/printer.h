#pragma once
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/printer/printer_port.h"

namespace zeph {

// The printer on the first parallel port. Bytes go to the destination unchanged, control
// characters included. Nothing is opened until the first byte of a job, so a program that opens
// the device at start and never prints leaves no trace.
class Printer final : public PrinterPort {
  public:
    // Where the jobs go, from ZEPH_LPT1: a file path (appended to), "|COMMAND" (each job piped
    // to COMMAND run by /bin/sh), or unset: the system's spooler (lp -o raw) when lp is on PATH,
    // else LPT1.PRN in the current directory.
    explicit Printer(std::optional<std::string> setting);
    ~Printer();
    Printer(const Printer&) = delete;
    Printer& operator=(const Printer&) = delete;

    // A failed job is dropped; the next write starts a new one.
    bool write(const void* data, std::size_t size) override;
    // Closes the file, or waits for the command or the spooler; true when no job was open.
    bool end_job() override;
    const std::string& error() const override { return error_; }
    // Called again and again while a write waits for the command to read on, with how long
    // the last look's wait took: the program may stand still there for long, so the clock is
    // moved on, the screen kept shown and the keys looked at. True when
    // the user stopped the printing: the job is then dropped where it stands (what the command
    // has stays with it, it gets the end of its input and is not waited for), and the writes
    // up to end_job succeed without going anywhere, as the program's loop sees the key next.
    void set_wait_hook(std::function<bool(std::uint64_t waited_us)> hook) {
        wait_hook_ = std::move(hook);
    }

  private:
    bool start_job();
    bool spawn(const char* what, const char* const argv[], bool search_path);
    // Closes the job's input and collects the process; an empty string when it went well.
    std::string finish_process();
    void fail(std::string reason);
    void drop_job();
    // Collects the dropped jobs' commands that have ended since.
    void collect_dropped();

    std::optional<std::string> setting_;
    std::string error_;
    int fd_ = -1;                       // the job's file or the command's input
    pid_t pid_ = -1;                    // the command or spooler of the job
    std::FILE* stderr_file_ = nullptr;  // what the process says, for the reason of a failure
    std::string what_;                  // "lp" or "print command", for the messages
    std::function<bool(std::uint64_t waited_us)> wait_hook_;
    bool dropped_ = false;             // the job was stopped while it waited; ends at end_job
    std::vector<pid_t> left_running_;  // dropped jobs' commands, finishing on their own
};

}  // namespace zeph
