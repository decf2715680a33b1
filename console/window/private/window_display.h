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
#include "console/window/private/picture_fit.h"
#include "console/window/private/scaled_picture.h"
#include "console/window/window_display.h"
#include "platform/core/clock.h"
#include "platform/picture/indexed_image.h"
#include "platform/picture/rgb_image.h"

struct SDL_Rect;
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
    // How long the title tells where a picture of the screen went.
    static constexpr std::uint64_t kNoteUs = 2'000'000;

    // Throws std::runtime_error with a one-line message when no window can be had (no display
    // server, or one that cannot be reached or refuses the connection).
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
    void set_close_question(const CloseQuestion* question) override { question_ = question; }
    void finish(const ScreenModel& screen, bool full_screen) override;

    std::optional<Key> peek_key() override;
    bool break_waiting() override;
    bool wait_break_until(std::uint64_t deadline_us) override;
    Key take_key(const ScreenModel& screen) override;
    void flush_keys() override;
    int rows() override { return set_rows_or_standard(options_.rows); }

  private:
    void open_window();
    // The window's size on a desktop with this room.
    PictureRect opening(const SDL_Rect& room) const;
    // Once a window manager has framed the new window: a frame that does not fit on the desktop
    // is made to, the window smaller, so that the title bar and the last rows are in view.
    void fit_frame();
    // Handles the events waiting, after waiting up to timeout_ms for the first (0: none, -1:
    // no limit).
    void pump(int timeout_ms);
    void handle(const SDL_Event& event);
    void key_down(const SDL_Event& event);
    // A close of the window: ends the program, after asking when a question is set.
    void close_asked();
    // Types the clipboard's text (selection: the text selected, X's primary selection, first).
    void paste(bool selection);
    void take_screenshot();
    void pointer(bool shown);
    // Lets the clock run until stop() or the deadline (none: until stop()), drawing the blinks
    // and feeding the sound meanwhile; true when stop() ended it.
    bool wait(std::optional<std::uint64_t> deadline_us, const std::function<bool()>& stop);
    // Draws what the window should show when it differs from what it shows; fresh: all of it.
    void show(bool fresh);
    bool graphics() const { return picture_ && picture_->showing(); }
    bool find_break(bool take);
    // The program, and the disks in the changer drives, or that it has ended; and a note.
    std::string title() const;
    void show_title();

    Clock& clock_;
    Options options_;
    SDL_Window* window_ = nullptr;
    ScaledPicture scaled_;
    const ScreenModel* screen_ = nullptr;
    const PictureSource* picture_ = nullptr;
    const CloseQuestion* question_ = nullptr;
    IndexedImage indexed_;
    RgbImage frame_;
    KeyMap key_map_;
    std::deque<Key> keys_;
    std::string disks_;
    std::string note_;  // for a moment after the title's other words
    std::uint64_t note_until_us_ = 0;
    bool full_screen_ = false;  // the program left the plain-line phase
    bool closed_ = false;
    bool ended_ = false;     // the program has ended: its last screen stays
    bool end_seen_ = false;  // and a key or a close came for it
    bool pointer_shown_ = true;
    std::optional<std::uint64_t> unframed_since_us_;  // the window is new, its frame unknown
    std::uint64_t monitor_frame_us_ = 0;  // the monitor's frame: no more pictures are drawn
    std::uint64_t next_frame_us_ = 0;     // when the next graphics frame may be drawn
    bool stale_ = true;                   // the window was exposed or resized: draw it all again
    // What the window shows now.
    bool shown_graphics_ = false;
    std::uint64_t shown_generation_ = 0;
    int shown_shape_ = -1;
    int shown_col_ = 0, shown_row_ = 0;
    BlinkPhase shown_phase_{};
};

}  // namespace zeph
