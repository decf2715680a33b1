#pragma once
// A headless machine with the intro's devices, and what a test sees of the intro at the moment
// it reads its key.
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "intro/intro.h"
#include "intro/private/intro_display.h"
#include "intro/private/intro_music.h"
#include "machine/pc_devices.h"
#include "tests/support/headless_run.h"

namespace zeph::testing {

// The key script for one key that the intro sees in frame n (0 is the first frame): the key
// arrives at the start of that frame's retrace, before its poll and after the previous one.
inline std::string key_at_frame(int n, const std::string& key = "Space") {
    std::string script = "@";
    script += std::to_string((n * 1000 + 69) / 70);
    script += ' ';
    script += key;
    return script;
}

// The intro's state and the page it drew, when it reads its key.
struct KeyMoment {
    std::uint64_t frame = 0;
    int phase = -1;
    std::uint16_t text_page = 0;
    std::int16_t wipe_column = 0;
    std::uint16_t hold_frames = 0;
    std::uint16_t page_offset = 0;
};

class IntroRun : public HeadlessRun {
  public:
    explicit IntroRun(const std::string& keys, Settings settings = {})
        : HeadlessRun(keys, settings, Machine::Options{.intro_devices = true}) {}

    PcDevices& devices() { return *machine().devices(); }
    Vga& vga() { return devices().vga(); }

    // Calls look each time a key is taken.
    void on_key(std::function<void()> look) { display().on_key_taken(std::move(look)); }

    KeyMoment moment() {
        return {vga().frame_number(), intro::phase,       intro::text_page,
                intro::wipe_column,   intro::hold_frames, intro::page_offset};
    }

    // The presentation alone, left in mode 0Dh with its last picture in memory.
    void presentation() {
        run([] {
            intro::reset_display_state();
            intro::music_off = 0;
            intro::build_ramp();
            intro::setup_video();
            intro::setup_music();
            intro::run_frames();
        });
    }
    // Frames run so far: the intro's first frame is the VGA's frame 0.
    std::uint64_t frames() { return vga().frame_number() + 1; }

    bool text_planes_clear(std::uint16_t page) {
        for (int i = 0; i < intro::PAGE_BYTES; ++i)
            if (vga().plane(0, page + i) || vga().plane(1, page + i)) return false;
        return true;
    }
};

}  // namespace zeph::testing
