#pragma once
// The installation with no one at the keys (--yes): the screens' progress as lines on standard
// error, and the questions the key script cannot answer said there and answered with Esc.
#include <chrono>
#include <cstdio>
#include <optional>
#include <string>

#include "console/key.h"
#include "console/screen_model.h"

namespace install {

class UnattendedReport {
  public:
    // Lines go to err: on a terminal one line rewritten in place (at most ten times a second),
    // else a line for each phase and disk.
    UnattendedReport(std::FILE* err, std::string command);
    // Ends a line being rewritten, so that what follows starts on a line of its own.
    ~UnattendedReport();
    UnattendedReport(const UnattendedReport&) = delete;
    UnattendedReport& operator=(const UnattendedReport&) = delete;

    // Follows the progress line of the screen.
    void screen_changed(const zeph::ScreenModel& screen);
    // A key awaited past the script: the screen's question said, and Esc, which the installer
    // takes as quitting (in the critical-error box: ending at once, status 4).
    zeph::Key unanswered(const zeph::ScreenModel& screen);

  private:
    std::string line() const;
    void rewrite();
    void say(const std::string& text);  // a line of its own

    std::FILE* err_;
    std::string command_;
    bool terminal_;
    std::string label_;
    int disk_ = 0;  // of the copy phase, 1-based
    std::optional<int> percent_;
    bool rewriting_ = false;  // a line stands unfinished
    std::chrono::steady_clock::time_point rewritten_{};
};

}  // namespace install
