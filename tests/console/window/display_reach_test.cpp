/*
 * Checks how an X display name is split into host and number, and how the message for a window
 * that cannot open is worded from the display settings and SDL's own error text.
 */
#include "console/window/private/display_reach.h"

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"

namespace zeph {
namespace {

TEST(ParseXDisplay, HostAndNumberAsXlibReadsThem) {
    const struct {
        const char* display;
        const char* host;
        int number;
    } cases[] = {
        {":0", "", 0},
        {":12.1", "", 12},
        {"unix:3", "unix", 3},
        {"unix/:4", "unix", 4},
        {"localhost:10.0", "localhost", 10},
        {"tcp/x.example:2", "x.example", 2},
    };
    for (const auto& c : cases) {
        const auto p = parse_x_display(c.display);
        ASSERT_TRUE(p) << c.display;
        EXPECT_EQ(p->host, c.host) << c.display;
        EXPECT_EQ(p->number, c.number) << c.display;
    }
    // The colon and at least one digit after it are required, and six digits are refused.
    for (const char* bad : {"", "0", ":", ":x", "host:", ":123456"})
        EXPECT_FALSE(parse_x_display(bad)) << bad;
}

TEST(WindowRefusal, NoDisplayAndAWaylandSocketThatIsNotThere) {
    EXPECT_EQ(window_refusal({}, "x11,wayland not available"),
              "no display set: DISPLAY and WAYLAND_DISPLAY are empty (SDL: x11,wayland not "
              "available)");
    // No socket of that name is in this directory, so the message quotes the system's text for a
    // missing file after the full path.
    testing::TempDir run;
    EXPECT_EQ(window_refusal({"", "wayland-7", run.path()}, "no"),
              "cannot connect to WAYLAND_DISPLAY 'wayland-7': " + run.path("wayland-7") +
                  ": No such file or directory (SDL: no)");
}

}  // namespace
}  // namespace zeph
