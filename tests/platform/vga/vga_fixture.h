#pragma once
#include "platform/core/active.h"
#include "platform/core/clock.h"
#include "platform/ports/port_bus.h"
#include "platform/vga/vga.h"

namespace zeph {

// A VGA on its own bus and a virtual clock, active for the program's free functions.
class VgaFixture {
  protected:
    PortBus bus;
    VirtualClock clock;
    Vga vga{bus, clock};
    Active<PortBus> active_bus{bus};
    Active<Vga> active_vga{vga};

    void seq(std::uint8_t index, std::uint8_t value) {
        outportb(0x3C4, index);
        outportb(0x3C5, value);
    }
    void gc(std::uint8_t index, std::uint8_t value) {
        outportb(0x3CE, index);
        outportb(0x3CF, value);
    }
    void crtc(std::uint8_t index, std::uint8_t value) {
        outportb(0x3D4, index);
        outportb(0x3D5, value);
    }
    // Puts one byte into each plane at offset (write mode 0, plane by plane).
    void fill(std::uint16_t offset, std::uint8_t p0, std::uint8_t p1, std::uint8_t p2,
              std::uint8_t p3) {
        const std::uint8_t bytes[4] = {p0, p1, p2, p3};
        gc(5, 0x00);
        gc(8, 0xFF);
        for (int p = 0; p < 4; ++p) {
            seq(2, 1 << p);
            video_write(offset, bytes[p]);
        }
        seq(2, 0x0F);
    }
    std::array<std::uint8_t, 4> planes_at(std::uint16_t offset) const {
        return {vga.plane(0, offset), vga.plane(1, offset), vga.plane(2, offset),
                vga.plane(3, offset)};
    }
};

}  // namespace zeph
