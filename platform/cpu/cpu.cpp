/*
 * Builds the flags word a program reads, and passes the free functions on to the active Cpu.
 */
#include "platform/cpu/cpu.h"

#include "platform/core/active.h"

namespace zeph {

std::uint16_t Cpu::pushf() const {
    std::uint16_t v = (flags_ | 0x0002) & ~0x0028;
    // The initial flags 0x0202 read as 0xF202 on i8086 and as 0x0202 on i286.
    return model_ == Model::i8086 ? v | 0xF000 : v & 0x0FFF;
}

}  // namespace zeph

std::uint16_t pushf() {
    return zeph::Active<zeph::Cpu>::get().pushf();
}
void popf(std::uint16_t flags) {
    zeph::Active<zeph::Cpu>::get().popf(flags);
}
void disable() {
    zeph::Active<zeph::Cpu>::get().cli();
}
void enable() {
    zeph::Active<zeph::Cpu>::get().sti();
}
