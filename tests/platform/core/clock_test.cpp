/*
 * Checks that virtual time starts at zero, advances by sleeping and ignores a target already past.
 */
#include "platform/core/clock.h"

#include <gtest/gtest.h>

namespace zeph {
namespace {

TEST(VirtualClock, MovesOnlyForward) {
    VirtualClock c;
    EXPECT_EQ(c.now_us(), 0u);
    c.sleep_ms(2000);
    EXPECT_EQ(c.now_ms(), 2000u);
    c.sleep_until_us(5);
    EXPECT_EQ(c.now_ms(), 2000u);
}

}  // namespace
}  // namespace zeph
