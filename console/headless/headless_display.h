#pragma once
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "console/display.h"
#include "console/headless/key_script.h"
#include "platform/core/clock.h"

namespace zeph {

// The display of scripts and tests: a screen in memory, keys from a script on a virtual clock
// (the machine's), snapshots to a file, plain lines and the final screen on standard output.
class HeadlessDisplay final : public Display {
  public:
    struct Options {
        std::vector<ScriptKey> keys;
        std::optional<std::string> screen_file;  // ZEPH_SCREEN
        std::FILE* out = stdout;                 // plain lines and final rows
        std::function<void()> disk_change;       // the host's Ctrl-F4
        // A run that answers for itself: the key given when the program waits for one after
        // the script is used up, in place of ending with "out of keys".
        std::function<Key(const ScreenModel&)> unscripted_key;
        // The final screen on out as a closing line for a script: each row with text, its
        // blanks trimmed, no empty rows between.
        bool final_lines_trimmed = false;
        int rows = 0;  // the rows offered a program that follows the screen's height; 0: 25
    };
    // clock: virtual, so that a key waited for moves it to the key's time.
    HeadlessDisplay(Clock& clock, Options options);
    ~HeadlessDisplay() override;

    void present(ScreenModel&) override {}
    void plain_write(std::uint8_t ch, std::uint8_t attr) override;
    void enter_full_screen() override {}
    std::optional<Key> peek_key() override;
    bool break_waiting() override;
    bool wait_break_until(std::uint64_t deadline_us) override;
    Key take_key(const ScreenModel& screen) override;
    void flush_keys() override;
    int rows() override { return set_rows_or_standard(options_.rows); }
    void finish(const ScreenModel& screen, bool full_screen) override;

    // Called with the screen each time a key is taken, after the snapshot (pictures hook).
    void on_key_taken(std::function<void()> hook) { key_hook_ = std::move(hook); }
    int snapshots_taken() const { return snapshot_count_; }
    // The system's reason (errno) for the snapshot file's first write, flush or close that
    // failed, or 0. The file is closed by finish().
    int screen_file_error() const { return screen_error_; }

  private:
    // Applies the disk changes that are due and returns the index of the next real key.
    std::size_t next_due();
    // A program that only polls (the intro, waiting for its key) would run for ever once the
    // script is used up: after kPollGraceUs of its clock without a key left, it is out of keys.
    void check_polling_past_the_end();
    [[noreturn]] void out_of_keys();
    static constexpr std::uint64_t kPollGraceUs = 60'000'000;
    std::uint64_t last_key_us_ = 0;
    void snapshot(const ScreenModel& screen);

    Clock& clock_;
    Options options_;
    std::size_t next_ = 0;
    std::FILE* screen_out_ = nullptr;
    int screen_error_ = 0;
    int snapshot_count_ = 0;
    std::function<void()> key_hook_;
};

}  // namespace zeph
