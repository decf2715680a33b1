#pragma once
#include <cstdint>
#include <functional>
#include <span>

#include "platform/vga/vga.h"

namespace zeph {

struct VideoMode;

// The video BIOS services the programs call. The machine starts in mode 03h; the text screen of
// that mode is the console's, which the composition root keeps in step through the mode hook.
class VideoBios {
  public:
    // Called after each mode set with the mode number and whether the screen was cleared.
    using ModeHook = std::function<void(std::uint8_t mode, bool cleared)>;

    struct ModeInfo {
        std::uint8_t mode;     // AL; bit 7 set when the last mode set kept video memory
        std::uint8_t columns;  // AH
        std::uint8_t page;     // BH
    };

    // The adapter the BIOS answers for: an EGA's has no functionality state.
    enum class Adapter { vga, ega };

    VideoBios(Vga& vga, Adapter adapter);
    void set_mode_hook(ModeHook hook) { mode_hook_ = std::move(hook); }

    // Function 00h. Bit 7 of al keeps video memory. A mode this BIOS does not know is ignored.
    void set_mode(std::uint8_t al);
    // Function 0Fh.
    ModeInfo get_mode() const;
    // Function 1Bh with BX = implementation_type and ES:DI = buffer. Returns AL: 1Bh when the
    // function exists (a VGA, type 0), else the 00h the caller passed in AL, buffer untouched.
    std::uint8_t functionality_state(std::uint16_t implementation_type,
                                     std::span<std::uint8_t, 64> buffer) const;

  private:
    void load(const VideoMode& m);

    Vga& vga_;
    Adapter adapter_;
    ModeHook mode_hook_;
    std::uint8_t mode_ = 0x03;
    bool memory_kept_ = false;
};

}  // namespace zeph

// The programs' video BIOS calls (INT 10h), on the active VideoBios.
void video_set_mode(std::uint8_t mode);
zeph::VideoBios::ModeInfo video_get_mode();
std::uint8_t video_functionality_state(std::uint16_t implementation_type,
                                       std::span<std::uint8_t, 64> buffer);
