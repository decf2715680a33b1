/*
 * Checks how a folder for screenshots is chosen and how a file name in it is built, both against
 * real files in a temporary directory. The folder test passes its variables through a lookup
 * function made from a map, so each case states its own without changing the process's
 * environment. The name test adds files one at a time to force the next number.
 */
#include "console/window/private/screenshot_file.h"

#include <gtest/gtest.h>

#include <map>

#include "tests/support/temp_dir.h"

namespace zeph {
namespace {

// The lambda keeps its own copy of the map, so the lookup outlives this call; an absent name gives
// nullopt, not an empty string.
EnvLookup environment(std::map<std::string, std::string> values) {
    return [values](const char* name) -> std::optional<std::string> {
        auto it = values.find(name);
        if (it == values.end()) return std::nullopt;
        return it->second;
    };
}

TEST(PicturesFolder, TheFirstOfTheUsersFoldersThatIsThere) {
    testing::TempDir t;
    const std::string home = t.path("home");
    t.dir("home/Pictures");
    t.dir("home/Bilder");
    t.dir("elsewhere");
    t.write("home/.config/user-dirs.dirs",
            "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
            "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n");
    EXPECT_EQ(
        pictures_folder(environment({{"HOME", home}, {"XDG_PICTURES_DIR", t.path("elsewhere")}})),
        t.path("elsewhere"));
    EXPECT_EQ(pictures_folder(environment({{"HOME", home}, {"XDG_PICTURES_DIR", t.path("none")}})),
              home + "/Bilder");
    // With XDG_CONFIG_HOME pointing elsewhere, the file under home/.config no longer counts
    // although it still names Bilder, so the answer falls to Pictures.
    EXPECT_EQ(
        pictures_folder(environment({{"HOME", home}, {"XDG_CONFIG_HOME", t.path("no-config")}})),
        home + "/Pictures");
    t.write("home/.config/user-dirs.dirs", "XDG_PICTURES_DIR=\"/no/such/folder\"\n");
    EXPECT_EQ(pictures_folder(environment({{"HOME", home}})), home + "/Pictures");
    EXPECT_EQ(pictures_folder(environment({{"HOME", t.path("elsewhere")}})),
              std::filesystem::current_path().string());
    EXPECT_EQ(pictures_folder(environment({})), std::filesystem::current_path().string());
}

TEST(ScreenshotPath, TheProgramAndTheTimeAndANumberWhenTaken) {
    testing::TempDir t;
    std::tm when{};
    when.tm_year = 2024 - 1900;
    when.tm_mon = 2;
    when.tm_mday = 9;
    when.tm_hour = 14;
    when.tm_min = 5;
    when.tm_sec = 7;
    // -1 lets mktime work out whether daylight saving applies, so that local hour 14 comes back as
    // 14 in the name.
    when.tm_isdst = -1;
    const std::time_t time = std::mktime(&when);
    const std::string first = t.path("zeph-install-20240309-140507.png");
    EXPECT_EQ(screenshot_path(t.path(), "zeph-install", time), first);
    t.write("zeph-install-20240309-140507.png");
    EXPECT_EQ(screenshot_path(t.path(), "zeph-install", time),
              t.path("zeph-install-20240309-140507-2.png"));
    t.write("zeph-install-20240309-140507-2.png");
    EXPECT_EQ(screenshot_path(t.path(), "zeph-install", time),
              t.path("zeph-install-20240309-140507-3.png"));
}

}  // namespace
}  // namespace zeph
