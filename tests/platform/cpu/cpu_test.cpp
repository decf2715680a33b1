#include "platform/cpu/cpu.h"

#include <gtest/gtest.h>

#include "platform/core/active.h"

namespace zeph {
namespace {

// The intro's processor check: clear bits 12-15, read them back, restore the flags.
std::uint16_t high_bits_after_clearing() {
    std::uint16_t saved = pushf();
    // The mask keeps the lower twelve bits, the interrupt flag among them, so only the bits under
    // test change.
    popf(saved & 0x0FFF);
    std::uint16_t back = pushf();
    popf(saved);
    return back & 0xF000;
}

TEST(Cpu, BitsTwelveToFifteenTellTheProcessorsApart) {
    struct Case {
        Cpu::Model model;
        std::uint16_t high_bits;
    };
    for (Case c : {Case{Cpu::Model::i8086, 0xF000}, Case{Cpu::Model::i286, 0x0000}}) {
        Cpu cpu(c.model);
        Active<Cpu> active(cpu);
        EXPECT_EQ(high_bits_after_clearing(), c.high_bits);
        EXPECT_TRUE(cpu.interrupts_enabled()) << "the check leaves the interrupt flag as it was";
        popf(0xF000);
        EXPECT_EQ(pushf() & 0xF000, c.high_bits) << "and a 286 in real mode cannot set them";
    }
}

TEST(Cpu, FixedBitsReadAsTheProcessorHasThem) {
    Cpu cpu(Cpu::Model::i286);
    cpu.popf(0x0FFF);
    EXPECT_EQ(cpu.pushf(), 0x0FD7);
    cpu.popf(0x0000);
    EXPECT_EQ(cpu.pushf(), 0x0002);
}

TEST(Cpu, DisableAndEnableSwitchTheInterruptFlag) {
    Cpu cpu(Cpu::Model::i286);
    Active<Cpu> active(cpu);
    EXPECT_TRUE(cpu.interrupts_enabled());
    disable();
    EXPECT_FALSE(cpu.interrupts_enabled());
    EXPECT_EQ(pushf() & Cpu::interrupt_flag, 0);
    enable();
    EXPECT_TRUE(cpu.interrupts_enabled());
    popf(pushf() & ~Cpu::interrupt_flag);
    EXPECT_FALSE(cpu.interrupts_enabled());
}

}  // namespace
}  // namespace zeph
