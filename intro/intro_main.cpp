#include <span>

#include "intro/intro.h"
#include "intro/private/intro_display.h"
#include "intro/private/intro_music.h"
#include "platform/bios/dos_print.h"
#include "platform/bios/video_bios.h"
#include "platform/cpu/cpu.h"

namespace intro {

namespace {

const char processor_message[] = "This intro requires an 80286 or higher\r\n$";
const char vga_message[] = "This intro requires a VGA card\r\n$";

constexpr std::uint16_t HIGH_FLAGS = 0xF000;  // bits 12-15

std::uint8_t work_area[64];

}  // namespace

bool check_processor() {
    std::uint16_t saved = pushf();
    popf(saved & ~HIGH_FLAGS);
    std::uint16_t read_back = pushf();
    popf(saved);
    // An 8086 or 80186 cannot clear them; an 80286 in real mode keeps them clear.
    if ((read_back & HIGH_FLAGS) == HIGH_FLAGS) {
        dos_print_string(processor_message);
        return false;
    }
    return true;
}

bool check_vga() {
    // Only a VGA-class BIOS knows function 1Bh and answers with its number.
    if (video_functionality_state(0, std::span<std::uint8_t, 64>(work_area)) == 0x1B) return true;
    dos_print_string(vga_message);
    return false;
}

void intro_main() {
    reset_display_state();
    music_off = 0;
    if (!check_processor()) return;
    if (!check_vga()) return;
    build_ramp();
    setup_video();
    setup_music();
    run_frames();
    stop_music();
    video_set_mode(0x03);
}

}  // namespace intro
