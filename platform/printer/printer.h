#pragma once
#include <sys/types.h>

#include <cstddef>
#include <cstdio>
#include <optional>
#include <string>

namespace zeph {

// The printer on the first parallel port. Bytes go to the destination unchanged, control
// characters included. Nothing is opened until the first byte of a job, so a program that opens
// the device at start and never prints leaves no trace.
class Printer {
  public:
    // Where the jobs go, from ZEPH_LPT1: a file path (appended to), "|COMMAND" (each job piped
    // to COMMAND run by /bin/sh), or unset: the system's spooler (lp -o raw) when lp is on PATH,
    // else LPT1.PRN in the current directory.
    explicit Printer(std::optional<std::string> setting);
    ~Printer();
    Printer(const Printer&) = delete;
    Printer& operator=(const Printer&) = delete;

    // Adds bytes to the current job, starting one when none is open. False when the job failed;
    // the job is then dropped and error() gives the reason.
    bool write(const void* data, std::size_t size);
    // Hands the current job over (closes the file, waits for the command or the spooler).
    // False with a reason in error() when that fails; true when no job was open.
    bool end_job();

    const std::string& error() const { return error_; }

  private:
    bool start_job();
    bool spawn(const char* what, const char* const argv[], bool search_path);
    // Closes the job's input and collects the process; an empty string when it went well.
    std::string finish_process();
    void fail(std::string reason);

    std::optional<std::string> setting_;
    std::string error_;
    int fd_ = -1;                       // the job's file or the command's input
    pid_t pid_ = -1;                    // the command or spooler of the job
    std::FILE* stderr_file_ = nullptr;  // what the process says, for the reason of a failure
    std::string what_;                  // "lp" or "print command", for the messages
};

}  // namespace zeph
