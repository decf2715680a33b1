/*
 * Plays a prepared list of keys to a program against a clock and records the screen each time a
 * key is taken. The script has one position, next_: taking and flushing move it past keys,
 * next_due moves it past disk changes, and the break checks only look ahead from it. A wait for a
 * key moves the clock to that key's time. Once the script is used up, a wait either asks
 * unscripted_key or ends the program with status 3.
 */
#include "console/headless/headless_display.h"

#include <cerrno>

#include "console/cp437.h"
#include "console/final_rows.h"
#include "console/headless/private/snapshot.h"
#include "platform/core/program_exit.h"

namespace zeph {

HeadlessDisplay::HeadlessDisplay(Clock& clock, Options options)
    : clock_(clock), options_(std::move(options)) {
    if (options_.screen_file) {
        // Appends, so what the file already holds stays. If the open fails, snapshots are still
        // counted but not written.
        screen_out_ = std::fopen(options_.screen_file->c_str(), "a");
        if (!screen_out_) screen_error_ = errno;
    }
}

HeadlessDisplay::~HeadlessDisplay() {
    if (screen_out_) std::fclose(screen_out_);
}

void HeadlessDisplay::plain_write(std::uint8_t ch, std::uint8_t) {
    std::string s;
    append_plain_byte(s, ch);
    std::fwrite(s.data(), 1, s.size(), options_.out);
}

// Stops at a disk change that is not due yet, so the index returned can name one; callers have to
// test disk_change themselves.
std::size_t HeadlessDisplay::next_due() {
    auto& keys = options_.keys;
    while (next_ < keys.size() && keys[next_].disk_change && keys[next_].at_us <= clock_.now_us()) {
        if (options_.disk_change) options_.disk_change();
        ++next_;
    }
    return next_;
}

void HeadlessDisplay::out_of_keys() {
    std::fflush(options_.out);
    std::fputs("headless: out of keys\n", stderr);
    dos_exit(3);
}

void HeadlessDisplay::check_polling_past_the_end() {
    // Counted from the last key taken: after one at 5'000'000, a poll later than 65'000'000 ends
    // the run.
    if (next_ >= options_.keys.size() && clock_.now_us() - last_key_us_ > kPollGraceUs)
        out_of_keys();
}

std::optional<Key> HeadlessDisplay::peek_key() {
    std::size_t i = next_due();
    check_polling_past_the_end();
    const auto& keys = options_.keys;
    if (i < keys.size() && !keys[i].disk_change && keys[i].at_us <= clock_.now_us())
        return keys[i].key;
    return std::nullopt;
}

// The Ctrl-Break check looks ahead over the disk changes without making them: a disk change
// belongs to the moment the program next looks for a key.
bool HeadlessDisplay::break_waiting() {
    const auto& keys = options_.keys;
    for (std::size_t i = next_; i < keys.size() && keys[i].at_us <= clock_.now_us(); ++i)
        if (keys[i].key.ctrl_break) return true;
    return false;
}

// A break found here stays in the script, and the clock goes only as far as its time, not to the
// deadline.
bool HeadlessDisplay::wait_break_until(std::uint64_t deadline) {
    const auto& keys = options_.keys;
    for (std::size_t i = next_; i < keys.size() && keys[i].at_us <= deadline; ++i) {
        if (keys[i].key.ctrl_break) {
            clock_.sleep_until_us(keys[i].at_us);
            return true;
        }
    }
    clock_.sleep_until_us(deadline);
    return false;
}

Key HeadlessDisplay::take_key(const ScreenModel& screen) {
    auto& keys = options_.keys;
    bool scripted = true;
    while (true) {
        std::size_t i = next_due();
        if (i >= keys.size()) {
            if (!options_.unscripted_key) out_of_keys();
            scripted = false;
            break;
        }
        // Waiting for a deferred key jumps the clock to it.
        clock_.sleep_until_us(keys[i].at_us);
        // A disk change has just come due by the sleep, so another round lets next_due run it and
        // step past it.
        if (!keys[i].disk_change) break;
    }
    // Taken before the key is handed over, so it shows the screen the program was waiting with.
    snapshot(screen);
    if (key_hook_) key_hook_();
    last_key_us_ = clock_.now_us();
    return scripted ? keys[next_++].key : options_.unscripted_key(screen);
}

// Calling next_due for each step also runs the due disk changes between the dropped keys.
void HeadlessDisplay::flush_keys() {
    const auto& keys = options_.keys;
    while (next_due() < keys.size() && keys[next_].at_us <= clock_.now_us()) ++next_;
}

void HeadlessDisplay::snapshot(const ScreenModel& screen) {
    ++snapshot_count_;
    if (!screen_out_) return;
    std::string text = format_snapshot(screen, snapshot_count_);
    bool ok = std::fwrite(text.data(), 1, text.size(), screen_out_) == text.size();
    // The flush is skipped after a failed write, so errno below still belongs to the call that
    // failed.
    ok = ok && std::fflush(screen_out_) == 0;
    if (!ok && screen_error_ == 0) screen_error_ = errno;
}

void HeadlessDisplay::finish(const ScreenModel& screen, bool full_screen) {
    snapshot(screen);
    if (screen_out_ && std::fclose(screen_out_) != 0 && screen_error_ == 0) screen_error_ = errno;
    // Cleared even when fclose failed, since the stream is gone either way and the destructor
    // would close it again.
    screen_out_ = nullptr;
    // Without the full screen, the lines already went to out as they were written.
    if (full_screen) {
        std::string rows = options_.final_lines_trimmed ? trimmed_rows(screen) : final_rows(screen);
        std::fwrite(rows.data(), 1, rows.size(), options_.out);
    }
    std::fflush(options_.out);
}

}  // namespace zeph
