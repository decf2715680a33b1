#include "machine/private/sdl_module.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace zeph {
namespace {

namespace fs = std::filesystem;

std::string load_error(const std::string& path) {
    try {
        load_sdl_module("ZEPH_DISPLAY=window", path);
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "";
}

// The test programs lie beside bin/ in the build tree, so they find the module as the
// programs do.
TEST(SdlModule, TheBuiltModuleLoadsWithTheWindowAndTheSound) {
    const SdlModule& module = load_sdl_module("ZEPH_DISPLAY=window", sdl_module_path());
    EXPECT_STREQ(module.version, ZEPH_VERSION);
    EXPECT_NE(module.window_display, nullptr);
    EXPECT_NE(module.sound_device, nullptr);
}

TEST(SdlModule, AModuleThatCannotServeIsRefusedInOneLineNamingIt) {
    testing::TempDir dir;
    const std::string text = dir.write(
        "text.so", "A text file under a library's name, longer than the header of a library.\n");
    const std::string missing = dir.path("missing.so");
    const struct {
        std::string path, why;
    } cases[] = {
        {missing, "cannot open shared object file: No such file or directory"},
        // As when SDL is not installed: the library it needs is named.
        {MODULE_NEEDING_ABSENT,
         "libtest_absent_library.so: cannot open shared object file: No such file or directory"},
        {text, "invalid ELF header"},
        {ABSENT_LIBRARY, "it has no zeph_sdl_module"},
        {OTHER_VERSION_MODULE, "it is of version 0.0.0, not " ZEPH_VERSION},
    };
    for (const auto& c : cases)
        EXPECT_EQ(load_error(c.path),
                  "ZEPH_DISPLAY=window: cannot load the SDL module '" + c.path + "': " + c.why);
}

// A copy of miravel in a folder without lib/ beside it: only what needs SDL is refused.
TEST(SdlModule, WithoutTheModuleOnlyTheWindowAndTheSoundAreRefused) {
    testing::TempDir dir;
    const fs::path miravel = dir.dir("bin") / "miravel";
    fs::copy_file(fs::path(testing::bin_dir()) / "miravel", miravel);
    const std::string doc = dir.write("doc.txt", "A line\n");
    const std::string refused = "cannot load the SDL module '" +
                                dir.path("lib/zeph/modules/sdl.so") +
                                "': cannot open shared object file: No such file or directory\n";
    const struct {
        const char* what;
        std::vector<std::string> args, env;
        int status;
        std::string err;
    } cases[] = {
        {"window", {doc}, {"ZEPH_DISPLAY=window"}, 2, "ZEPH_DISPLAY=window: " + refused},
        // The module is asked for before the terminal is: standard output is no terminal here.
        {"terminal with sound", {doc}, {"ZEPH_DISPLAY=terminal"}, 2, "ZEPH_AUDIO=auto: " + refused},
        {"headless", {doc}, {"ZEPH_DISPLAY=headless", "ZEPH_KEYS=Esc"}, 0, ""},
        {"headless to a WAV file",
         {doc},
         {"ZEPH_DISPLAY=headless", "ZEPH_KEYS=Esc", "ZEPH_AUDIO=wav:" + dir.path("a.wav")},
         0,
         ""},
        {"--version", {"--version"}, {}, 0, ""},
    };
    for (const auto& c : cases) {
        std::vector<std::string> env = c.env;
        env.push_back("ZEPH_VIDEO=ega");  // no intro
        const auto r = testing::run_program({miravel.string(), c.args, env});
        EXPECT_EQ(r.status, c.status) << c.what;
        EXPECT_EQ(r.err, c.err) << c.what;
    }
}

// SDL brings some 45 libraries (X11, Wayland, the sound servers' with their codecs); a run
// that needs none of them must not pay for loading them.
TEST(SdlModule, RunsWithoutWindowOrSoundLoadNoSdl) {
    testing::TempDir dir;
    const std::string doc = dir.write("doc.txt", "A line\n");
    const struct {
        const char* what;
        std::vector<std::string> args, env;
    } cases[] = {
        {"headless", {doc}, {"ZEPH_DISPLAY=headless", "ZEPH_KEYS=Esc"}},
        // Refused for want of a terminal, after the machine has chosen its sound.
        {"terminal without sound", {doc}, {"ZEPH_DISPLAY=terminal", "ZEPH_AUDIO=none"}},
        {"--help", {"--help"}, {}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> env = c.env;
        env.insert(env.end(), {"ZEPH_VIDEO=ega", "LD_DEBUG=libs"});
        const auto r = testing::run_program({"miravel", c.args, env});
        ASSERT_NE(r.err.find("calling init:"), std::string::npos) << c.what << ": no LD_DEBUG";
        EXPECT_EQ(r.err.find("libSDL2"), std::string::npos) << c.what;
    }
}

}  // namespace
}  // namespace zeph
