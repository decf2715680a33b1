/*
 * Checks the way from arguments to the settings of an installation: parse_command_line sorts them
 * into a CommandLine, apply_command_line checks the disks and fills in the Settings, and
 * make_target creates the target directory in a separate, later step. The last two report failure
 * as a message that starts with the program name passed in, and success as an empty string. Disks
 * and targets are real entries in a temporary tree.
 */
#include "install/command_line.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "tests/support/temp_dir.h"

namespace install {
namespace {

namespace fs = std::filesystem;

TEST(CommandLine, OptionsAndDisks) {
    struct Case {
        std::vector<std::string> args;
        bool yes;
        // nullopt means --target was not given; an empty string means it was given without a
        // directory, which comes with an error.
        std::optional<std::string> target;
        std::vector<std::string> disks;
        // Holds the first complaint: for -y --bogus it names -y.
        std::string error;
    } cases[] = {
        {{}, false, std::nullopt, {}, ""},
        {{"d1", "--yes", "d2"}, true, std::nullopt, {"d1", "d2"}, ""},
        {{"--target", "/t", "d1"}, false, "/t", {"d1"}, ""},
        {{"--target=/t", "d1"}, false, "/t", {"d1"}, ""},
        {{"--", "--yes", "-"}, false, std::nullopt, {"--yes", "-"}, ""},
        {{"-"}, false, std::nullopt, {"-"}, ""},
        {{"--target"}, false, "", {}, "--target needs a directory"},
        {{"--target="}, false, "", {}, "--target needs a directory"},
        {{"-y", "--bogus"}, false, std::nullopt, {}, "unknown option '-y'"},
    };
    for (const Case& c : cases) {
        CommandLine line = parse_command_line(c.args);
        std::string shown = ::testing::PrintToString(c.args);
        EXPECT_EQ(line.yes, c.yes) << shown;
        EXPECT_EQ(line.target, c.target) << shown;
        EXPECT_EQ(line.disks, c.disks) << shown;
        EXPECT_EQ(line.error, c.error) << shown;
    }
    EXPECT_TRUE(parse_command_line({"d1", "--help"}).help);
    EXPECT_TRUE(parse_command_line({"--version"}).version);
}

TEST(CommandLine, DisksBecomeDriveAAndTheTargetDriveC) {
    zeph::testing::TempDir tree;
    // A directory and a plain file both pass as disks; the file's single byte shows that its
    // contents are not judged at this point.
    std::string d1 = tree.dir("d1").string(), img = tree.write("d2.img", "x");
    // Neither c nor c/deep exists yet, so make_target has to create the parent too.
    CommandLine line = parse_command_line({d1, img, "--target", tree.path("c/deep")});
    zeph::Settings s;
    s.drives[2] = {"/elsewhere"};  // ZEPH_DRIVE_C: --target wins
    ASSERT_EQ(apply_command_line(line, s, "zeph-install"), "");
    EXPECT_EQ(s.drives[0], (std::vector<std::string>{d1, img}));
    EXPECT_TRUE(s.disk_sets[0]);
    EXPECT_EQ(s.drives[2], std::vector<std::string>{tree.path("c/deep")});
    EXPECT_FALSE(tree.exists("c"));  // made once the machine stands
    EXPECT_EQ(make_target(line, "zeph-install"), "");
    EXPECT_TRUE(fs::is_directory(tree / "c/deep"));
    EXPECT_EQ(make_target(line, "zeph-install"), "");  // already there
}

TEST(CommandLine, RunsThatAreRefusedBeforeAnyScreen) {
    zeph::testing::TempDir tree;
    std::string d1 = tree.dir("d1").string(), fifo = tree.path("fifo");
    // A FIFO does exist, so it is refused for its type and not as a missing file.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> drive_a;
        std::string message;
    } cases[] = {
        {{},
         {},
         "zeph-install: no disks to install from: give them as arguments "
         "(zeph-install DISK...) or set ZEPH_DRIVE_A"},
        {{"--yes"},
         {},
         "zeph-install: no disks to install from: give them as arguments "
         "(zeph-install DISK...) or set ZEPH_DRIVE_A"},
        {{d1},
         {d1},
         "zeph-install: disks given on the command line and ZEPH_DRIVE_A both name "
         "drive A:; give one of them"},
        {{d1, tree.path("disk2.img")},
         {},
         "zeph-install: cannot use '" + tree.path("disk2.img") +
             "' as a disk: No such file or directory"},
        {{fifo},
         {},
         "zeph-install: cannot use '" + fifo +
             "' as a disk: a FIFO, not a directory or a disk image"},
    };
    for (const Case& c : cases) {
        // Fresh settings for each case, since apply_command_line writes to them and a drive A:
        // left over would bring the refusal for naming it twice.
        zeph::Settings s;
        s.drives[0] = c.drive_a;
        EXPECT_EQ(apply_command_line(parse_command_line(c.args), s, "zeph-install"), c.message);
    }
    // A plain file stands in the way both as the parent, file/c, and as the target itself; the
    // reason given is the same.
    std::string file = tree.write("file");
    EXPECT_EQ(make_target(parse_command_line({"--target", file + "/c"}), "zeph-install"),
              "zeph-install: cannot make the target directory '" + file + "/c': Not a directory");
    EXPECT_EQ(make_target(parse_command_line({"--target", file}), "zeph-install"),
              "zeph-install: cannot make the target directory '" + file + "': Not a directory");
}

// --yes answers the drive dialog with the drive that holds the disks: B: when only B: does.
TEST(CommandLine, YesRunsHeadlessWithTheDialogsAnswered) {
    zeph::testing::TempDir tree;
    std::string d = tree.dir("d").string();
    zeph::Settings s;
    // Display and keys are set beforehand to show that --yes replaces them.
    s.display = zeph::Settings::Display::terminal;
    s.keys = "Esc";
    ASSERT_EQ(apply_command_line(parse_command_line({"--yes", d}), s, "i"), "");
    EXPECT_EQ(s.display, zeph::Settings::Display::headless);
    EXPECT_EQ(s.keys, "A Enter Enter Enter");
    zeph::Settings b;
    // Index 1 is B:. With no disk arguments and A: empty, a filled B: is enough to avoid the
    // no-disks refusal, and the first key becomes B.
    b.drives[1] = {d};
    ASSERT_EQ(apply_command_line(parse_command_line({"--yes"}), b, "i"), "");
    EXPECT_EQ(b.keys, "B Enter Enter Enter");
}

}  // namespace
}  // namespace install
