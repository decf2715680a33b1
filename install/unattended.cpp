/*
 * Turns successive installer screens into a progress report on one stream, and answers a key
 * request with Esc after printing the question. screen_changed compares each reading with the
 * label, disk and percentage kept from the one before, then prints a line, rewrites the current
 * one or does nothing. A rewritten line stays open until say erases it or the destructor ends it.
 */
#include "install/unattended.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <iterator>

#include "install/disk_tables.h"
#include "install/screen_text.h"

namespace install {
namespace {

// The copy phase's label: each disk's copy starts with its percentage blank.
constexpr char COPYING[] = "Copying files";

int terminal_columns(std::FILE* f) {
    winsize ws{};
    // A terminal may report 0 columns, which would leave rewrite no usable width.
    if (::ioctl(fileno(f), TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0) return ws.ws_col;
    return 80;
}

}  // namespace

UnattendedReport::UnattendedReport(std::FILE* err, std::string command)
    : err_(err), command_(std::move(command)), terminal_(isatty(fileno(err)) == 1) {}

UnattendedReport::~UnattendedReport() {
    if (rewriting_) std::fputs("\n", err_);
}

std::string UnattendedReport::line() const {
    std::string text = command_ + ": " + label_;
    if (label_ == COPYING)
        text += ", disk " + std::to_string(disk_) + " of " + std::to_string(std::size(disks));
    if (terminal_ && percent_) text += ", " + std::to_string(*percent_) + "% complete";
    return text;
}

void UnattendedReport::rewrite() {
    std::string text = line();
    // A line wider than the terminal would wrap, and the next \r would not reach its start.
    std::size_t width = static_cast<std::size_t>(terminal_columns(err_) - 1);
    if (text.size() > width) text.resize(width);
    std::fprintf(err_, "\r%s\033[K", text.c_str());
    std::fflush(err_);
    rewriting_ = true;
    rewritten_ = std::chrono::steady_clock::now();
}

void UnattendedReport::say(const std::string& text) {
    // Erasing first keeps a shorter message from leaving the old line's tail behind.
    if (rewriting_) std::fputs("\r\033[K", err_);
    std::fprintf(err_, "%s\n", text.c_str());
    std::fflush(err_);
    rewriting_ = false;
}

void UnattendedReport::screen_changed(const zeph::ScreenModel& screen) {
    Progress p = progress(screen);
    if (p.label.empty() && !p.percent) return;
    bool new_part = false;
    if (!p.label.empty() && p.label != label_) {
        label_ = p.label;
        disk_ = 1;
        new_part = true;
    } else if (label_ == COPYING && !p.label.empty() && !p.percent && percent_) {
        // A percentage that vanishes while the label is drawn marks the next disk: 100, then
        // blank, turns disk 1 into 2. A second blank screen adds nothing, as percent_ is empty by
        // then.
        ++disk_;
        new_part = true;
    }
    bool moved = p.percent != percent_;
    // Stored even when the rewrite is held back, because the disk test needs the latest reading.
    percent_ = p.percent;
    if (!terminal_) {
        if (new_part) say(line());
        return;
    }
    auto since = std::chrono::steady_clock::now() - rewritten_;
    if (new_part || (moved && since >= std::chrono::milliseconds(100))) rewrite();
}

zeph::Key UnattendedReport::unanswered(const zeph::ScreenModel& screen) {
    say(command_ + ": " + question(screen));
    return zeph::ascii_key(27, zeph::scan::esc);
}

}  // namespace install
