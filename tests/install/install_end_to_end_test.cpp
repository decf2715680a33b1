// The built install program, run headless on scratch drives with the sample disks.
#include <gtest/gtest.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "tests/install/snapshots.h"
#include "tests/platform/audio/wav_file.h"
#include "tests/platform/dos/fat_fixture.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace install {
namespace {

namespace fs = std::filesystem;
using testing::Snapshot;
using zeph::testing::file_bytes;

constexpr std::uintmax_t SWAPSIZE = 2621440;

fs::path bin_dir() {
    return zeph::testing::bin_dir();
}
fs::path sample() {
    return bin_dir().parent_path() / "sample";
}

// The seven disks as directories, or as images (disk1.img ...).
std::string changer(const std::string& suffix = "") {
    std::string s;
    for (int k = 1; k <= 7; ++k) {
        if (k > 1) s += ':';
        s += (sample() / ("disk" + std::to_string(k) + suffix)).string();
    }
    return s;
}

// The keys that put disks first ... last into the changer, each when the previous disk is
// done: its beep takes 500 ms of the program's clock.
std::string disk_changes(int first, int last) {
    std::string keys;
    for (int k = first; k <= last; ++k)
        keys += " @" + std::to_string(500 * (k - 1)) + " CtrlF4 Enter";
    return keys;
}

struct Install {
    zeph::testing::TempDir tree;
    fs::path target() const { return tree / "c/ZEPH"; }
    int status = -1;
    std::vector<Snapshot> shots;
    std::string out;

    Install() { tree.dir("c"); }

    // Runs the program with drive A (one directory or a changer) and the key script, under
    // an optional file-size limit in 512-byte blocks.
    void run(const std::string& drive_a, const std::string& keys, long limit_blocks = 0,
             std::vector<std::string> env = {}, fs::path program = bin_dir() / "install") {
        if (!drive_a.empty()) env.push_back("ZEPH_DRIVE_A=" + drive_a);
        env.insert(env.end(), {"ZEPH_DISPLAY=headless", "ZEPH_DRIVE_C=" + (tree / "c").string(),
                               "ZEPH_KEYS=" + keys, "ZEPH_SCREEN=" + (tree / "screens").string()});
        zeph::testing::ProgramRun run{program.string(), {}, env, tree.path()};
        run.file_limit = limit_blocks * 512;
        run.errors_in_output = true;
        zeph::testing::RunResult r = zeph::testing::run_program(run);
        status = r.status;
        shots = testing::read_snapshots((tree / "screens").string());
        out = r.out;
    }

    // Runs the program with a command line and no ZEPH_* settings but the snapshots (and env):
    // standard input /dev/null, standard output and error apart.
    zeph::testing::RunResult command(const std::vector<std::string>& args,
                                     std::vector<std::string> env = {}) {
        env.push_back("ZEPH_SCREEN=" + (tree / "screens").string());
        zeph::testing::RunResult r =
            zeph::testing::run_program({(bin_dir() / "install").string(), args, env, tree.path()});
        status = r.status;
        shots = testing::read_snapshots((tree / "screens").string());
        out = r.out;
        return r;
    }

    // True when every file of SHA256SUMS is in the target with its sum, except those of `but`.
    bool sums_match(const std::vector<std::string>& but) {
        std::ifstream in(sample() / "SHA256SUMS");
        std::ofstream want(tree / "want");
        std::string line;
        while (std::getline(in, line))
            if (std::find(but.begin(), but.end(), line.substr(66)) == but.end())
                want << line << "\n";
        want.close();
        return zeph::testing::run_program({"/usr/bin/sha256sum",
                                           {"-c", "--quiet", (tree / "want").string()},
                                           {},
                                           target().string()})
                   .status == 0;
    }
    bool sums_match(const std::string& but = "") { return sums_match(std::vector{but}); }

    int files() const {
        int n = 0;
        for (auto& e : fs::directory_iterator(target())) n += e.is_regular_file();
        return n;
    }
    bool swap_is_whole() const {
        fs::path swap = target() / "SWAP.DAT";
        if (!fs::exists(swap) || fs::file_size(swap) != SWAPSIZE) return false;
        std::string data = tree.read("c/ZEPH/SWAP.DAT");
        return data.find_first_not_of('\0') == std::string::npos;
    }
    // Whether some screen the program read a key on showed the text.
    bool showed(const std::string& text) const {
        return std::any_of(shots.begin(), shots.end(),
                           [&](const Snapshot& shot) { return shot.shows(text); });
    }
    bool same_as_disk(const std::string& name) const {
        return tree.read("c/ZEPH/" + name) == file_bytes(sample() / "all" / name);
    }
};

void expect_complete(const Install& in) {
    EXPECT_EQ(in.status, 0) << in.out;
    ASSERT_FALSE(in.shots.empty());
    const Snapshot& last = in.shots.back();
    EXPECT_EQ(last.text(10), "         Installation of Zeph complete.");
    EXPECT_EQ(last.text(12), "         To run Zeph type ZEPH and press the Enter key.");
    EXPECT_EQ(last.x, 1);
    EXPECT_EQ(last.y, 14);
    EXPECT_EQ(last.shape, 2);
    EXPECT_NE(in.out.find("Installation of Zeph complete."), std::string::npos);
}

void expect_not_complete(const Install& in, int status = 1) {
    EXPECT_EQ(in.status, status) << in.out;
    ASSERT_FALSE(in.shots.empty());
    EXPECT_EQ(in.shots.back().text(12), "Installation of Zeph not complete.");
}

TEST(InstallEndToEnd, FromOneDirectoryWithEveryDisk) {
    Install in;
    in.run((sample() / "all").string(), "Enter Enter Enter");
    expect_complete(in);
    ASSERT_EQ(in.shots.size(), 4u);  // drive, directory, the one disk prompt, the end
    EXPECT_EQ(in.shots[2].text(11),
              std::string(22, ' ') + "Insert Zeph disk number  1  in drive A:");
    EXPECT_EQ(in.files(), 268 + 1);
    EXPECT_TRUE(in.sums_match());
    EXPECT_TRUE(in.swap_is_whole());
    EXPECT_FALSE(fs::exists(in.target() / "TMPFILE"));
}

TEST(InstallEndToEnd, FromDiskImagesWhichStayAsTheyWere) {
    std::vector<std::string> images;
    for (int k = 1; k <= 7; ++k) images.push_back("disk" + std::to_string(k) + ".img");
    images.push_back("all.img");
    std::vector<std::string> before;
    for (const auto& name : images) before.push_back(file_bytes(sample() / name));

    Install seven;
    seven.run(changer(".img"), "Enter Enter Enter" + disk_changes(2, 7));
    expect_complete(seven);
    ASSERT_EQ(seven.shots.size(), 10u);  // seven disk prompts
    for (int k = 1; k <= 7; ++k)
        EXPECT_EQ(seven.shots[1 + k].text(11), std::string(22, ' ') + "Insert Zeph disk number  " +
                                                   std::to_string(k) + "  in drive A:");
    EXPECT_TRUE(seven.sums_match());
    EXPECT_TRUE(seven.swap_is_whole());

    Install all;
    all.run((sample() / "all.img").string(), "Enter Enter Enter");
    expect_complete(all);
    EXPECT_EQ(all.files(), 268 + 1);
    EXPECT_TRUE(all.sums_match());

    for (std::size_t i = 0; i < images.size(); ++i)
        EXPECT_TRUE(file_bytes(sample() / images[i]) == before[i]) << images[i];
}

// Each kind of damage, on a copy of all.img: the box, Enter retrying, Esc ending with status 4,
// and no file in the target with content other than the disk's.
TEST(InstallEndToEnd, ADamagedImageGivesAFatalHardwareErrorAndNoWrongFile) {
    using zeph::fat_test::Layout;
    struct Case {
        const char* what;
        std::function<void(Layout&, std::string&)> edit;
        const char* damage;  // as the line after the end names it
    } cases[] = {
        {"not FAT", [](Layout&, std::string& b) { std::fill(b.begin() + 11, b.begin() + 24, 0); },
         "general failure"},
        {"cluster outside",
         [](Layout& l, std::string&) { l.set16(l.entry("BRIDGE  PIC") + 26, 4000); },
         "sector not found"},
        {"loop",
         [](Layout& l, std::string&) {
             unsigned first = l.first_cluster("BRIDGE  PIC");
             l.set_next(l.next(first), first);
         },
         "data error"},
        {"ends early",
         [](Layout& l, std::string&) { l.set_next(l.first_cluster("BRIDGE  PIC"), 0xFFF); },
         "data error"},
        {"longer than its chain",
         [](Layout& l, std::string&) { l.set16(l.entry("BRIDGE  PIC") + 28, 60000); },
         "data error"},
        {"cut short", [](Layout&, std::string& b) { b.resize(b.size() / 2); }, "sector not found"},
        {"cross-linked",
         [](Layout& l, std::string&) {
             l.set16(l.entry("ZEPH    CFG") + 26, l.next(l.first_cluster("BRIDGE  PIC")));
         },
         "data error"},
    };
    for (const auto& c : cases) {
        Install in;
        std::string bytes = file_bytes(sample() / "all.img");
        Layout layout(bytes);
        c.edit(layout, bytes);
        zeph::fat_test::write_bytes(in.tree / "all.img", bytes);
        in.run((in.tree / "all.img").string(), "Enter Enter Enter Enter Esc");
        EXPECT_EQ(in.status, 4) << c.what << "\n" << in.out;
        int boxes = 0;
        for (const auto& shot : in.shots) boxes += shot.shows("Fatal hardware error");
        EXPECT_EQ(boxes, 2) << c.what;  // the error, and again after Enter retried
        EXPECT_TRUE(in.out.ends_with("install: " + (in.tree / "all.img").string() + ": " +
                                     c.damage + " in the disk image\n"))
            << c.what << "\n"
            << in.out;
        if (fs::exists(in.target())) {
            for (auto& e : fs::directory_iterator(in.target()))
                EXPECT_TRUE(in.same_as_disk(e.path().filename().string())) << c.what << e.path();
        }
        EXPECT_TRUE(file_bytes(in.tree / "all.img") == bytes) << c.what;
    }
}

TEST(InstallEndToEnd, ATargetOnAnImageIsWriteProtected) {
    Install in;
    // Large enough for the product, so that the space check lets it through to the write.
    fs::path img = in.tree / "hd.img";
    zeph::fat_test::format(img, 32768, "-F 16");
    const std::string before = file_bytes(img);
    in.run((sample() / "all").string(), "Enter Home d Enter Enter Esc", 0,
           {"ZEPH_DRIVE_D=" + img.string()});
    EXPECT_EQ(in.status, 4) << in.out;
    int boxes = 0;
    for (const auto& shot : in.shots) boxes += shot.shows("Fatal hardware error");
    EXPECT_EQ(boxes, 2);
    EXPECT_TRUE(in.out.ends_with("install: " + img.string() + ": a disk image is never written\n"))
        << in.out;
    EXPECT_TRUE(file_bytes(img) == before);
}

TEST(InstallEndToEnd, StartedFromDriveBTheDialogOffersB) {
    Install in;
    fs::path floppy = in.tree.dir("floppy");
    fs::copy_file(bin_dir() / "install", floppy / "INSTALL");
    in.run((sample() / "all").string(), "Esc", 0, {"ZEPH_DRIVE_B=" + floppy.string()},
           floppy / "INSTALL");
    expect_not_complete(in);
    ASSERT_EQ(in.shots.size(), 2u);
    EXPECT_EQ(in.shots[0].text(12), std::string(35, ' ') + "║ B: ║");
}

TEST(InstallEndToEnd, FromTheSevenDiskChanger) {
    Install in;
    in.run(changer(), "Enter Enter Enter" + disk_changes(2, 7));
    expect_complete(in);
    ASSERT_EQ(in.shots.size(), 10u);
    for (int k = 1; k <= 7; ++k) {
        const Snapshot& prompt = in.shots[1 + k];
        EXPECT_EQ(prompt.text(11), std::string(22, ' ') + "Insert Zeph disk number  " +
                                       std::to_string(k) + "  in drive A:");
        EXPECT_EQ(prompt.text(13),
                  std::string(14, ' ') + "Press Enter to continue or Esc to quit installation");
        EXPECT_EQ(prompt.text(22), "");
    }
    EXPECT_TRUE(in.sums_match());
    EXPECT_TRUE(in.swap_is_whole());
}

TEST(InstallEndToEnd, ASwapFileOfAnyOtherSizeIsReplaced) {
    for (std::size_t old_size : {3000000u, 1000u}) {
        Install in;
        in.tree.write("c/ZEPH/SWAP.DAT", std::string(old_size, 'o'));
        in.run((sample() / "all").string(), "Enter Enter Enter");
        expect_complete(in);
        EXPECT_TRUE(in.swap_is_whole()) << old_size;
    }
}

TEST(InstallEndToEnd, EscAtTheFourthDiskLeavesTheFirstThree) {
    Install in;
    in.run(changer(), "Enter Enter Enter" + disk_changes(2, 3) + " @1500 Esc");
    expect_not_complete(in);
    EXPECT_EQ(in.files(), 2 + 35 + 30);
    EXPECT_TRUE(in.same_as_disk("MIRAVEL.LEF"));
}

TEST(InstallEndToEnd, AWrongDiskThenTheRightOne) {
    Install in;
    // Disk 2 is asked for while disk 1 is in the drive: Enter finds the wrong disk.
    in.run(changer(), "Enter Enter Enter @500 Enter @600 CtrlF4 Enter" + disk_changes(3, 7));
    expect_complete(in);
    EXPECT_TRUE(in.shots[4].shows("Not the right disk"));
    EXPECT_EQ(in.shots[4].text(11), "");
}

TEST(InstallEndToEnd, AnEmptyDriveIsRetriedOnceTheDiskIsIn) {
    Install in;
    // The first "disk" of the changer is a directory that does not exist: no disk.
    in.run((in.tree / "none").string() + ":" + (sample() / "all").string(),
           "Enter Enter Enter CtrlF4 Enter");
    expect_complete(in);
    ASSERT_EQ(in.shots.size(), 5u);
    EXPECT_TRUE(in.shots[3].shows("Make sure the disk is firmly in the drive"));
    EXPECT_TRUE(in.sums_match());
}

TEST(InstallEndToEnd, EscAtTheDriveQuestionEndsTheProgramWithStatus4) {
    Install in;
    // The disks are in B:, the drive dialog's A: is not mapped.
    in.run("", "Enter Enter Enter Esc", 0, {"ZEPH_DRIVE_B=" + (sample() / "all").string()});
    EXPECT_EQ(in.status, 4) << in.out;
    ASSERT_EQ(in.shots.size(), 5u);
    EXPECT_TRUE(in.shots[3].shows("Make sure the disk is firmly in the drive"));
    const Snapshot& last = in.shots.back();
    for (int row = 1; row <= 25; ++row) EXPECT_EQ(last.text(row), "");
    EXPECT_EQ(last.attr(1, 1), "1E");  // cleared in yellow on blue, no closing message
    EXPECT_EQ(last.shape, 0);
}

TEST(InstallEndToEnd, AListedFileThatIsNotPackedIsLeftAsItIs) {
    Install in;
    fs::path disks = in.tree.dir("disks");
    fs::copy(sample() / "all", disks);
    { std::ofstream(disks / "GALAXY.DAT", std::ios::binary | std::ios::trunc) << "plain"; }
    in.run(disks.string(), "Enter Enter Enter");
    expect_not_complete(in);
    EXPECT_EQ(in.tree.read("c/ZEPH/GALAXY.DAT"), "plain");
    EXPECT_TRUE(in.sums_match("GALAXY.DAT"));
    EXPECT_FALSE(fs::exists(in.target() / "SWAP.DAT"));
}

// Packed files whose stream's length field is missing or cut, or whose code bits stop after a
// few bytes: each is refused as damaged and kept as it came, and the installation is not
// complete. The other files are unpacked.
TEST(InstallEndToEnd, PackedFilesCutAfterTheMagicAreKeptAndTheInstallationIsNotComplete) {
    Install in;
    fs::path disks = in.tree.dir("disks");
    fs::copy(sample() / "all", disks);
    std::vector<std::string> cut_files;
    std::string keys = "Enter Enter Enter";
    for (int k = 0; k < 18; ++k) {
        std::string name = "SECT" + std::string(k < 9 ? "0" : "") + std::to_string(k + 1) + ".MAP";
        if (k >= 16) name = k == 16 ? "PILOT.DLG" : "TRADER.DLG";
        std::string packed = file_bytes(disks / name);
        packed.resize(4 + k % 9);                  // the magic and 0 to 8 bytes of the stream
        if (k >= 9) packed.replace(0, 4, "MIKP");  // the same cuts in the chunked form
        std::ofstream(disks / name, std::ios::binary | std::ios::trunc) << packed;
        cut_files.push_back(name);
        keys += " x";
    }
    in.run(disks.string(), keys + " x");
    expect_not_complete(in);
    for (const std::string& name : cut_files) {
        EXPECT_EQ(in.tree.read("c/ZEPH/" + name), file_bytes(disks / name)) << name;
        EXPECT_TRUE(in.showed("Damaged data in " + name + ". Press any key...")) << name;
    }
    EXPECT_FALSE(fs::exists(in.target() / "TMPFILE"));
    EXPECT_FALSE(fs::exists(in.target() / "SWAP.DAT"));
    EXPECT_TRUE(in.sums_match(cut_files));
}

// With a directory in the way of the temporary file nothing can be unpacked: the first file
// says so once, every file stays packed, and the installation is not complete.
TEST(InstallEndToEnd, ADirectoryNamedTmpfileGivesOneMessage) {
    Install in;
    fs::create_directories(in.target() / "TMPFILE");
    in.run((sample() / "all").string(), "Enter Enter Enter x");
    expect_not_complete(in);
    ASSERT_EQ(in.shots.size(), 5u);  // the dialogs, the disk prompt, the one message, the end
    EXPECT_TRUE(
        in.shots[3].shows("Unable to create file: tmpfile for ZEPH.EXE   Press any key..."));
    // After the final screen, the host's reason.
    EXPECT_TRUE(in.out.ends_with("Installation of Zeph not complete.\ninstall: " +
                                 in.target().string() + "/TMPFILE: Is a directory\n"))
        << in.out;
    for (auto& e : fs::directory_iterator(in.target())) {
        if (!e.is_regular_file()) continue;
        EXPECT_TRUE(in.same_as_disk(e.path().filename().string())) << e.path();
    }
    EXPECT_FALSE(fs::exists(in.target() / "SWAP.DAT"));
}

// The seven disks given as arguments (or as a '+' set) are drive A:, which finds each disk by
// its marker: three Enters install them, no disk is asked for after the first, no Ctrl-F4.
TEST(InstallEndToEnd, TheDisksAsArgumentsNeedNoChanging) {
    std::vector<std::string> images, dirs, shuffled;
    for (int k = 1; k <= 7; ++k) {
        images.push_back((sample() / ("disk" + std::to_string(k) + ".img")).string());
        dirs.push_back((sample() / ("disk" + std::to_string(k))).string());
    }
    for (int k : {3, 1, 7, 2, 6, 4, 5}) shuffled.push_back(dirs[k - 1]);
    std::string set = dirs[0];
    for (int k = 1; k < 7; ++k) set += "+" + images[k];
    struct Case {
        const char* what;
        std::vector<std::string> disks;
        std::string drive_a;
    } cases[] = {
        {"images", images, ""},
        {"directories", dirs, ""},
        {"directories in any order", shuffled, ""},
        {"ZEPH_DRIVE_A with +", {}, set},
    };
    for (const Case& c : cases) {
        Install in;
        std::vector<std::string> args = {"--target", in.tree.path("c")};
        args.insert(args.end(), c.disks.begin(), c.disks.end());
        std::vector<std::string> env = {"ZEPH_DISPLAY=headless", "ZEPH_KEYS=Enter Enter Enter"};
        if (!c.drive_a.empty()) env.push_back("ZEPH_DRIVE_A=" + c.drive_a);
        auto r = in.command(args, env);
        expect_complete(in);
        ASSERT_EQ(in.shots.size(), 4u) << c.what;  // drive, directory, disk 1, the end
        EXPECT_TRUE(in.sums_match()) << c.what;
        EXPECT_TRUE(in.swap_is_whole()) << c.what;
        EXPECT_EQ(r.err, "") << c.what;
    }
}

// --yes with no terminal: the dialogs' answers taken, a line on standard error for each disk
// and phase, the closing lines on standard output.
TEST(InstallEndToEnd, YesInstallsWithNoOneAtTheKeys) {
    Install in;
    // Standard input /dev/null, standard output and error to files; the display and keys a
    // user set are not the run's.
    auto r = zeph::testing::run_program(
        {"/bin/sh",
         {"-c", "exec \"$0\" \"$@\" </dev/null >out 2>err", (bin_dir() / "install").string(),
          "--yes", "--target", in.tree.path("c"), (sample() / "all").string()},
         {"ZEPH_DISPLAY=terminal", "ZEPH_KEYS=Esc", "ZEPH_SCREEN=" + in.tree.path("screens")},
         in.tree.path()});
    in.shots = testing::read_snapshots(in.tree.path("screens"));
    EXPECT_EQ(r.status, 0) << in.tree.read("err");
    EXPECT_EQ(in.tree.read("out"),
              "Installation of Zeph complete.\nTo run Zeph type ZEPH and press the Enter key.\n");
    std::string lines;
    for (int k = 1; k <= 7; ++k)
        lines += "install: Copying files, disk " + std::to_string(k) + " of 7\n";
    EXPECT_EQ(in.tree.read("err"),
              lines + "install: Uncompressing files\ninstall: Creating Swap File\n");
    ASSERT_EQ(in.shots.size(), 5u);  // A and Enter, the directory, disk 1, the end
    EXPECT_TRUE(in.sums_match());
    EXPECT_TRUE(in.swap_is_whole());
}

// A question --yes cannot answer ends the run not complete with its text, or with status 4 in
// the critical-error box.
TEST(InstallEndToEnd, YesSaysTheQuestionItCannotAnswer) {
    struct Case {
        const char* what;
        std::string disk;
        int status;
        std::string err, out;
    } cases[] = {
        {"a wrong disk", (sample() / "disk2").string(), 1, "install: Not the right disk\n",
         "Installation of Zeph not complete.\n"},
        // Then the reason, after the final screen.
        {"a drive with no disk", "", 4, "install: Make sure the disk is firmly in the drive\n", ""},
    };
    for (const Case& c : cases) {
        Install in;
        std::vector<std::string> env;
        if (c.disk.empty()) env.push_back("ZEPH_DRIVE_A=" + in.tree.path("none"));
        std::vector<std::string> args = {"--yes", "--target", in.tree.path("c")};
        if (!c.disk.empty()) args.push_back(c.disk);
        auto r = in.command(args, env);
        EXPECT_EQ(r.status, c.status) << c.what;
        std::string reason =
            c.disk.empty() ? "install: " + in.tree.path("none") + ": No such file or directory\n"
                           : "";
        EXPECT_EQ(r.err, c.err + reason) << c.what;
        EXPECT_EQ(r.out, c.out) << c.what;
        EXPECT_EQ(in.files(), 0) << c.what;
    }
}

// Refused before any screen, with status 2 and one line (two for a usage error): nothing made,
// --target's directory included.
TEST(InstallEndToEnd, RunsRefusedAtStartMakeNothing) {
    struct Case {
        std::vector<std::string> args, env;
        std::string err;
    } cases[] = {
        {{},
         {},
         "install: no disks to install from: give them as arguments (install DISK...) or set "
         "ZEPH_DRIVE_A\n"},
        {{"--yes", "--target", "c"},
         {},
         "install: no disks to install from: give them as arguments (install DISK...) or set "
         "ZEPH_DRIVE_A\n"},
        {{"--target", "c", (sample() / "all").string()},
         {"ZEPH_DRIVE_A=" + (sample() / "all").string()},
         "install: disks given on the command line and ZEPH_DRIVE_A both name drive A:; give "
         "one of them\n"},
        {{"--target", "c", "--bogus"},
         {},
         "install: unknown option '--bogus'\nTry 'install --help' for more information.\n"},
    };
    for (const Case& c : cases) {
        zeph::testing::TempDir empty;
        auto r = zeph::testing::run_program(
            {(bin_dir() / "install").string(), c.args, c.env, empty.path()});
        EXPECT_EQ(r.status, 2) << c.err;
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(r.out, "");
        EXPECT_TRUE(fs::is_empty(empty.root())) << c.err;
    }
}

// A setting refused at start: exit status 2 and one line on standard error, which quotes the
// value as outside text (escaped, cut) and names the setting.
TEST(InstallEndToEnd, SettingsRefusedAtStartWriteOneSafeLine) {
    zeph::testing::TempDir tree;
    std::string escs;
    for (int i = 0; i < 60; ++i) escs += "\\e";
    const std::string file = tree.write("file"), missing = tree.path("missing");
    struct Case {
        const char* name;
        std::string value, line;
    };
    const Case cases[] = {
        {"ZEPH_VIDEO", "\x1b]2;PWNED\a\x1b[2J",
         "ZEPH_VIDEO: '\\e]2;PWNED\\x07\\e[2J' is not understood; accepted values: vga, ega"},
        {"ZEPH_CPU", "386\n486",
         "ZEPH_CPU: '386\\n486' is not understood; accepted values: 286, 8086"},
        {"ZEPH_FM", "opl\xff\xfe",
         "ZEPH_FM: 'opl\\xff\\xfe' is not understood; accepted values: opl2, none"},
        {"ZEPH_VIDEO", std::string(100000, '\x1b'),
         "ZEPH_VIDEO: '" + escs + "\u2026' is not understood; accepted values: vga, ega"},
        {"ZEPH_SCREEN", tree.root().string(),
         "ZEPH_SCREEN: cannot write to '" + tree.root().string() + "': Is a directory"},
        {"ZEPH_PICTURES", file + "/pictures",
         "ZEPH_PICTURES: cannot write pictures into '" + file + "/pictures': Not a directory"},
        {"ZEPH_AUDIO", "wav:" + missing + "/x.wav",
         "ZEPH_AUDIO: cannot write to '" + missing + "/x.wav': No such file or directory"},
        {"ZEPH_LPT1", file + "/lpt1.prn",
         "ZEPH_LPT1: cannot write to '" + file + "/lpt1.prn': Not a directory"},
        {"ZEPH_KEYS", "Enter @1000000000000 Esc",
         "ZEPH_KEYS: '@1000000000000' waits longer than a day (at most @86400000)"},
        {"ZEPH_KEYS", "Enter @18446744073709552 Esc",
         "ZEPH_KEYS: '@18446744073709552' waits longer than a day (at most @86400000)"},
    };
    for (const Case& c : cases) {
        zeph::testing::RunResult r = zeph::testing::run_program(
            {"install",
             {},
             {"ZEPH_DISPLAY=headless", "ZEPH_DRIVE_A=" + tree.root().string(),
              std::string(c.name) + "=" + c.value},
             tree.path()});
        EXPECT_EQ(r.status, 2) << c.name;
        EXPECT_EQ(r.err, c.line + "\n") << c.name;
    }
}

// A file-size limit stands in for a full disk: 512-byte blocks.
TEST(InstallEndToEnd, AFullDiskDuringTheCopy) {
    Install in;
    in.run((sample() / "all").string(), "Enter Enter Enter x", 60);  // 30,720 bytes
    expect_not_complete(in);
    EXPECT_TRUE(in.shots[3].shows("Unable to write to the hard disk: MIRAVEL.EXE."));
    // The short write's reason, after the final screen.
    EXPECT_TRUE(in.out.ends_with("install: " + (in.target() / "MIRAVEL.EXE").string() +
                                 ": File too large\n"))
        << in.out;
    EXPECT_FALSE(fs::exists(in.target() / "MIRAVEL.EXE"));
    for (auto& e : fs::directory_iterator(in.target()))
        EXPECT_TRUE(in.same_as_disk(e.path().filename().string())) << e.path();
}

// The first packed file, ZEPH.EXE, unpacks to more than the limit: the phase ends there, with
// one message, and every packed file stays as it came from the disk.
TEST(InstallEndToEnd, AFullDiskDuringTheDecompression) {
    Install in;
    in.run((sample() / "all").string(), "Enter Enter Enter x", 200);  // 102,400 bytes
    expect_not_complete(in);
    ASSERT_EQ(in.shots.size(), 5u);
    EXPECT_TRUE(
        in.shots[3].shows("Disk full: unable to write tmpfile for ZEPH.EXE   Press any key..."))
        << in.shots[3].text(12);
    EXPECT_FALSE(fs::exists(in.target() / "TMPFILE"));
    for (auto& e : fs::directory_iterator(in.target()))
        EXPECT_TRUE(in.same_as_disk(e.path().filename().string())) << e.path();
    EXPECT_FALSE(fs::exists(in.target() / "SWAP.DAT"));
}

// The disk's directory is the target (A: maps C:\ZEPH): no file is emptied by its own copy.
TEST(InstallEndToEnd, ADiskThatIsTheTargetLosesNothing) {
    Install in;
    fs::copy(sample() / "all", in.target());
    in.run(in.target().string(), "Enter Enter Enter x");
    expect_not_complete(in);
    EXPECT_TRUE(in.showed("Unable to create file on the hard disk: ")) << in.out;
    int files = 0;
    for (auto& e : fs::directory_iterator(sample() / "all")) {
        files += 1;
        EXPECT_TRUE(in.same_as_disk(e.path().filename().string())) << e.path();
    }
    EXPECT_EQ(in.files(), files);
}

// Drive C: as a fresh tmpfs with room for the copied files and no inode more, in a user and
// mount namespace of its own: the temporary file of the first packed file cannot be created.
// Before it ends, the script lists the target's files that differ from the disks'.
TEST(InstallEndToEnd, ATargetOutOfInodesIsAFullDisk) {
    if (std::system("unshare -rm true 2>/dev/null") != 0) GTEST_SKIP() << "no user namespaces";
    Install in;
    int files = 0;
    for (auto& e : fs::directory_iterator(sample() / "all")) files += e.is_regular_file();
    // The root, ZEPH and the files.
    const std::string inodes = std::to_string(2 + files);
    in.tree.write("in-tmpfs", R"(#!/bin/sh
exec unshare -rm sh -c '
mount -t tmpfs -o size=64m,nr_inodes="$INODES" none "$ZEPH_DRIVE_C" || exit 99
"$INSTALL"; status=$?
cd "$ZEPH_DRIVE_C/ZEPH" && for f in *; do cmp -s "$f" "$SAMPLE/$f" || echo "$f"; done >"$DIFFER"
exit $status'
)");
    fs::permissions(in.tree / "in-tmpfs", fs::perms::owner_all);
    in.run((sample() / "all").string(), "Enter Enter Enter x", 0,
           {"INODES=" + inodes, "INSTALL=" + (bin_dir() / "install").string(),
            "SAMPLE=" + (sample() / "all").string(), "DIFFER=" + in.tree.path("differ")},
           in.tree / "in-tmpfs");
    ASSERT_NE(in.status, 99) << "tmpfs not mounted";
    expect_not_complete(in);
    // One message, one key: the phase ends there.
    ASSERT_EQ(in.shots.size(), 5u) << in.out;
    EXPECT_TRUE(
        in.shots[3].shows("Disk full: unable to create tmpfile for ZEPH.EXE   Press any key..."))
        << in.shots[3].text(12);
    EXPECT_FALSE(in.showed("Unable to create file"));
    EXPECT_TRUE(in.tree.exists("differ"));
    EXPECT_EQ(in.tree.read("differ"), "");
}

TEST(InstallEndToEnd, AFullDiskDuringTheSwapFile) {
    Install in;
    in.run((sample() / "all").string(), "Enter Enter Enter x", 2048);  // 1 MB
    expect_not_complete(in);
    ASSERT_EQ(in.shots.size(), 5u);
    EXPECT_TRUE(in.shots[3].shows("Unable to write file: swap.dat   Press any key..."));
    EXPECT_FALSE(fs::exists(in.target() / "SWAP.DAT"));
    EXPECT_TRUE(in.sums_match());
}

TEST(InstallEndToEnd, EachDiskCopiedEndsWithTheBeepInTheAudioOutput) {
    Install in;
    const std::string wav = (in.tree.root() / "out.wav").string();
    // A disk a second, so that the beeps stand apart.
    std::string keys = "Enter Enter Enter";
    for (int k = 2; k <= 7; ++k) keys += " @" + std::to_string(1000 * (k - 1)) + " CtrlF4 Enter";
    in.run(changer(), keys, 0, {"ZEPH_AUDIO=wav:" + wav});
    expect_complete(in);
    const zeph::testing::Wav w = zeph::testing::read_wav(wav);
    ASSERT_EQ(w.rate, 44100);
    // The speaker at a quarter of full scale.
    const auto beeps = zeph::testing::square_tones(w, 4096);
    ASSERT_EQ(beeps.size(), 7u);
    for (std::size_t k = 0; k < beeps.size(); ++k) {
        EXPECT_NEAR(beeps[k].hz, 600.0, 2.0) << k;
        EXPECT_NEAR(beeps[k].length_ms(w.rate), 500.0, 5.0) << k;
        EXPECT_NEAR(double(beeps[k].first), 44100.0 * k, 44.1) << k;
    }
}

// A link planted in the target under a product file's name is replaced by the product's file;
// what it leads to keeps its bytes.
TEST(InstallEndToEnd, LinksUnderProductNamesAreReplacedNotWrittenThrough) {
    Install in;
    in.tree.write("elsewhere/hard", "not the product's");
    in.tree.write("elsewhere/soft", "not the product's either");
    in.tree.dir("c/ZEPH");
    fs::create_hard_link(in.tree / "elsewhere/hard", in.target() / "LICENSE.TXT");
    fs::create_symlink(in.tree / "elsewhere/soft", in.target() / "ZEPH.EXE");
    in.run((sample() / "all").string(), "Enter Enter Enter");
    expect_complete(in);
    EXPECT_TRUE(in.sums_match());
    EXPECT_EQ(in.tree.read("elsewhere/hard"), "not the product's");
    EXPECT_EQ(in.tree.read("elsewhere/soft"), "not the product's either");
    EXPECT_FALSE(fs::is_symlink(in.target() / "ZEPH.EXE"));
    EXPECT_EQ(fs::hard_link_count(in.target() / "LICENSE.TXT"), 1u);
}

// The installer in the background, copying a product whose ZEPH.EXE is 600 MB (sparse on the
// floppy), until it has written part of that file. With an earlier installation in the target
// the file is written anew, under a temporary name; else it is a new file without a name.
class LargeCopy {
  public:
    static constexpr std::uintmax_t size = 600u << 20;
    static constexpr const char* earlier = "ZEPH.EXE of an earlier installation";

    explicit LargeCopy(bool over_earlier) {
        for (const auto& e : fs::directory_iterator(sample() / "all"))
            fs::copy_file(e.path(), tree.dir("a") / e.path().filename());
        fs::resize_file(tree / "a/ZEPH.EXE", 0);
        fs::resize_file(tree / "a/ZEPH.EXE", size);
        tree.dir("c");
        if (over_earlier) tree.write("c/ZEPH/ZEPH.EXE", earlier);
    }
    bool room() const {
        struct statvfs vfs {};
        return ::statvfs(tree.path().c_str(), &vfs) == 0 &&
               std::uintmax_t{vfs.f_bavail} * vfs.f_frsize > 2 * size;
    }
    fs::path target() const { return tree / "c/ZEPH"; }

    void start() {
        std::vector<std::string> env = {
            "PATH=/usr/bin:/bin", "ZEPH_DISPLAY=headless", "ZEPH_DRIVE_A=" + (tree / "a").string(),
            "ZEPH_DRIVE_C=" + (tree / "c").string(), "ZEPH_KEYS=Enter Enter Enter"};
        const std::string program = (bin_dir() / "install").string();
        pid_ = ::fork();
        if (pid_ == 0) {
            std::vector<char*> envp;
            for (auto& e : env) envp.push_back(e.data());
            envp.push_back(nullptr);
            char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
            if (::chdir(tree.path().c_str()) != 0) ::_exit(126);
            ::freopen("/dev/null", "w", stdout);
            ::execve(program.c_str(), argv, envp.data());
            ::_exit(127);
        }
    }
    // Whether the file the program writes in the target (by a descriptor, under whatever name
    // or none) came to hold some megabytes.
    bool partly_written() const {
        const fs::path fds = "/proc/" + std::to_string(pid_) + "/fd";
        for (int i = 0; i < 3000; ++i) {
            std::error_code ec;
            for (const auto& e : fs::directory_iterator(fds, ec)) {
                fs::path file = fs::read_symlink(e.path(), ec);
                if (ec || file.parent_path() != target()) continue;
                if (fs::file_size(e.path(), ec) > (16u << 20)) return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }
    int signal_and_wait(int sig) {
        ::kill(pid_, sig);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        return status;
    }
    // The files of the target.
    std::vector<std::string> entries() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(target())) names.push_back(e.path().filename());
        return names;
    }
    // No cut ZEPH.EXE: the earlier one as it was, or none.
    void expect_no_cut_file(bool over_earlier) const {
        if (over_earlier)
            EXPECT_EQ(tree.read("c/ZEPH/ZEPH.EXE"), earlier);
        else
            EXPECT_FALSE(fs::exists(target() / "ZEPH.EXE"));
    }

    zeph::testing::TempDir tree;

  private:
    pid_t pid_ = -1;
};

// The signal's handler removes the temporary file before the signal ends the program.
class EndingSignal : public ::testing::TestWithParam<int> {};

TEST_P(EndingSignal, MidFileLeavesNoCutFileAndNoTemporaryOne) {
    LargeCopy copy(true);
    if (!copy.room()) GTEST_SKIP() << "no room for a 600 MB file";
    copy.start();
    ASSERT_TRUE(copy.partly_written());
    int status = copy.signal_and_wait(GetParam());
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == GetParam()) << status;
    for (const auto& name : copy.entries()) EXPECT_NE(name.front(), '.') << name;
    copy.expect_no_cut_file(true);
}

INSTANTIATE_TEST_SUITE_P(Signals, EndingSignal, ::testing::Values(SIGTERM, SIGHUP, SIGINT),
                         [](const auto& info) { return std::string(sigabbrev_np(info.param)); });

// kill -9 leaves no cut file: a file without a name goes with the program, a temporary file
// stays under a name of its own, and the next run removes it.
class KilledRun : public ::testing::TestWithParam<bool> {};

TEST_P(KilledRun, LeavesNoCutFileAndTheNextRunRemovesItsTemporaryFile) {
    const bool over_earlier = GetParam();
    LargeCopy copy(over_earlier);
    if (!copy.room()) GTEST_SKIP() << "no room for a 600 MB file";
    copy.start();
    ASSERT_TRUE(copy.partly_written());
    copy.signal_and_wait(SIGKILL);
    copy.expect_no_cut_file(over_earlier);
    int temporary = 0;
    for (const auto& name : copy.entries()) temporary += name.front() == '.';
    if (over_earlier)
        EXPECT_EQ(temporary, 1);
    else  // nothing, or a temporary file where the file system cannot make one without a name
        EXPECT_LE(temporary, 1);

    Install next;
    fs::rename(copy.tree / "c/ZEPH", next.tree / "c/ZEPH");
    next.run((sample() / "all").string(), "Enter Enter Enter");
    expect_complete(next);
    for (const auto& e : fs::directory_iterator(next.target()))
        EXPECT_NE(e.path().filename().string().front(), '.') << e.path();
    EXPECT_EQ(next.files(), 268 + 1);
    EXPECT_TRUE(next.sums_match());
}

INSTANTIATE_TEST_SUITE_P(Target, KilledRun, ::testing::Bool(), [](const auto& info) {
    return std::string(info.param ? "OverAnEarlierInstallation" : "Empty");
});

}  // namespace
}  // namespace install
