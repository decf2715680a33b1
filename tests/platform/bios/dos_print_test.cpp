/*
 * Checks where DOS-style printing stops: at the dollar sign, or at the terminating zero when there
 * is none. Printed characters are gathered in a string through a callback.
 */
#include "platform/bios/dos_print.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/core/active.h"

namespace zeph {
namespace {

TEST(DosPrint, WritesUpToTheDollarSign) {
    std::string out;
    DosPrint dos([&](char c) { out += c; });
    Active<DosPrint> active(dos);
    dos_print_string("This intro requires a VGA card\r\n$ and not this");
    EXPECT_EQ(out, "This intro requires a VGA card\r\n");
    // A lone terminator adds nothing to the text already gathered.
    dos_print_string("$");
    EXPECT_EQ(out, "This intro requires a VGA card\r\n");
}

TEST(DosPrint, AStringWithoutTerminatorEndsAtItsZero) {
    std::string out;
    DosPrint dos([&](char c) { out += c; });
    dos.print_string("no terminator");
    EXPECT_EQ(out, "no terminator");
}

}  // namespace
}  // namespace zeph
