#pragma once
#include <cstdint>

namespace zeph {

// The processor's flags register as a program sees it through pushf and popf. An 8086 (and
// 8088, 80186, 80188) always reads bits 12-15 as ones; an 80286 in real mode always reads them
// as zeros. Bit 1 always reads as one, bits 3 and 5 as zeros.
class Cpu {
  public:
    static constexpr std::uint16_t interrupt_flag = 0x0200;
    enum class Model { i286, i8086 };

    explicit Cpu(Model model) : model_(model) {}

    std::uint16_t pushf() const;
    void popf(std::uint16_t value) { flags_ = value; }
    void cli() { flags_ &= ~interrupt_flag; }
    void sti() { flags_ |= interrupt_flag; }
    bool interrupts_enabled() const { return flags_ & interrupt_flag; }

  private:
    Model model_;
    std::uint16_t flags_ = 0x0202;  // interrupts enabled, as DOS starts a program
};

}  // namespace zeph

// The program's flag instructions and its compiler's interrupt switches, on the active Cpu.
std::uint16_t pushf();
void popf(std::uint16_t flags);
void disable();  // cli
void enable();   // sti
