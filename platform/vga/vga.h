#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "platform/core/clock.h"
#include "platform/ports/port_bus.h"

namespace zeph {

// A DAC entry: 6-bit red, green and blue, as the VGA's DAC holds them.
struct Rgb6 {
    std::uint8_t r = 0, g = 0, b = 0;
    bool operator==(const Rgb6&) const = default;
};

// The register values a mode set programs (the video BIOS keeps one such set per mode).
struct VgaRegisters {
    std::array<std::uint8_t, 5> sequencer{};
    std::array<std::uint8_t, 25> crtc{};
    std::array<std::uint8_t, 9> graphics{};
    std::array<std::uint8_t, 21> attribute{};
};

// The VGA: four 64 KB planes behind the A000h window, and the sequencer, graphics controller,
// attribute controller, DAC and CRT controller at their colour-mode ports. Only planar memory is
// emulated (the 16-colour modes); the text screen is the console's.
//
// Time comes from the program's clock: the vertical retrace starts every 1/70 s and lasts its
// first tenth. The CRTC takes the start address over at each retrace start, which is evaluated
// lazily whenever the device is touched, so nothing has to run between the program's accesses.
class Vga {
  public:
    static constexpr int frames_per_second = 70;
    static constexpr std::uint64_t retrace_part = 10;  // the retrace is 1/10 of a frame

    // Claims 3C0h-3CFh, 3D4h-3D5h and 3DAh on bus for the device's lifetime. Each read of
    // input status 1 takes poll_cost_us on clock, as a bus cycle takes time: a program polling
    // for the retrace thereby moves a virtual clock on instead of spinning forever.
    Vga(PortBus& bus, Clock& clock, std::uint64_t poll_cost_us = 1);
    ~Vga();
    Vga(const Vga&) = delete;
    Vga& operator=(const Vga&) = delete;

    // Video memory at A000:offset, through the latches, write modes and masks.
    std::uint8_t read(std::uint16_t offset);
    void write(std::uint16_t offset, std::uint8_t value);

    std::uint8_t in(std::uint16_t port);
    void out(std::uint16_t port, std::uint8_t value);

    // What a mode set does to the device: registers from regs, the attribute flip-flop in the
    // index state, the start address taken over at once, and memory cleared unless keep_memory.
    void load_mode(const VgaRegisters& regs, bool keep_memory);
    void set_dac(std::uint8_t index, Rgb6 colour);

    // For the renderer, the displays and tests.
    std::uint8_t plane(int p, std::uint16_t offset) const {
        return memory_[p * plane_size + offset];
    }
    Rgb6 dac(std::uint8_t index) const { return dac_[index]; }
    std::uint8_t pel_mask() const { return pel_mask_; }
    std::uint8_t sequencer(int index) const { return seq_[index]; }
    std::uint8_t graphics(int index) const { return gc_[index]; }
    std::uint8_t attribute(int index) const { return attr_[index]; }
    std::uint8_t crtc(int index) const { return crtc_[index]; }
    bool graphics_mode() const { return attr_[0x10] & 0x01; }
    // Palette address source: while clear, the attribute controller blanks the picture.
    bool display_enabled() const { return attr_index_ & 0x20; }
    bool in_retrace() const;
    // The start address the CRTC is displaying from (the one latched at the last retrace).
    std::uint16_t displayed_start() const;
    // The frame now on screen: frame n begins with its retrace at n/70 s on the clock.
    std::uint64_t frame_number() const;
    // Changes whenever anything that can alter the picture has changed.
    std::uint64_t generation() const;

  private:
    void sync() const;
    std::uint16_t start_register() const { return crtc_[0x0C] << 8 | crtc_[0x0D]; }
    std::uint8_t read_status();
    void write_attribute(std::uint8_t value);
    std::uint8_t read_dac();
    void write_dac(std::uint8_t value);
    std::uint8_t alu(int p, std::uint8_t data) const;

    PortBus& bus_;
    Clock& clock_;
    std::uint64_t poll_cost_us_;

    static constexpr int plane_size = 0x10000;
    std::vector<std::uint8_t> memory_;  // the four planes, one after the other
    std::array<std::uint8_t, 4> latches_{};

    std::uint8_t seq_index_ = 0;
    std::array<std::uint8_t, 5> seq_{};
    std::uint8_t gc_index_ = 0;
    std::array<std::uint8_t, 9> gc_{};
    std::uint8_t crtc_index_ = 0;
    std::array<std::uint8_t, 25> crtc_{};
    std::uint8_t attr_index_ = 0;  // bits 0-4 the register, bit 5 the palette address source
    bool attr_data_next_ = false;  // the flip-flop: false = the next 3C0h write is an index
    std::array<std::uint8_t, 21> attr_{};

    std::array<Rgb6, 256> dac_{};
    std::uint8_t pel_mask_ = 0xFF;
    std::uint8_t dac_write_index_ = 0;
    std::uint8_t dac_read_index_ = 0;
    int dac_component_ = 0;  // 0 red, 1 green, 2 blue
    std::uint8_t dac_pending_[3] = {};
    bool dac_reading_ = false;

    mutable std::uint16_t displayed_start_ = 0;
    mutable std::uint64_t synced_frame_ = 0;
    mutable std::uint64_t generation_ = 0;
};

}  // namespace zeph

// The program's accesses to the graphics window at segment A000h, on the active VGA.
std::uint8_t video_read(std::uint16_t offset);
void video_write(std::uint16_t offset, std::uint8_t value);
