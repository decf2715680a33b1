#include "platform/core/settings.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "tests/support/temp_dir.h"

namespace zeph {
namespace {

SettingsResult read(std::map<std::string, std::string> env, bool tty = false) {
    return read_settings(
        [&](const char* name) -> std::optional<std::string> {
            auto it = env.find(name);
            // An absent variable gives nullopt, which is not the same as one set to an empty
            // string: the first selects the default, the second can be refused.
            if (it == env.end()) return std::nullopt;
            return it->second;
        },
        tty);
}

TEST(Settings, DefaultsFollowTheTerminal) {
    EXPECT_EQ(read({}, true).settings.display, Settings::Display::terminal);
    EXPECT_EQ(read({}, false).settings.display, Settings::Display::headless);
    auto s = read({}).settings;
    EXPECT_EQ(s.video, Settings::Video::vga);
    EXPECT_EQ(s.cpu, Settings::Cpu::i286);
    EXPECT_EQ(s.fm, Settings::Fm::opl2);
    EXPECT_EQ(s.audio, Settings::Audio::automatic);
    EXPECT_EQ(s.scale, Settings::Scale::sharp);
    EXPECT_FALSE(s.lpt1);
}

TEST(Settings, ReadsEveryVariable) {
    auto r = read({{"ZEPH_DISPLAY", "window"},
                   {"ZEPH_FONT", "/f/my.psf"},
                   {"ZEPH_KEYS", "Esc"},
                   {"ZEPH_SCREEN", "/tmp/s"},
                   {"ZEPH_PICTURES", "/tmp/p"},
                   {"ZEPH_DRIVE_A", "/d1:/d2"},
                   {"ZEPH_LPT1", "|cat"},
                   {"ZEPH_VIDEO", "ega"},
                   {"ZEPH_CPU", "8086"},
                   {"ZEPH_FM", "none"},
                   {"ZEPH_CELLS", "quadrants"},
                   {"ZEPH_SCALE", "pixels"},
                   {"ZEPH_ROWS", "43"},
                   {"ZEPH_AUDIO", "wav:/tmp/x.wav"}},
                  true);
    ASSERT_EQ(r.error, "");
    const auto& s = r.settings;
    EXPECT_EQ(s.display, Settings::Display::window);
    EXPECT_EQ(s.font_path, "/f/my.psf");
    EXPECT_EQ(s.keys, "Esc");
    EXPECT_EQ(s.screen_file, "/tmp/s");
    EXPECT_EQ(s.pictures_dir, "/tmp/p");
    EXPECT_EQ(s.drives[0], (std::vector<std::string>{"/d1", "/d2"}));
    EXPECT_EQ(s.lpt1, "|cat");
    EXPECT_EQ(s.video, Settings::Video::ega);
    EXPECT_EQ(s.cpu, Settings::Cpu::i8086);
    EXPECT_EQ(s.fm, Settings::Fm::none);
    EXPECT_EQ(s.cells, Settings::Cells::quadrants);
    EXPECT_EQ(s.scale, Settings::Scale::pixels);
    EXPECT_EQ(s.rows, 43);
    EXPECT_EQ(s.audio, Settings::Audio::wav);
    EXPECT_EQ(s.wav_path, "/tmp/x.wav");
}

TEST(Settings, RefusesValuesNotUnderstood) {
    struct Case {
        const char* name;
        const char* value;
        const char* message;
    };
    const Case cases[] = {
        {"ZEPH_DISPLAY", "windows",
         "ZEPH_DISPLAY: 'windows' is not understood; accepted values: terminal, headless, "
         "window"},
        {"ZEPH_FONT", "",
         "ZEPH_FONT: '' is not understood; accepted values: a PSF console font file"},
        {"ZEPH_VIDEO", "cga", "ZEPH_VIDEO: 'cga' is not understood; accepted values: vga, ega"},
        {"ZEPH_CPU", "386", "ZEPH_CPU: '386' is not understood; accepted values: 286, 8086"},
        {"ZEPH_FM", "opl3", "ZEPH_FM: 'opl3' is not understood; accepted values: opl2, none"},
        {"ZEPH_CELLS", "sextants",
         "ZEPH_CELLS: 'sextants' is not understood; accepted values: auto, quadrants, braille"},
        {"ZEPH_SCALE", "nearest",
         "ZEPH_SCALE: 'nearest' is not understood; accepted values: sharp, pixels, smooth"},
        {"ZEPH_ROWS", "19", "ZEPH_ROWS: '19' is not understood; accepted values: auto or 20 to 60"},
        {"ZEPH_ROWS", "61", "ZEPH_ROWS: '61' is not understood; accepted values: auto or 20 to 60"},
        {"ZEPH_ROWS", "040",
         "ZEPH_ROWS: '040' is not understood; accepted values: auto or 20 to 60"},
        {"ZEPH_ROWS", "", "ZEPH_ROWS: '' is not understood; accepted values: auto or 20 to 60"},
        {"ZEPH_AUDIO",
         "wav:", "ZEPH_AUDIO: 'wav:' is not understood; accepted values: auto, none, wav:PATH"},
        {"ZEPH_DRIVE_B", "/a::/b",
         "ZEPH_DRIVE_B: '/a::/b' is not understood; accepted values: a host directory or disk "
         "image, or several separated by ':' (a changer) or '+' (a disk set)"},
        {"ZEPH_DRIVE_B", "/a+/b:/c",
         "ZEPH_DRIVE_B: '/a+/b:/c' is not understood; accepted values: a host directory or disk "
         "image, or several separated by ':' (a changer) or '+' (a disk set)"},
        {"ZEPH_DRIVE_B", "/a+",
         "ZEPH_DRIVE_B: '/a+' is not understood; accepted values: a host directory or disk "
         "image, or several separated by ':' (a changer) or '+' (a disk set)"},
        {"ZEPH_LPT1", "",
         "ZEPH_LPT1: '' is not understood; accepted values: a file path or |COMMAND, either "
         "after utf8:"},
        {"ZEPH_LPT1", "|",
         "ZEPH_LPT1: '|' is not understood; accepted values: a file path or |COMMAND, either "
         "after utf8:"},
        {"ZEPH_LPT1", "utf8:|",
         "ZEPH_LPT1: 'utf8:|' is not understood; accepted values: a file path or |COMMAND, "
         "either after utf8:"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(read({{c.name, c.value}}).error, c.message) << c.name;
    }
}

// Several disks make a changer (':') or a disk set ('+'); a value that names an existing path
// whole is one disk, whatever it holds.
TEST(Settings, DrivesOfSeveralDisks) {
    testing::TempDir tree;
    std::string plus = tree.dir("c++").string(), colon = tree.dir("a:b").string();
    struct Case {
        std::string value;
        std::vector<std::string> disks;
        bool set;
    } cases[] = {
        {"/d1", {"/d1"}, false},
        {"/d1:/d2:/d3", {"/d1", "/d2", "/d3"}, false},
        {"/d1+/d2.img+/d3", {"/d1", "/d2.img", "/d3"}, true},
        {plus, {plus}, false},
        {colon, {colon}, false},
    };
    for (const Case& c : cases) {
        auto r = read({{"ZEPH_DRIVE_A", c.value}});
        ASSERT_EQ(r.error, "") << c.value;
        EXPECT_EQ(r.settings.drives[0], c.disks) << c.value;
        EXPECT_EQ(r.settings.disk_sets[0], c.set) << c.value;
    }
}

// An empty output setting is no output, as when it is not set.
TEST(Settings, EmptyOutputsAreUnset) {
    auto s = read({{"ZEPH_SCREEN", ""}, {"ZEPH_PICTURES", ""}});
    ASSERT_EQ(s.error, "");
    EXPECT_FALSE(s.settings.screen_file);
    EXPECT_FALSE(s.settings.pictures_dir);
}

TEST(Settings, RefusedValuesAreQuotedAsOutsideText) {
    // The escape, bell and newline are quoted in visible form, so the message stays on one line
    // and cannot steer the terminal.
    EXPECT_EQ(read({{"ZEPH_VIDEO", "\x1b]2;PWNED\a\nx"}}).error,
              "ZEPH_VIDEO: '\\e]2;PWNED\\x07\\nx' is not understood; accepted values: vga, ega");
}

// Each setting that names a file is checked before the program starts; nothing is made.
TEST(Settings, FilesThatCannotBeUsedAreRefusedNamingTheSetting) {
    namespace fs = std::filesystem;
    testing::TempDir temp;
    const fs::path& dir = temp.root();
    const std::string file = temp.write("plain", "x");
    struct Case {
        const char* name;
        std::string value, error;
    };
    const Case cases[] = {
        {"ZEPH_SCREEN", dir.string(),
         "ZEPH_SCREEN: cannot write to '" + dir.string() + "': Is a directory"},
        {"ZEPH_SCREEN", file + "/s.txt",
         "ZEPH_SCREEN: cannot write to '" + file + "/s.txt': Not a directory"},
        {"ZEPH_PICTURES", file,
         "ZEPH_PICTURES: cannot write pictures into '" + file + "': Not a directory"},
        {"ZEPH_PICTURES", file + "/a/b",
         "ZEPH_PICTURES: cannot write pictures into '" + file + "/a/b': Not a directory"},
        {"ZEPH_AUDIO", "wav:" + (dir / "none/x.wav").string(),
         "ZEPH_AUDIO: cannot write to '" + (dir / "none/x.wav").string() +
             "': No such file or directory"},
        {"ZEPH_LPT1", dir.string(),
         "ZEPH_LPT1: cannot write to '" + dir.string() + "': Is a directory"},
        {"ZEPH_LPT1", "utf8:" + dir.string(),
         "ZEPH_LPT1: cannot write to '" + dir.string() + "': Is a directory"},
        // Usable: a new file in a directory, new directories below one, a command.
        {"ZEPH_SCREEN", (dir / "new.txt").string(), ""},
        {"ZEPH_PICTURES", (dir / "p/q").string(), ""},
        {"ZEPH_AUDIO", "wav:" + file, ""},
        {"ZEPH_LPT1", "|" + file + "/x", ""},
        {"ZEPH_LPT1", "utf8:|" + file + "/x", ""},
    };
    for (const Case& c : cases) {
        SettingsResult r = read({{c.name, c.value}});
        ASSERT_EQ(r.error, "");
        EXPECT_EQ(check_setting_files(r.settings), c.error) << c.name << " " << c.value;
    }
    EXPECT_FALSE(fs::exists(dir / "new.txt"));
    EXPECT_FALSE(fs::exists(dir / "p"));
}

}  // namespace
}  // namespace zeph
