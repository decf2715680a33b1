/*
 * Checks that the bus passes port accesses to the handlers that claimed them and reads 0xFF
 * elsewhere, also after a release.
 */
#include "platform/ports/port_bus.h"

#include <gtest/gtest.h>

#include "platform/core/active.h"

namespace zeph {
namespace {

TEST(PortBus, RoutesClaimedPortsAndFloatsTheRest) {
    PortBus bus;
    Active<PortBus> active(bus);
    std::uint8_t reg = 0;
    // Both ends of the range are included; 0x387 and 0x38A below are its neighbours.
    bus.claim(
        0x388, 0x389, [&](std::uint16_t p) { return p == 0x388 ? 0x06 : reg; },
        [&](std::uint16_t, std::uint8_t v) { reg = v; });
    outportb(0x389, 0x42);
    EXPECT_EQ(reg, 0x42);
    EXPECT_EQ(inportb(0x388), 0x06);
    EXPECT_EQ(inportb(0x389), 0x42);
    EXPECT_EQ(inportb(0x387), 0xFF);
    EXPECT_EQ(inportb(0x38A), 0xFF);
    bus.release(0x388, 0x389);
    EXPECT_EQ(inportb(0x389), 0xFF);
}

}  // namespace
}  // namespace zeph
