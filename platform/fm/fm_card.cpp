#include "platform/fm/fm_card.h"

#include <adplug/nemuopl.h>

#include <algorithm>
#include <cmath>

namespace zeph {

namespace {

constexpr std::uint8_t timer1_reg = 0x02;
constexpr std::uint8_t timer2_reg = 0x03;
constexpr std::uint8_t timer_control_reg = 0x04;
constexpr std::uint8_t test_reg = 0x01;
constexpr std::uint8_t waveform_enable = 0x20;  // in the test register

// An OPL2 reads these low status bits as ones; an OPL3 as zeros.
constexpr std::uint8_t status_idle_bits = 0x06;

// The coupling's high-pass filter: about 7 Hz at 44.1 kHz.
constexpr double dc_pole = 0.999;

bool is_waveform_reg(std::uint8_t reg) {
    return reg >= 0xE0 && reg <= 0xF5;
}

}  // namespace

FmCard::FmCard(PortBus& bus, Clock& clock) : bus_(bus), clock_(clock) {
    bus_.claim(
        index_port, data_port, [this](std::uint16_t port) { return read(port); },
        [this](std::uint16_t port, std::uint8_t value) { write(port, value); });
}

FmCard::~FmCard() {
    bus_.release(index_port, data_port);
}

void FmCard::access() {
    time_ns_ = std::max(time_ns_, clock_.now_us() * 1000) + bus_access_ns;
}

std::uint8_t FmCard::read(std::uint16_t port) {
    access();
    if (port != index_port) return 0xFF;  // the data port is write-only
    update_timers();
    const bool t1 = timers_[0].flag;
    const bool t2 = timers_[1].flag;
    return (t1 || t2 ? 0x80 : 0) | (t1 ? 0x40 : 0) | (t2 ? 0x20 : 0) | status_idle_bits;
}

void FmCard::write(std::uint16_t port, std::uint8_t value) {
    access();
    if (port == index_port) {
        index_ = value;
        return;
    }
    if (logging_) log_.push_back({time_ns_, index_, value});
    write_register(index_, value);
}

void FmCard::write_register(std::uint8_t reg, std::uint8_t value) {
    update_timers();
    regs_[reg] = value;
    switch (reg) {
        case timer1_reg:
            timers_[0].preset = value;
            return;
        case timer2_reg:
            timers_[1].preset = value;
            return;
        case timer_control_reg:
            write_timer_control(value);
            return;
        default:
            break;
    }
    if (!chip_) return;
    // Sound made before this write must not hear it.
    render_until(sample_at(time_ns_));
    send_to_chip(reg, value);
    if (reg == test_reg) {
        for (int r = 0xE0; r <= 0xF5; ++r) send_to_chip(r, regs_[r]);
    }
}

void FmCard::write_timer_control(std::uint8_t value) {
    if (value & 0x80) {  // IRQ reset: clears the flags, the other bits do not count
        for (Timer& t : timers_) t.flag = false;
        return;
    }
    for (int i = 0; i < 2; ++i) {
        Timer& t = timers_[i];
        t.masked = value & (i == 0 ? 0x40 : 0x20);
        const bool start = value & (i == 0 ? 0x01 : 0x02);
        if (start && !t.running) t.next_overflow_ns = time_ns_ + (256 - t.preset) * t.tick_ns;
        t.running = start;
    }
}

void FmCard::update_timers() {
    for (Timer& t : timers_) {
        if (!t.running || t.next_overflow_ns > time_ns_) continue;
        if (!t.masked) t.flag = true;
        // The counter reloads its preset at each overflow.
        const std::uint64_t period = (256 - t.preset) * t.tick_ns;
        t.next_overflow_ns += ((time_ns_ - t.next_overflow_ns) / period + 1) * period;
    }
}

void FmCard::send_to_chip(std::uint8_t reg, std::uint8_t value) {
    // Without the enable bit an OPL2 plays every operator as a sine.
    if (is_waveform_reg(reg) && !(regs_[test_reg] & waveform_enable)) value &= ~0x03;
    chip_->write(reg, value);
}

std::uint64_t FmCard::sample_at(std::uint64_t ns) const {
    constexpr std::uint64_t second = 1'000'000'000;
    const std::uint64_t rate = sample_rate_;
    return ns / second * rate + ns % second * rate / second;
}

void FmCard::start_sound(int sample_rate) {
    sample_rate_ = sample_rate;
    chip_ = std::make_unique<CNemuopl>(sample_rate);  // OPL3 mode stays off after reset
    for (int r = 0x05; r < 0x100; ++r) {
        if (regs_[r]) send_to_chip(r, regs_[r]);
    }
    send_to_chip(test_reg, regs_[test_reg]);
    pending_.clear();
    dc_in_ = dc_out_ = 0;
    pending_first_ = sample_at(std::max(time_ns_, clock_.now_us() * 1000));
}

void FmCard::render_until(std::uint64_t sample_end) {
    std::uint64_t have = pending_first_ + pending_.size();
    // An output that has not listened for so long has lost that stretch anyway: skip it rather
    // than synthesise it in one go.
    const std::uint64_t max_pending = static_cast<std::uint64_t>(sample_rate_);
    if (sample_end - std::min(have, sample_end) > max_pending) {
        pending_.clear();
        pending_first_ = have = sample_end - max_pending;
    }
    constexpr std::size_t chunk = 512;
    std::int16_t stereo[2 * chunk];
    while (have < sample_end) {
        const std::size_t n = std::min<std::uint64_t>(chunk, sample_end - have);
        chip_->update(stereo, static_cast<int>(n));
        // Without OPL3 mode both sides carry the same mix. The card's output is AC-coupled: a
        // silent chip still puts out a small negative level, which the coupling removes.
        for (std::size_t i = 0; i < n; ++i) {
            const double x = stereo[2 * i];
            dc_out_ = x - dc_in_ + dc_pole * dc_out_;
            dc_in_ = x;
            pending_.push_back(static_cast<std::int16_t>(std::lround(dc_out_)));
        }
        have += n;
    }
}

void FmCard::mix(std::int32_t* out, std::uint64_t first, std::size_t count) {
    if (!chip_) return;
    const std::uint64_t end = first + count;
    render_until(end);
    for (std::uint64_t s = std::max(first, pending_first_); s < end; ++s) {
        out[s - first] += pending_[s - pending_first_];
    }
    // Samples before end are heard; what lies ahead of the output stays for the next mix.
    const std::size_t used = std::min<std::uint64_t>(pending_.size(), end - pending_first_);
    if (end > pending_first_) {
        pending_.erase(pending_.begin(), pending_.begin() + used);
        pending_first_ = end;
    }
}

}  // namespace zeph
