#pragma once
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "console/display.h"
#include "console/terminal/private/escape_writer.h"
#include "console/terminal/private/input_reader.h"
#include "console/terminal/private/key_parser.h"
#include "console/terminal/private/picture_cells.h"
#include "console/terminal/private/screen_view.h"
#include "console/terminal/private/shown_screen.h"
#include "console/terminal/private/terminal_caps.h"
#include "console/terminal/private/terminal_session.h"
#include "console/terminal/private/terminal_signals.h"
#include "console/terminal/private/window_size.h"
#include "console/terminal/terminal_display.h"
#include "platform/core/clock.h"

namespace zeph {

// The terminal display that make_terminal_display opens (console/terminal/terminal_display.h).
// The 80x25 screen sits at the top-left of a larger terminal; a smaller one shows the part that
// matters (screen_view.h), its title saying so.
class TerminalDisplay final : public Display {
  public:
    using Options = TerminalOptions;
    // Throws std::runtime_error when in_fd or out_fd is not a terminal, or when the terminal
    // cannot show a full screen.
    TerminalDisplay(Clock& clock, Options options);
    ~TerminalDisplay() override;

    void present(ScreenModel& screen) override;
    void plain_write(std::uint8_t ch, std::uint8_t attr) override;
    void enter_full_screen() override;
    std::optional<Key> peek_key() override;
    bool break_waiting() override;
    bool wait_break_until(std::uint64_t deadline_us) override;
    Key take_key(const ScreenModel& screen) override;
    bool wait_input() override;
    int rows() override;
    void flush_keys() override;
    void bell() override;
    void set_title(const std::string& title) override;
    void set_picture_source(const PictureSource* source) override { picture_ = source; }
    void frame_shown() override;
    void finish(const ScreenModel& screen, bool full_screen) override;

  private:
    // Reads what the terminal and the signals have, waiting up to timeout_us (-1: no limit)
    // for something to arrive.
    void pump(long long timeout_us);
    void handle_signals();
    // Shows the whole screen afresh.
    void redraw(const ScreenModel& screen);
    // The part of the screen the terminal shows now; a new one is drawn afresh.
    void follow_view(const ScreenModel& screen);
    // The title: the disk's name, and the notice while the screen is cut.
    void show_title();
    bool graphics() const { return picture_ && picture_->showing(); }
    // Shows the graphics picture when it changed (all of it when fresh).
    void present_picture(bool fresh);
    void flush_plain();
    void send(const std::string& bytes);
    // A Ctrl-Break waits: taken out of the queue when take is set.
    bool find_break(bool take);

    Options options_;
    TerminalCaps caps_;
    ColourDepth depth_;
    Clock& clock_;
    TerminalSession session_;
    TerminalSignals signals_;
    InputReader reader_;  // after the session: it stops reading before the terminal is restored
    KeyParser parser_;
    EscapeWriter writer_;
    ShownScreen shown_;
    const PictureSource* picture_ = nullptr;
    PictureConverter picture_converter_{options_.cells};
    ShownPicture shown_picture_;
    IndexedImage picture_image_;  // reused from picture to picture
    bool picture_shown_ = false;  // the terminal shows the picture, not the text screen
    std::uint64_t picture_generation_ = 0;
    std::uint64_t picture_us_ = 0;  // when the picture was last sent
    std::deque<Key> keys_;
    std::optional<CellSize> size_;
    ScreenView view_;
    std::string disk_title_;
    std::string title_shown_;
    bool full_screen_ = false;
    bool redraw_due_ = false;
    std::uint64_t presented_generation_ = ~std::uint64_t{0};
    int presented_shape_ = -1;
};

}  // namespace zeph
