#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace zeph {
namespace {

// SDL brings some 47 libraries (X11, Wayland, the sound servers' with their codecs); a run
// that needs none of them must not pay for loading them.
TEST(SdlLoading, RunsWithoutWindowOrSoundLoadNoSdl) {
    testing::TempDir dir;
    const std::string doc = dir.write("doc.txt", "A line\n");
    const struct {
        const char* what;
        std::vector<std::string> args, env;
    } cases[] = {
        {"headless", {doc}, {"ZEPH_DISPLAY=headless", "ZEPH_KEYS=Esc Esc"}},
        // Refused for want of a terminal, once the machine has chosen its sound.
        {"terminal without sound", {doc}, {"ZEPH_DISPLAY=terminal", "ZEPH_AUDIO=none"}},
        {"--help", {"--help"}, {}},
        {"--version", {"--version"}, {}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> env = c.env;
        env.push_back("LD_DEBUG=libs");
        const auto r = testing::run_program({"miravel", c.args, env});
        ASSERT_NE(r.err.find("calling init:"), std::string::npos) << c.what << ": no LD_DEBUG";
        EXPECT_EQ(r.err.find("libSDL2"), std::string::npos) << c.what;
    }
}

// A file that is no library under SDL's name, found first on LD_LIBRARY_PATH, stands in for
// an SDL that cannot be loaded: what needs it from the start is refused in one line naming
// it; the rest runs.
TEST(SdlLoading, WithoutSdlWhatNeedsItFromTheStartIsRefused) {
    testing::TempDir dir;
    const std::string sdl = dir.write("lib/libSDL2-2.0.so.0",
                                      "A text file under a library's name, longer than the "
                                      "header of a library.\n");
    const std::string doc = dir.write("doc.txt", "A line\n");
    const std::string refused = "cannot load the SDL 2 library: " + sdl + ": invalid ELF header\n";
    const struct {
        const char* what;
        std::vector<std::string> args, env;
        int status;
        std::string err;
    } cases[] = {
        {"window", {doc}, {"ZEPH_DISPLAY=window"}, 2, "ZEPH_DISPLAY=window: " + refused},
        // The intro's music plays from the start. SDL is asked for before the terminal is:
        // standard output is no terminal here.
        {"terminal with the intro's music",
         {doc},
         {"ZEPH_DISPLAY=terminal"},
         2,
         "ZEPH_AUDIO=auto: " + refused},
        {"headless", {doc}, {"ZEPH_DISPLAY=headless", "ZEPH_KEYS=Esc Esc"}, 0, ""},
        {"--version", {"--version"}, {}, 0, ""},
    };
    for (const auto& c : cases) {
        std::vector<std::string> env = c.env;
        env.push_back("LD_LIBRARY_PATH=" + dir.path("lib"));
        const auto r = testing::run_program({"miravel", c.args, env});
        EXPECT_EQ(r.status, c.status) << c.what;
        EXPECT_EQ(r.err, c.err) << c.what;
    }
}

}  // namespace
}  // namespace zeph
