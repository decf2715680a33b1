#pragma once

namespace zeph {

// The signals that concern a terminal display. While an instance lives, every signal whose
// default action ends the process (QUIT, USR1, ALRM, PIPE, the real-time ones, ...) restores the
// terminal and then ends the process by the same signal; a crash (SEGV, ABRT, BUS, FPE, ILL,
// TRAP, SYS) restores it and passes the signal on to whatever handled it before (a sanitizer's
// report); SIGTSTP restores it before the stop and SIGCONT takes raw mode back. A signal found
// ignored, or with someone else's handler (crashes aside), is left as it was. Window-size
// changes and continues are reported through a pipe that the display polls along with its input.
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
