/*
 * Answers the video BIOS calls from two pieces of state: the current mode number and whether the
 * last mode set kept video memory. A mode set finds the number's table entry, programs the VGA
 * from it and then runs the hook. The queries look the same number up again and change no state
 * here. The free functions at the end need a live Active scope, since get() aborts without one.
 */
#include "platform/bios/video_bios.h"

#include <algorithm>

#include "platform/bios/private/video_modes.h"
#include "platform/core/active.h"

namespace zeph {

namespace {

// Low byte first: 0x3D4 written at 0x1E leaves D4h there and 03h at 0x1F.
void put_word(std::span<std::uint8_t, 64> b, int at, std::uint16_t v) {
    b[at] = v & 0xFF;
    b[at + 1] = v >> 8;
}

}  // namespace

VideoBios::VideoBios(Vga& vga, Adapter adapter) : vga_(vga), adapter_(adapter) {
    // What the power-on self test leaves: mode 03h, nothing drawn.
    load(*find_video_mode(mode_));
}

void VideoBios::load(const VideoMode& m) {
    vga_.load_mode(m.registers, memory_kept_);
    // Entries from 64 up are reset too, so no colour set under an earlier mode survives.
    for (int i = 0; i < 256; ++i) vga_.set_dac(i, i < 64 ? m.dac[i] : Rgb6{});
}

void VideoBios::set_mode(std::uint8_t al) {
    std::uint8_t number = al & 0x7F;
    const VideoMode* m = find_video_mode(number);
    // Returning before mode_ changes keeps it a number the table has; the queries dereference
    // their lookup unchecked on that ground.
    if (!m) return;
    mode_ = number;
    // Set before load(), which hands it to the VGA: 0x83 selects mode 3 with memory kept, and
    // get_mode() then reports 0x83.
    memory_kept_ = al & 0x80;
    load(*m);
    if (mode_hook_) mode_hook_(mode_, !memory_kept_);
}

VideoBios::ModeInfo VideoBios::get_mode() const {
    const VideoMode* m = find_video_mode(mode_);
    return ModeInfo{static_cast<std::uint8_t>(mode_ | (memory_kept_ ? 0x80 : 0)), m->columns, 0};
}

std::uint8_t VideoBios::functionality_state(std::uint16_t implementation_type,
                                            std::span<std::uint8_t, 64> buffer) const {
    if (adapter_ != Adapter::vga || implementation_type != 0) return 0x00;
    const VideoMode* m = find_video_mode(mode_);
    std::fill(buffer.begin(), buffer.end(), 0);
    // Offset 0 would point at the static functionality table, which has no address here.
    buffer[0x04] = mode_;
    put_word(buffer, 0x05, m->columns);
    put_word(buffer, 0x07, m->page_bytes);
    put_word(buffer, 0x1E, 0x3D4);
    buffer[0x22] = m->rows;
    put_word(buffer, 0x23, m->char_height);
    buffer[0x25] = 0x08;  // VGA with a colour display
    put_word(buffer, 0x27, 16);
    buffer[0x29] = m->pages;
    buffer[0x2A] = m->scan_lines_code;
    buffer[0x31] = 3;  // 256 KB
    return 0x1B;
}

}  // namespace zeph

void video_set_mode(std::uint8_t mode) {
    zeph::Active<zeph::VideoBios>::get().set_mode(mode);
}

zeph::VideoBios::ModeInfo video_get_mode() {
    return zeph::Active<zeph::VideoBios>::get().get_mode();
}

std::uint8_t video_functionality_state(std::uint16_t implementation_type,
                                       std::span<std::uint8_t, 64> buffer) {
    return zeph::Active<zeph::VideoBios>::get().functionality_state(implementation_type, buffer);
}
