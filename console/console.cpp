/*
 * Keeps one screen model in step with a display while a program writes, polls and waits. Output
 * changes the model first; its generation, compared with the one last presented, tells whether the
 * display is behind. Waits present at once, while writes and polls are held to the frame time
 * kFrameUs. Until full_screen_op has run, written bytes also go out as plain lines and nothing is
 * presented. An extended key is split over two getch calls through held_scan_, which kbhit and
 * wait_key_or_rows also count as a waiting key.
 */
#include "console/console.h"

#include <algorithm>

#include "platform/core/program_exit.h"

namespace zeph {

Console::Console(ScreenOutput& output, KeyInput& input, Clock& clock)
    : output_(output), input_(input), clock_(clock) {}
Console::~Console() = default;

void Console::full_screen_op() {
    if (full_screen_) return;
    output_.enter_full_screen();
    full_screen_ = true;
    screen_.take_scrolls();  // the plain phase's scrolls are the terminal's own
}

void Console::put(std::uint8_t ch) {
    if (screen_.put(ch)) output_.bell();
    if (!full_screen_) output_.plain_write(ch, screen_.attribute());
    show_when_due();
}

void Console::write(std::string_view text) {
    // Checked once, before the first character: put has no check, so a break does not cut a text
    // in the middle.
    check_break();
    for (char c : text) put(static_cast<std::uint8_t>(c));
}

void Console::notice_changes() {
    if (!change_hook_ || screen_.generation() == noticed_generation_) return;
    // Recorded before the hook runs, so a hook that leads back here with the screen unchanged is
    // not called again.
    noticed_generation_ = screen_.generation();
    change_hook_(screen_);
}

void Console::before_key_wait() {
    if (key_wait_hook_) key_wait_hook_();
    present();
}

void Console::present() {
    clock_.tick();
    notice_changes();
    show_screen();
}

void Console::show_screen() {
    if (!full_screen_) return;
    output_.present(screen_);
    presented_us_ = clock_.now_us();
    presented_generation_ = screen_.generation();
    unshown_since_us_.reset();
}

void Console::present_if_due() {
    // The first full screen is shown at once: there is no earlier update to be a frame after.
    if (!presented_us_ || clock_.now_us() - *presented_us_ >= kFrameUs) {
        present();
    } else {
        clock_.tick();
        keep_shown();
    }
}

void Console::keep_shown() {
    notice_changes();
    show_when_due();
}

// The first call after a change only notes the time; a change noted at 100'000 goes out with the
// first call at 125'000 or later, unless present shows it sooner. No timer stands behind this.
void Console::show_when_due() {
    if (!full_screen_ || screen_.generation() == presented_generation_) return;
    const std::uint64_t now = clock_.now_us();
    if (!unshown_since_us_) {
        unshown_since_us_ = now;
    } else if (now - *unshown_since_us_ >= kFrameUs) {
        clock_.tick();
        show_screen();
    }
}

void Console::check_break() {
    if (!break_check_) return;
    if (input_.break_waiting()) break_exit();
}

void Console::break_exit() {
    input_.flush_keys();
    held_scan_ = -1;
    // Uses put, not write, whose own break check could lead back in here.
    for (char c : std::string_view("^C\r\n")) put(static_cast<std::uint8_t>(c));
    dos_exit(255);
}

int Console::getch() {
    if (held_scan_ >= 0) {
        int s = held_scan_;
        held_scan_ = -1;
        return s;
    }
    check_break();
    before_key_wait();
    Key k = input_.take_key(screen_);
    if (k.ctrl_break) {
        if (break_check_) break_exit();
        return 3;
    }
    // The Up key gives 0 now and its scan code, 72, on the next call.
    if (k.ascii == 0) held_scan_ = k.scan;
    return k.ascii;
}

bool Console::kbhit() {
    if (held_scan_ >= 0) return true;
    check_break();
    present_if_due();
    return input_.peek_key().has_value();
}

bool Console::esc_waiting() {
    // With a scan code held, the next getch returns that code and not the key peeked at here.
    if (!kbhit() || held_scan_ >= 0) return false;
    std::optional<Key> k = input_.peek_key();
    return k && k->ascii == 27;
}

void Console::follow_display_rows(bool on) {
    follow_rows_ = on;
    // With following off, rows_changed returns before it touches the screen, so the standard
    // height is set here.
    if (!on) screen_.set_rows(ScreenModel::kRows);
    rows_changed();
}

bool Console::rows_changed() {
    if (!follow_rows_) return false;
    const int rows = std::clamp(output_.rows(), ScreenModel::kMinRows, ScreenModel::kMaxRows);
    if (rows == screen_.rows()) return false;
    screen_.set_rows(rows);
    return true;
}

bool Console::wait_key_or_rows() {
    while (true) {
        if (held_scan_ >= 0) return true;
        if (rows_changed()) return false;
        check_break();
        present();
        if (input_.peek_key()) return true;
        // A display whose height never changes leaves the waiting to getch.
        if (!follow_rows_ || !input_.wait_input()) return true;
    }
}

std::uint16_t Console::bios_read_key() {
    before_key_wait();
    return input_.take_key(screen_).bios_word();
}

std::optional<std::uint16_t> Console::bios_peek_key() {
    present_if_due();
    if (auto k = input_.peek_key()) return k->bios_word();
    return std::nullopt;
}

void Console::delay(unsigned ms) {
    present();
    const std::uint64_t deadline = clock_.now_us() + std::uint64_t(ms) * 1000;
    const std::uint64_t slice = clock_.slice_us();
    do {
        // A slice of 0 means a single wait. The do loop makes even delay(0) look for a break once.
        const std::uint64_t until = slice ? std::min(deadline, clock_.now_us() + slice) : deadline;
        if (break_check_) {
            if (input_.wait_break_until(until)) break_exit();
        } else {
            clock_.sleep_until_us(until);
        }
    } while (clock_.now_us() < deadline);
}

}  // namespace zeph
