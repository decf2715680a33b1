#pragma once

namespace zeph {

// The signals that concern a terminal display. While an instance lives: SIGINT, SIGTERM and
// SIGHUP restore the terminal and end the process by the same signal; a crash (SIGSEGV,
// SIGABRT, SIGBUS, SIGFPE) restores it and passes the signal on; SIGTSTP restores it before
// the stop and SIGCONT takes raw mode back. Window-size changes and continues are reported
// through a pipe that the display polls along with its input.
class TerminalSignals {
  public:
    TerminalSignals();
    ~TerminalSignals();
    TerminalSignals(const TerminalSignals&) = delete;
    TerminalSignals& operator=(const TerminalSignals&) = delete;

    int wake_fd() const;
    struct Events {
        bool resized = false;
        bool resumed = false;
    };
    // What arrived since the last call.
    Events take_events();
};

}  // namespace zeph
