#pragma once
#include <cstdint>
#include <optional>

#include "console/key.h"
#include "console/screen_model.h"

namespace zeph {

// The input half of a display: where the keys come from, on the machine's clock.
class KeyInput {
  public:
    virtual ~KeyInput() = default;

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
    // Waits until something arrives that may be a key or another height of the display (a
    // resize); false when nothing will (keys come only through take_key).
    virtual bool wait_input() { return false; }
    // Drops every key waiting now (the Ctrl-Break check empties the buffer).
    virtual void flush_keys() = 0;
};

}  // namespace zeph
