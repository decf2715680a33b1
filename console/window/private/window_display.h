#pragma once
#include <cstdio>
#include <deque>
#include <functional>
#include <optional>
#include <string>

#include "console/display.h"
#include "console/picture/cp437_font.h"
#include "console/picture/text_picture.h"
#include "console/window/private/key_map.h"
#include "console/window/private/scaled_picture.h"
#include "console/window/window_display.h"
#include "platform/core/clock.h"
#include "platform/picture/indexed_image.h"
#include "platform/picture/rgb_image.h"

struct SDL_Window;
union SDL_Event;

namespace zeph {

// The window display that make_window_display opens (console/window/window_display.h).
class WindowDisplay final : public Display {
  public:
    using Options = WindowOptions;
    // The status a program ends with when its window is closed: as a shell reports a process
    // ended by SIGTERM.
    static constexpr int kClosedStatus = 128 + 15;

    // Throws std::runtime_error with a one-line message when no window can be had (no display
    // server).
    WindowDisplay(Clock& clock, Options options);
    ~WindowDisplay() override;
    WindowDisplay(const WindowDisplay&) = delete;
    WindowDisplay& operator=(const WindowDisplay&) = delete;

    void present(ScreenModel& screen) override;
    void plain_write(std::uint8_t ch, std::uint8_t attr) override;
    void enter_full_screen() override;
    void set_picture_source(const PictureSource* source) override { picture_ = source; }
    void frame_shown() override;
    void set_title(const std::string& title) override;
    void finish(const ScreenModel& screen, bool full_screen) override;

    std::optional<Key> peek_key() override;
    bool break_waiting() override;
    bool wait_break_until(std::uint64_t deadline_us) override;
    Key take_key(const ScreenModel& screen) override;
    void flush_keys() override;
    int rows() override { return options_.rows > 0 ? options_.rows : ScreenModel::kRows; }

  private:
    void open_window();
    // Handles the events waiting, after waiting up to timeout_ms for the first (0: none, -1:
    // no limit).
    void pump(int timeout_ms);
    void handle(const SDL_Event& event);
    // Lets the clock run until stop() or the deadline (none: until stop()), drawing the blinks
    // and feeding the sound meanwhile; true when stop() ended it.
    bool wait(std::optional<std::uint64_t> deadline_us, const std::function<bool()>& stop);
    // Draws what the window should show when it differs from what it shows; fresh: all of it.
    void show(bool fresh);
    bool graphics() const { return picture_ && picture_->showing(); }
    bool find_break(bool take);
    // The program, and the disks in the changer drives.
    std::string title() const;

    Clock& clock_;
    Options options_;
    SDL_Window* window_ = nullptr;
    ScaledPicture scaled_;
    const ScreenModel* screen_ = nullptr;
    const PictureSource* picture_ = nullptr;
    IndexedImage indexed_;
    RgbImage frame_;
    KeyMap key_map_;
    std::deque<Key> keys_;
    std::string disks_;
    bool full_screen_ = false;  // the program left the plain-line phase
    bool closed_ = false;
    bool stale_ = true;  // the window was exposed or resized: draw it all again
    // What the window shows now.
    bool shown_graphics_ = false;
    std::uint64_t shown_generation_ = 0;
    int shown_shape_ = -1;
    int shown_col_ = 0, shown_row_ = 0;
    BlinkPhase shown_phase_{};
};

}  // namespace zeph
