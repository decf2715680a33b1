#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "console/key.h"
#include "console/screen_model.h"
#include "platform/core/clock.h"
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

// Where the console's screen is shown and its keys come from. The console calls present()
// whenever the program waits or polls, so a display sends one update per screen change burst.
class Display {
  public:
    virtual ~Display() = default;

    // The program's clock: real on the terminal, virtual on the headless display.
    virtual Clock& clock() = 0;

    // Shows the screen as it now stands (full-screen phase only).
    virtual void present(ScreenModel& screen) = 0;
    // A byte written at the cursor before the first full-screen operation, already applied to
    // the model; the display lets it flow like a command's output.
    virtual void plain_write(std::uint8_t ch, std::uint8_t attr) = 0;
    // The first full-screen operation is about to happen.
    virtual void enter_full_screen() = 0;

    // A key waiting now, without taking it.
    virtual std::optional<Key> peek_key() = 0;
    // True when a Ctrl-Break is among the keys waiting now (the PC sees it as it is typed,
    // whatever waits before it).
    virtual bool break_waiting() = 0;
    // Lets the clock run to deadline_us, returning early (true) when a Ctrl-Break arrives.
    // Other keys typed meanwhile stay queued.
    virtual bool wait_break_until(std::uint64_t deadline_us) = 0;
    // Takes the next key, waiting for one. screen is the screen as the program reads the key.
    virtual Key take_key(const ScreenModel& screen) = 0;
    // Drops every key waiting now (the Ctrl-Break check empties the buffer).
    virtual void flush_keys() = 0;

    // Where the graphics modes' picture comes from (the machine's VGA); null: text only.
    virtual void set_picture_source(const PictureSource* /*source*/) {}
    // The video hardware begins a frame (its retrace) while the program waits for it: a
    // display showing the graphics picture brings it up to date now.
    virtual void frame_shown() {}

    virtual void bell() {}
    // The PC speaker's tone; heard: the machine's audio output plays it, so the display need
    // not stand in for it.
    virtual void sound(unsigned /*hz*/, bool /*heard*/) {}
    virtual void nosound() {}
    // The name of the disk in a changer drive, for the terminal's title line (if it has one).
    virtual void set_title(const std::string& /*title*/) {}

    // The program ends; full_screen tells whether it ever left the plain-line phase.
    virtual void finish(const ScreenModel& screen, bool full_screen) = 0;
};

}  // namespace zeph
