#include "console/console.h"

#include <algorithm>

#include "platform/core/program_exit.h"

namespace zeph {

Console::Console(Display& display) : display_(display) {}
Console::~Console() = default;

void Console::full_screen_op() {
    if (full_screen_) return;
    display_.enter_full_screen();
    full_screen_ = true;
    screen_.take_scrolls();  // the plain phase's scrolls are the terminal's own
}

void Console::put(std::uint8_t ch) {
    if (screen_.put(ch)) display_.bell();
    if (!full_screen_) display_.plain_write(ch, screen_.attribute());
    keep_shown();
}

void Console::write(std::string_view text) {
    check_break();
    for (char c : text) put(static_cast<std::uint8_t>(c));
}

void Console::present() {
    catch_up_sound();
    if (!full_screen_) return;
    display_.present(screen_);
    presented_us_ = display_.clock().now_us();
    presented_generation_ = screen_.generation();
    unshown_since_us_.reset();
}

void Console::present_if_due() {
    if (display_.clock().now_us() - presented_us_ >= kFrameUs) {
        present();
    } else {
        keep_shown();
        catch_up_sound();
    }
}

void Console::keep_shown() {
    if (!full_screen_ || screen_.generation() == presented_generation_) return;
    const std::uint64_t now = display_.clock().now_us();
    if (!unshown_since_us_) {
        unshown_since_us_ = now;
    } else if (now - *unshown_since_us_ >= kFrameUs) {
        present();
    }
}

void Console::catch_up_sound() {
    if (audio_) audio_->advance_to(display_.clock().now_us());
}

void Console::sound(unsigned hz) {
    if (audio_) audio_->speaker_on(hz);
    display_.sound(hz, heard());
}

void Console::nosound() {
    if (audio_) audio_->speaker_off();
    display_.nosound();
}

void Console::check_break() {
    if (!break_check_) return;
    if (display_.break_waiting()) break_exit();
}

void Console::break_exit() {
    display_.flush_keys();
    held_scan_ = -1;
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
    present();
    Key k = display_.take_key(screen_);
    catch_up_sound();
    if (k.ctrl_break) {
        if (break_check_) break_exit();
        return 3;
    }
    if (k.ascii == 0) held_scan_ = k.scan;
    return k.ascii;
}

bool Console::kbhit() {
    if (held_scan_ >= 0) return true;
    check_break();
    present_if_due();
    const bool waiting = display_.peek_key().has_value();
    catch_up_sound();
    return waiting;
}

std::uint16_t Console::bios_read_key() {
    present();
    const Key k = display_.take_key(screen_);
    catch_up_sound();
    return k.bios_word();
}

std::optional<std::uint16_t> Console::bios_peek_key() {
    present_if_due();
    if (auto k = display_.peek_key()) return k->bios_word();
    return std::nullopt;
}

void Console::delay(unsigned ms) {
    present();
    Clock& clock = display_.clock();
    const std::uint64_t deadline = clock.now_us() + std::uint64_t(ms) * 1000;
    // A device plays what was rendered: a long wait is taken in slices so that it never runs
    // dry, a tone held through it included.
    constexpr std::uint64_t slice_us = 20'000;
    do {
        const std::uint64_t until = heard() && audio_->real_time()
                                        ? std::min(deadline, clock.now_us() + slice_us)
                                        : deadline;
        if (break_check_) {
            if (display_.wait_break_until(until)) break_exit();
        } else {
            clock.sleep_until_us(until);
        }
        catch_up_sound();
    } while (clock.now_us() < deadline);
}

}  // namespace zeph
