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
#include "platform/printer/text_job.h"

namespace zeph {

// The printer on the first parallel port. Nothing is opened until the first byte of a job, so a
// program that opens the device at start and never prints leaves no trace.
class Printer final : public PrinterPort {
  public:
    // Where the jobs go, from ZEPH_LPT1: a file path (appended to) or "|COMMAND" (each job piped
    // to COMMAND run by /bin/sh) get a DOS printer's bytes, unchanged, control characters
    // included; after "utf8:" either gets the job as text (TextJob, written with glyph). Unset:
    // each job as text to the system's spooler, lp, when it is on PATH; else a job fails at its
    // first byte, and nothing is written anywhere.
    Printer(std::optional<std::string> setting, GlyphWriter glyph);
    ~Printer();
    Printer(const Printer&) = delete;
    Printer& operator=(const Printer&) = delete;

    // A failed job is dropped; the next write starts a new one.
    bool write(const void* data, std::size_t size) override;
    // Closes the file, or waits for the command or the spooler to end; true when no job was
    // open, or when the user stopped the wait.
    bool end_job() override;
    const std::string& error() const override { return error_; }
    // What the wait hook does with the key that stops a job: while the job is written it is
    // left for the program's loop to see next, as between lines; at the job's end that loop is
    // past, and the key is the printer's.
    enum class StopKey { leave, take };
    using WaitHook = std::function<bool(std::uint64_t waited_us, StopKey key)>;
    // Called again and again while a write waits for the command to read on, or end_job waits
    // for it to end, with how long the last look's wait took: the program may stand still
    // there for long, so the clock is moved on, the screen kept shown and the keys looked at.
    // True when the user stopped the printing: the job is then dropped where it stands (what
    // the command has stays with it, it gets the end of its input and is not waited for), and
    // the writes up to end_job succeed without going anywhere.
    void set_wait_hook(WaitHook hook) { wait_hook_ = std::move(hook); }

  private:
    bool start_job();
    // end_job with a job open.
    bool hand_over();
    // Asks the wait hook whether the user stops the job.
    bool stopped(std::uint64_t waited_us);
    bool spawn(const char* const argv[], bool search_path);
    // Bytes as they go to the destination.
    bool send(const char* data, std::size_t size);
    // Waits for the job's process to end; false when the user stopped the wait.
    bool wait_for_process(int& status);
    // Closes the job's input and waits for the process: an empty string when it went well,
    // else the reason; nothing when the user stopped the wait (the job is then dropped).
    std::optional<std::string> finish_process();
    void fail(std::string reason);
    void drop_job();
    // Collects the dropped jobs' commands that have ended since.
    void collect_dropped();

    struct Destination {
        enum class Kind { spooler, file, command } kind = Kind::spooler;
        std::string target;  // the file path or the command
        bool text = true;    // the jobs as text, not a DOS printer's bytes
    };
    static Destination destination(const std::optional<std::string>& setting);

    Destination destination_;
    TextJob text_;
    std::string error_;
    int fd_ = -1;                       // the job's file or the command's input
    pid_t pid_ = -1;                    // the command or spooler of the job
    std::FILE* stderr_file_ = nullptr;  // what the process says, for the reason of a failure
    std::string what_;                  // "lp" or "print command", for the messages
    WaitHook wait_hook_;
    bool ending_ = false;              // in end_job: a key that stops the wait is taken
    bool dropped_ = false;             // the job was stopped while it waited; ends at end_job
    std::vector<pid_t> left_running_;  // dropped jobs' commands, finishing on their own
};

}  // namespace zeph
