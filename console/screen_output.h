#pragma once
#include <cstdint>
#include <string>

#include "console/close_question.h"
#include "console/screen_model.h"
#include "platform/picture/indexed_image.h"

namespace zeph {

// The picture of the video hardware while it is in a graphics mode, for a display to show in
// place of the text screen.
class PictureSource {
  public:
    virtual ~PictureSource() = default;
    // True while a graphics mode is on: the display shows picture(), not the text screen.
    virtual bool showing() const = 0;
    // Changes whenever picture() would change.
    virtual std::uint64_t generation() const = 0;
    // The picture into image, whose pixels are reused.
    virtual void picture(IndexedImage& image) const = 0;
};

// The output half of a display: where the console's screen is shown. The console calls
// present() whenever the program waits or polls, so a display sends one update per screen
// change burst.
class ScreenOutput {
  public:
    virtual ~ScreenOutput() = default;

    // Shows the screen as it now stands (full-screen phase only).
    virtual void present(ScreenModel& screen) = 0;
    // A byte written at the cursor before the first full-screen operation, already applied to
    // the model; the display lets it flow like a command's output.
    virtual void plain_write(std::uint8_t ch, std::uint8_t attr) = 0;
    // The first full-screen operation is about to happen.
    virtual void enter_full_screen() = 0;

    // Where the graphics modes' picture comes from (the machine's VGA); null: text only.
    virtual void set_picture_source(const PictureSource* /*source*/) {}
    // The video hardware begins a frame (its retrace) while the program waits for it: a
    // display showing the graphics picture brings it up to date now.
    virtual void frame_shown() {}

    // The rows this display offers a program that lays itself out for the screen's height (a
    // terminal's own, or a setting): kMinRows to kMaxRows.
    virtual int rows() { return ScreenModel::kRows; }

  protected:
    // The rows offered by a display that does not follow a terminal: its setting, else 25.
    static int set_rows_or_standard(int set) { return set > 0 ? set : ScreenModel::kRows; }

  public:
    // The console's bell (character 7), and a tone of the PC speaker that no audio output
    // plays.
    virtual void bell() {}
    // The name of the disk in a changer drive, for a title line (if the display has one).
    virtual void set_title(const std::string& /*title*/) {}
    // What a close of the display's window would cut short (null: nothing); see
    // ask_before_close.
    virtual void set_close_question(const CloseQuestion* /*question*/) {}

    // The program ends; full_screen tells whether it ever left the plain-line phase.
    virtual void finish(const ScreenModel& screen, bool full_screen) = 0;
};

}  // namespace zeph
