#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/audio/sample_source.h"
#include "platform/core/clock.h"
#include "platform/ports/port_bus.h"

class CNemuopl;

namespace zeph {

// The FM card at ports 388h (index write, status read) and 389h (data write): an OPL2 register
// file with the chip's two timers, and its sound from an emulated chip.
//
// Port accesses take time on the ISA bus, and programs of the time measured the chip's delays by
// counting status reads. The card therefore keeps its own time: the program's clock, but moved
// on by bus_access_ns for every access, so that a burst of reads lasts as long as on the card
// even when the program's clock stands still between its waits.
class FmCard final : public SampleSource {
  public:
    static constexpr std::uint16_t index_port = 0x388;
    static constexpr std::uint16_t data_port = 0x389;
    static constexpr std::uint64_t bus_access_ns = 700;

    struct RegisterWrite {
        std::uint64_t time_ns;  // the card's time of the data write
        std::uint8_t reg;
        std::uint8_t value;
    };

    // Claims the card's ports on bus for the card's lifetime.
    FmCard(PortBus& bus, Clock& clock);
    ~FmCard() override;
    FmCard(const FmCard&) = delete;
    FmCard& operator=(const FmCard&) = delete;

    std::uint8_t reg(std::uint8_t index) const { return regs_[index]; }

    // The register log: every data write while logging is on.
    void set_logging(bool on) { logging_ = on; }
    const std::vector<RegisterWrite>& log() const { return log_; }
    void clear_log() { log_.clear(); }

    void start_sound(int sample_rate) override;
    void mix(std::int32_t* out, std::uint64_t first, std::size_t count) override;

  private:
    struct Timer {
        std::uint8_t preset = 0;
        bool running = false;
        bool masked = false;
        bool flag = false;
        std::uint64_t tick_ns;
        std::uint64_t next_overflow_ns = 0;
    };

    std::uint8_t read(std::uint16_t port);
    void write(std::uint16_t port, std::uint8_t value);
    void access();  // one bus cycle on the card's time
    void write_register(std::uint8_t reg, std::uint8_t value);
    void write_timer_control(std::uint8_t value);
    void update_timers();
    void send_to_chip(std::uint8_t reg, std::uint8_t value);
    void render_until(std::uint64_t sample_end);
    std::uint64_t sample_at(std::uint64_t ns) const;

    PortBus& bus_;
    Clock& clock_;
    std::uint64_t time_ns_ = 0;
    std::uint8_t index_ = 0;
    std::array<std::uint8_t, 256> regs_{};
    std::array<Timer, 2> timers_{Timer{.tick_ns = 80'000}, Timer{.tick_ns = 320'000}};
    bool logging_ = false;
    std::vector<RegisterWrite> log_;

    std::unique_ptr<CNemuopl> chip_;  // only while an output listens
    int sample_rate_ = 0;
    std::uint64_t pending_first_ = 0;  // the output sample index of pending_[0]
    std::vector<std::int16_t> pending_;
    double dc_in_ = 0, dc_out_ = 0;  // the output coupling's last input and output
};

}  // namespace zeph
