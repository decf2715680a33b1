#pragma once
#include <string_view>

namespace zeph {

// Raw mode and the full screen on a terminal, undone exactly: the terminal settings found at
// start are put back, whatever way the program ends. One session lives at a time; signal
// handlers reach it through the functions below, which use async-signal-safe calls only.
class TerminalSession {
  public:
    // Saves the settings of in_fd and enters raw mode; throws std::runtime_error when in_fd
    // is not a terminal.
    TerminalSession(int in_fd, int out_fd);
    ~TerminalSession();
    TerminalSession(const TerminalSession&) = delete;
    TerminalSession& operator=(const TerminalSession&) = delete;

    // The terminal's own sequences for the full screen and for leaving it (xterm's until
    // told).
    void use_sequences(std::string_view enter, std::string_view leave);
    // The alternate screen, without autowrap (the bottom-right cell must not scroll).
    void enter_full_screen();
    // Back to the main screen in the terminal's own colours and cursor; raw mode stays.
    void leave_full_screen();
    bool full_screen() const;
    // After a resize: the main screen is saved again at the new size. tmux otherwise brings
    // back rows of the alternate screen with the main one at the end.
    void resave_main_screen();
    // A title was set: the terminal's own comes back at the end.
    void title_set();
    // The terminal's own title again, now.
    void title_back();
    // Everything back as it was found. Safe to call twice.
    void restore();
};

// Writes all of bytes to fd, waiting while the terminal is slow; false when it is gone.
bool write_all(int fd, std::string_view bytes);

// For signal handlers: the terminal as it was found (before a fatal signal or a stop) ...
void restore_terminal_from_signal();
// ... and raw mode (and the full screen) again after a continue.
void resume_terminal_from_signal();

}  // namespace zeph
