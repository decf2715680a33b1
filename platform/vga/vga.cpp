/*
 * Emulates the VGA's registers and its four memory planes. Port accesses go through in() and out()
 * to the indexed register banks, while video_read() and video_write() reach the planes through the
 * latches, which read() fills and write() combines with new data. Steps that can change the
 * picture raise generation_, so a display can tell whether to draw again. No timer runs for the
 * retrace: sync() compares frame numbers when the start address or the generation is asked for and
 * before a CRTC register is written.
 */
#include "platform/vga/vga.h"

#include <algorithm>

#include "platform/core/active.h"

namespace zeph {

namespace {

constexpr std::uint64_t us_per_second = 1'000'000;

std::uint8_t rotate_right(std::uint8_t v, int n) {
    // Just the low three bits count, so write() can pass the whole of gc_[3], whose bits 3 and 4
    // choose the operation in alu(). Rotating 0x81 by 1 gives 0xC0.
    n &= 7;
    return n ? static_cast<std::uint8_t>(v >> n | v << (8 - n)) : v;
}

std::uint8_t expand(bool bit) {
    return bit ? 0xFF : 0x00;
}

}  // namespace

Vga::Vga(PortBus& bus, Clock& clock, std::uint64_t poll_cost_us)
    : bus_(bus), clock_(clock), poll_cost_us_(poll_cost_us), memory_(4 * plane_size) {
    // These three values open the bit mask, all four planes for writing and all four for display.
    // With zeros in the first two, a write before load_mode() would leave memory as it was.
    gc_[8] = 0xFF;
    seq_[2] = 0x0F;
    attr_[0x12] = 0x0F;
    synced_frame_ = frame_number();
    auto reader = [this](std::uint16_t port) { return in(port); };
    auto writer = [this](std::uint16_t port, std::uint8_t value) { out(port, value); };
    bus_.claim(0x3C0, 0x3CF, reader, writer);
    bus_.claim(0x3D4, 0x3D5, reader, writer);
    bus_.claim(0x3DA, 0x3DA, reader, writer);
}

Vga::~Vga() {
    bus_.release(0x3C0, 0x3CF);
    bus_.release(0x3D4, 0x3D5);
    bus_.release(0x3DA, 0x3DA);
}

std::uint64_t Vga::frame_number() const {
    return clock_.now_us() * frames_per_second / us_per_second;
}

bool Vga::in_retrace() const {
    // The phase runs from 0 to 999,999 over a frame, and the retrace holds while it is under
    // 100,000. At 1000 us it is 70,000, inside; at 1500 us it is 105,000, outside.
    std::uint64_t phase = clock_.now_us() * frames_per_second % us_per_second;
    return phase < us_per_second / retrace_part;
}

// Every retrace start since the last access took over the start register as it stood then;
// the register has not changed since that access, so one take-over stands for them all.
void Vga::sync() const {
    std::uint64_t frame = frame_number();
    if (frame == synced_frame_) return;
    synced_frame_ = frame;
    // A retrace that finds the same start address leaves the picture alone, so generation_ stays
    // put and nothing is redrawn for it.
    if (displayed_start_ != start_register()) {
        displayed_start_ = start_register();
        ++generation_;
    }
}

std::uint16_t Vga::displayed_start() const {
    sync();
    return displayed_start_;
}

std::uint64_t Vga::generation() const {
    sync();
    return generation_;
}

std::uint8_t Vga::read(std::uint16_t offset) {
    // All four latches load in both read modes, even though one byte is returned; a later write()
    // may depend on any of them.
    for (int p = 0; p < 4; ++p) latches_[p] = memory_[p * plane_size + offset];
    if (!(gc_[5] & 0x08)) return latches_[gc_[4] & 3];
    // Read mode 1: a bit is set where every plane that counts matches the compare colour.
    std::uint8_t differs = 0;
    for (int p = 0; p < 4; ++p) {
        // Planes whose bit in gc_[7] is clear are ignored. With all four clear, nothing can differ
        // and the result is 0xFF.
        if (gc_[7] >> p & 1) differs |= latches_[p] ^ expand(gc_[2] >> p & 1);
    }
    return static_cast<std::uint8_t>(~differs);
}

std::uint8_t Vga::alu(int p, std::uint8_t data) const {
    switch (gc_[3] >> 3 & 3) {
        case 1:
            return data & latches_[p];
        case 2:
            return data | latches_[p];
        case 3:
            return data ^ latches_[p];
        default:
            return data;
    }
}

void Vga::write(std::uint16_t offset, std::uint8_t value) {
    int mode = gc_[5] & 3;
    std::uint8_t mask = gc_[8];
    std::uint8_t rotated = rotate_right(value, gc_[3]);
    // In mode 3 the program's byte narrows the bit mask instead of supplying data; the colour
    // comes from gc_[0].
    if (mode == 3) mask &= rotated;
    for (int p = 0; p < 4; ++p) {
        if (!(seq_[2] >> p & 1)) continue;
        std::uint8_t result;
        if (mode == 1) {
            // Mode 1 copies the latches as they are, past the mask and alu(), so one read and one
            // write move four planes' bytes.
            result = latches_[p];
        } else {
            std::uint8_t data;
            if (mode == 2) {
                data = expand(value >> p & 1);
            } else if (mode == 3 || gc_[1] >> p & 1) {
                data = expand(gc_[0] >> p & 1);
            } else {
                data = rotated;
            }
            // Bits outside the mask keep the latched value, not what memory holds now, so a
            // program must read the byte first. With mask 0x80, data 0xFF and latch 0x0F, the
            // result is 0x8F.
            result = static_cast<std::uint8_t>((alu(p, data) & mask) | (latches_[p] & ~mask));
        }
        memory_[p * plane_size + offset] = result;
    }
    ++generation_;
}

std::uint8_t Vga::read_status() {
    // Reading the status puts the flip-flop back to the index state, which is how a program makes
    // sure of what its next 3C0h write means.
    attr_data_next_ = false;
    std::uint8_t status = in_retrace() ? 0x09 : 0x00;
    // The status is taken before the clock moves, so it describes the moment the read began.
    clock_.sleep_until_us(clock_.now_us() + poll_cost_us_);
    return status;
}

void Vga::write_attribute(std::uint8_t value) {
    if (!attr_data_next_) {
        // The exclusive-or picks out a change of bit 5; choosing another register with that bit
        // unchanged does not alter the picture.
        if ((value ^ attr_index_) & 0x20) ++generation_;  // the picture switched on or off
        attr_index_ = value & 0x3F;
    } else {
        int index = attr_index_ & 0x1F;
        // The palette registers are locked while the display reads them.
        bool locked = index < 16 && (attr_index_ & 0x20);
        if (index < static_cast<int>(attr_.size()) && !locked) {
            attr_[index] = value;
            ++generation_;
        }
    }
    attr_data_next_ = !attr_data_next_;
}

void Vga::write_dac(std::uint8_t value) {
    // Components wait here until the third arrives, so an entry does not show a half-written
    // colour.
    dac_pending_[dac_component_] = value & 0x3F;
    if (++dac_component_ < 3) return;
    dac_component_ = 0;
    // The index is 8 bits wide and goes from 255 back to 0, which keeps it inside the 256 entries.
    dac_[dac_write_index_++] = Rgb6{dac_pending_[0], dac_pending_[1], dac_pending_[2]};
    ++generation_;
}

std::uint8_t Vga::read_dac() {
    const Rgb6& c = dac_[dac_read_index_];
    std::uint8_t v = dac_component_ == 0 ? c.r : dac_component_ == 1 ? c.g : c.b;
    // Reads and writes share dac_component_, so a program must set the index through 3C7h or 3C8h
    // before it changes from one to the other.
    if (++dac_component_ == 3) {
        dac_component_ = 0;
        ++dac_read_index_;
    }
    return v;
}

std::uint8_t Vga::in(std::uint16_t port) {
    switch (port) {
        case 0x3C0:
            return attr_index_;
        case 0x3C1:
            return (attr_index_ & 0x1F) < attr_.size() ? attr_[attr_index_ & 0x1F] : 0;
        case 0x3C4:
            return seq_index_;
        case 0x3C5:
            return seq_index_ < seq_.size() ? seq_[seq_index_] : 0xFF;
        case 0x3C6:
            return pel_mask_;
        case 0x3C7:
            return dac_reading_ ? 0x00 : 0x03;
        case 0x3C8:
            return dac_write_index_;
        case 0x3C9:
            return read_dac();
        case 0x3CE:
            return gc_index_;
        case 0x3CF:
            return gc_index_ < gc_.size() ? gc_[gc_index_] : 0xFF;
        case 0x3D4:
            return crtc_index_;
        case 0x3D5:
            return crtc_index_ < crtc_.size() ? crtc_[crtc_index_] : 0xFF;
        case 0x3DA:
            return read_status();
        default:
            return 0xFF;
    }
}

void Vga::out(std::uint16_t port, std::uint8_t value) {
    switch (port) {
        case 0x3C0:
            write_attribute(value);
            break;
        case 0x3C4:
            seq_index_ = value;
            break;
        case 0x3C5:
            if (seq_index_ < seq_.size()) seq_[seq_index_] = value;
            ++generation_;  // the clocking mode can blank the screen
            break;
        case 0x3C6:
            pel_mask_ = value;
            ++generation_;
            break;
        case 0x3C7:
            dac_read_index_ = value;
            dac_component_ = 0;
            dac_reading_ = true;
            break;
        case 0x3C8:
            dac_write_index_ = value;
            dac_component_ = 0;
            dac_reading_ = false;
            break;
        case 0x3C9:
            write_dac(value);
            break;
        case 0x3CE:
            gc_index_ = value;
            break;
        case 0x3CF:
            // These registers steer memory accesses, not the display, so generation_ is left
            // alone.
            if (gc_index_ < gc_.size()) gc_[gc_index_] = value;
            break;
        case 0x3D4:
            crtc_index_ = value;
            break;
        case 0x3D5:
            // A retrace before this write took over the value that stood until now.
            sync();
            // A new start address is not yet visible, so generation_ waits until sync() takes it
            // over at a retrace.
            if (crtc_index_ < crtc_.size()) crtc_[crtc_index_] = value;
            break;
        default:
            break;
    }
}

void Vga::load_mode(const VgaRegisters& regs, bool keep_memory) {
    seq_ = regs.sequencer;
    crtc_ = regs.crtc;
    gc_ = regs.graphics;
    attr_ = regs.attribute;
    seq_index_ = gc_index_ = crtc_index_ = 0;
    attr_data_next_ = false;
    // Bit 5 is set so that the picture is on straight after the mode set.
    attr_index_ = 0x20;
    latches_ = {};
    dac_write_index_ = dac_read_index_ = 0;
    dac_component_ = 0;
    dac_reading_ = false;
    pel_mask_ = 0xFF;
    // Without these two lines the old page would stay on display until the next retrace.
    synced_frame_ = frame_number();
    displayed_start_ = start_register();
    if (!keep_memory) std::fill(memory_.begin(), memory_.end(), 0);
    ++generation_;
}

void Vga::set_dac(std::uint8_t index, Rgb6 colour) {
    // This writes the entry directly and leaves the port's index and component counter alone, so a
    // DAC sequence in progress is not disturbed.
    dac_[index] =
        Rgb6{static_cast<std::uint8_t>(colour.r & 0x3F), static_cast<std::uint8_t>(colour.g & 0x3F),
             static_cast<std::uint8_t>(colour.b & 0x3F)};
    ++generation_;
}

}  // namespace zeph

std::uint8_t video_read(std::uint16_t offset) {
    // A Vga must be active when the program touches the window.
    return zeph::Active<zeph::Vga>::get().read(offset);
}

void video_write(std::uint16_t offset, std::uint8_t value) {
    zeph::Active<zeph::Vga>::get().write(offset, value);
}
