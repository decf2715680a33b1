#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

#include "console/key_input.h"
#include "console/screen_model.h"
#include "console/screen_output.h"
#include "platform/core/clock.h"

namespace zeph {

// The text console behind the conio functions: the screen model, the key codes as getch hands
// them out, the Ctrl-Break check, and the switch from plain lines to the full screen.
class Console {
  public:
    Console(ScreenOutput& output, KeyInput& input, Clock& clock);
    ~Console();

    ScreenModel& screen() { return screen_; }
    const ScreenModel& screen() const { return screen_; }
    ScreenOutput& output() { return output_; }
    Clock& clock() { return clock_; }
    bool full_screen() const { return full_screen_; }

    // Output. Full-screen operations switch the display out of the plain-line phase first.
    void put(std::uint8_t ch);
    void write(std::string_view text);
    void full_screen_op();

    // Input, as getch and kbhit have it.
    int getch();
    bool kbhit();
    // The BIOS keyboard service: read (waits) and peek, as scan code << 8 | ASCII.
    std::uint16_t bios_read_key();
    std::optional<std::uint16_t> bios_peek_key();
    // A poll as kbhit makes it (the Ctrl-Break check, the screen kept shown): true when the key
    // waiting next is Esc. For a device that stands still until the user stops it.
    bool esc_waiting();

    // The screen's height as the display offers it (ScreenOutput::rows), or 25 when off.
    void follow_display_rows(bool on);
    // Following the display: the screen takes the height it offers now; true if that changed.
    bool rows_changed();
    // Shows the screen and waits until a key is waiting (true) or the screen has taken another
    // height (false).
    bool wait_key_or_rows();

    // Waits on the clock, in the clock's slices, so that its hook keeps the sound fed.
    void delay(unsigned ms);

    void set_break_check(bool on) { break_check_ = on; }
    bool break_check() const { return break_check_; }

    // Shows what is pending (the program waits, or a device asks for it); a poll of the clock.
    void present();
    // While the program works: what it wrote reaches the display once it has waited a frame,
    // so a burst of output still goes out as one update. The console's own output calls it;
    // so do the machine's busy devices (the drives between their transfers).
    void keep_shown();
    static constexpr std::uint64_t kFrameUs = 25'000;

    // For a host that reads what the screen says: called with the screen when it changed
    // since the last call, at the moments the program is not in the middle of writing: when a
    // busy device calls keep_shown, and before each update is shown.
    void set_change_hook(std::function<void(const ScreenModel&)> hook) {
        change_hook_ = std::move(hook);
    }
    // Called each time the program is about to wait for a key.
    void set_key_wait_hook(std::function<void()> hook) { key_wait_hook_ = std::move(hook); }

  private:
    // Calls the change hook when the screen changed since it last did.
    void notice_changes();
    // keep_shown for the console's own output, which may stand in the middle of a text.
    void show_when_due();
    void show_screen();
    // What the program does before it waits for a key: the hooks told, the screen shown.
    void before_key_wait();
    // The program polls: shows what changed unless the last update is less than a frame old.
    void present_if_due();
    // With the check on, a waiting Ctrl-Break ends the program with ^C and status 255.
    void check_break();
    [[noreturn]] void break_exit();

    ScreenOutput& output_;
    KeyInput& input_;
    Clock& clock_;
    ScreenModel screen_;
    bool full_screen_ = false;
    bool break_check_ = true;
    bool follow_rows_ = false;
    int held_scan_ = -1;  // the second code of an extended key, for the next getch
    std::optional<std::uint64_t> presented_us_;  // when the full screen was last shown
    std::uint64_t presented_generation_ = 0;
    std::optional<std::uint64_t> unshown_since_us_;  // when a change not yet shown was seen
    std::function<void(const ScreenModel&)> change_hook_;
    std::uint64_t noticed_generation_ = 0;
    std::function<void()> key_wait_hook_;
};

}  // namespace zeph
