#include "install/copy_engine.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <ostream>
#include <string>

#include "install/disk_tables.h"
#include "install/error_box.h"
#include "install/state.h"
#include "platform/dos/dos.h"
#include "tests/install/install_fixture.h"

namespace install {
namespace {

namespace fs = std::filesystem;
using testing::InstallRun;

// Counts the regular files directly in dir; a subdirectory adds nothing and is not entered.
int files_in(const fs::path& dir) {
    int n = 0;
    for (auto& e : fs::directory_iterator(dir)) n += e.is_regular_file();
    return n;
}

// Seven small disks d1 ... d7 holding the files of the disk lists, or all in one directory.
void make_disks(InstallRun& run, const std::string& one_dir = "") {
    for (int disk = 0; disk < 7; ++disk)
        for (int i = 0; i < diskcount[disk]; ++i) {
            std::string name = disks[disk][i];
            // The table spells this name with a blank, which the file on the disk does not have.
            if (name == "STAR .MAP") name = "STAR.MAP";
            std::string dir = one_dir.empty() ? std::string("d") : one_dir;
            if (one_dir.empty()) dir += std::to_string(disk + 1);
            // A file's content is its own name, so a copy that mixes up two files can be told.
            run.tree.write(dir + "/" + name, name);
        }
}

TEST(CopyFile, CountsAcrossFilesAndTurnsTheSpinnerOncePerBlock) {
    InstallRun run("");
    run.tree.write("a/ONE.DAT", "one");
    run.tree.write("a/TWO.DAT", std::string(65001, 'x'));
    run.tree.write("a/THREE.DAT", "");
    const std::string spinner = "\\|/-";
    std::string percent[3];
    std::size_t spin[3];
    run([&] {
        reset_state();
        // Drives count from A = 0, so 2 is C:. CopyFile is given no target directory, and the
        // copies are expected in c/.
        dos::setdisk(2);
        const char* names[] = {"ONE.DAT", "TWO.DAT", "THREE.DAT"};
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(CopyFile("A:", names[i]), 0);
            percent[i] = run.row(11, 39, 51);
            // Kept as an index into spinner so that steps can be compared: from index 3, two steps
            // lead to (3 + 2) % 4 = 1. A character that is not part of the spinner gives npos.
            spin[i] = spinner.find(static_cast<char>(run.screen().char_at(55, 11)));
        }
    });
    EXPECT_EQ(percent[0], "  0% complete");
    EXPECT_EQ(percent[1], "  0% complete");
    EXPECT_EQ(percent[2], "  1% complete");  // 300 / 268
    ASSERT_NE(spin[0], std::string::npos);
    EXPECT_EQ(spin[1], (spin[0] + 2) % 4);  // 65,001 bytes: two blocks
    EXPECT_EQ(spin[2], spin[1]);            // an empty file: no step
    EXPECT_EQ(run.tree.read("c/TWO.DAT"), std::string(65001, 'x'));
    EXPECT_TRUE(fs::exists(run.tree / "c/THREE.DAT"));
    EXPECT_EQ(fs::file_size(run.tree / "c/THREE.DAT"), 0u);
}

TEST(Intermid, AWrongDiskThenTheRightOne) {
    // The first Enter finds d1, which has no MARK.DAT; CtrlF4 then puts d2 into the drive for the
    // second Enter.
    InstallRun run("Enter @100 CtrlF4 Enter", {"d1", "d2"});
    run.tree.write("d1/OTHER.DAT");
    run.tree.write("d2/MARK.DAT");
    int r = -1;
    run([&] { r = Intermid("first line", "second line", "A:mark.dat"); });
    EXPECT_EQ(r, 0);
    auto shots = run.snapshots();
    // One for each Enter and one at the end; CtrlF4 changes the disk without being read as a key.
    ASSERT_EQ(shots.size(), 3u);
    EXPECT_EQ(shots[0].text(11), std::string(22, ' ') + "first line");
    EXPECT_EQ(shots[0].text(13), std::string(14, ' ') + "second line");
    EXPECT_TRUE(shots[1].shows("Not the right disk"));
    EXPECT_EQ(shots[1].text(11), "");  // the prompt is not shown again
    EXPECT_EQ(shots[2].text(22), "");  // cleared once the disk is found
}

TEST(Copyfiles, EveryDiskInOneDirectoryNeedsOnePrompt) {
    InstallRun run("Enter");
    make_disks(run, "a");
    run.tree.dir("c/ZEPH");
    int r = -1;
    run([&] {
        reset_state();
        dos::setdisk(2);
        r = copyfiles("A:", "C:\\ZEPH");
    });
    EXPECT_EQ(r, 0);
    EXPECT_EQ(files_in(run.tree / "c/ZEPH"), 268);
    EXPECT_EQ(run.tree.read("c/ZEPH/STAR.MAP"), "STAR.MAP");
    EXPECT_EQ(run.snapshots().size(), 2u);  // the prompt for disk 1, the end
    EXPECT_EQ(run.row(11, 24, 51), "Copying files, 100% complete");
    EXPECT_EQ(run.text(22), "");  // "Not the right disk" cleared again
    // One tone for each disk, although only the first disk was prompted for.
    EXPECT_EQ(run.run->machine().speaker().tones().size(), 7u);
}

TEST(Copyfiles, EscAtTheFourthDiskKeepsTheFirstThree) {
    // Each disk change comes once the previous disk is done: its beep takes 500 ms.
    InstallRun run("Enter @500 CtrlF4 Enter @1000 CtrlF4 Enter @1500 Esc",
                   {"d1", "d2", "d3", "d4", "d5", "d6", "d7"});
    make_disks(run);
    run.tree.dir("c/ZEPH");
    int r = -1;
    run([&] {
        reset_state();
        dos::setdisk(2);
        r = copyfiles("A:", "C:\\ZEPH");
    });
    EXPECT_EQ(r, 1);
    // The lengths of the first three lists, 67 files: nothing of disk 4 may have arrived.
    EXPECT_EQ(files_in(run.tree / "c/ZEPH"), 2 + 35 + 30);
    EXPECT_TRUE(fs::exists(run.tree / "c/ZEPH/CREDITS.TXT"));   // from disk 2
    EXPECT_FALSE(fs::exists(run.tree / "c/ZEPH/CREDITS.PIC"));  // disk 4's marker
    auto shots = run.snapshots();
    ASSERT_GE(shots.size(), 4u);
    EXPECT_EQ(shots[3].text(11), std::string(22, ' ') + "Insert Zeph disk number  4  in drive A:");
    // rows counts from 0, so rows[10] is screen row 11. The 22 blanks and the 25 characters before
    // the digit put it at offset 47, which is column 48.
    EXPECT_EQ(shots[3].rows[10].find("4") + 1, 48u);
}

// Esc in the critical-error box halfway through a file ends the program at once: the file
// never stands cut under its name (what was there before stays), and the part written under
// its temporary name goes with the program.
TEST(CopyFile, EscInTheCriticalErrorBoxMidFileLeavesNoCutFile) {
    InstallRun run("Esc");
    const std::string big(200000, 'b');
    run.tree.write("a/BIG.DAT", big);
    run.tree.write("c/BIG.DAT", "the file of an earlier installation");
    const fs::path target = run.tree / "c";
    // The floppy fails once a block of the copy is on the hard disk.
    run.drives().set_fault_hook([target](int drive, zeph::Drives::Access) {
        for (const auto& e : fs::directory_iterator(target))
            if (e.path().filename().string()[0] == '.' && fs::file_size(e.path()) >= 65000)
                return drive == 0 ? EIO : 0;
        return 0;
    });
    int status = run([&] {
        reset_state();
        dos::harderr(errortrap);
        dos::setdisk(2);
        CopyFile("A:", "BIG.DAT");
    });
    EXPECT_EQ(status, 4);
    run.run.reset();  // the program's end
    EXPECT_EQ(run.tree.read("c/BIG.DAT"), "the file of an earlier installation");
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(target)) left.push_back(e.path().filename());
    EXPECT_EQ(left, std::vector<std::string>{"BIG.DAT"});
}

// One way for the copy to fail: arrange damages the prepared tree or sets a fault hook, and
// message must then appear in row 22. The name ends up in the test's name, so it has to be unique
// and alphanumeric.
struct FailureCase {
    const char* name;
    std::function<void(InstallRun&)> arrange;
    const char* message;
};

// GoogleTest finds this by the argument's namespace; without it a failing case would be printed as
// raw bytes.
void PrintTo(const FailureCase& c, std::ostream* os) {
    *os << c.name;
}

class CopyFailureTest : public ::testing::TestWithParam<FailureCase> {};

TEST_P(CopyFailureTest, ShowsOneMessageWaitsForAKeyAndEndsThePhase) {
    InstallRun run("Enter x");
    make_disks(run);
    // Clears the way for the rename, which fails onto a directory that is not empty. Drive A then
    // holds disk 1 alone.
    fs::remove_all(run.tree / "a");
    fs::rename(run.tree / "d1", run.tree / "a");
    run.tree.dir("c/ZEPH");
    // Has to come after the disks are made, since some cases remove or replace one of their files.
    GetParam().arrange(run);
    int r = -1;
    run([&] {
        reset_state();
        dos::setdisk(2);
        r = copyfiles("A:", "C:\\ZEPH");
    });
    EXPECT_EQ(r, 1);
    auto shots = run.snapshots();
    ASSERT_EQ(shots.size(), 3u);  // the prompt, the message's key, the end
    EXPECT_NE(shots[1].text(22).find(GetParam().message), std::string::npos) << shots[1].text(22);
    EXPECT_FALSE(fs::exists(run.tree / "c/ZEPH/ZEPH.EXE"));  // no partial file stays
    // Not checked for every case: in DestinationNotCreated this name is a directory that the case
    // itself made.
    if (std::string(GetParam().name) == "ReadFails") {
        EXPECT_FALSE(fs::exists(run.tree / "c/ZEPH/INSTALL.EXE"));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Failures, CopyFailureTest,
    ::testing::Values(
        FailureCase{"SourceMissing", [](InstallRun& r) { fs::remove(r.tree / "a/INSTALL.EXE"); },
                    "Unable to read from the floppy disk: INSTALL.EXE.  Press any key..."},
        FailureCase{"ReadFails",
                    [](InstallRun& r) {
                        // The floppy fails once the copy of its first file has begun (its
                        // file is created on the hard disk, and whole only at its close).
                        auto begun = std::make_shared<bool>(false);
                        r.drives().set_fault_hook([begun](int drive, zeph::Drives::Access a) {
                            if (drive == 2 && a == zeph::Drives::Access::write) *begun = true;
                            return drive == 0 && *begun ? EINVAL : 0;
                        });
                    },
                    "Unable to read from the floppy disk: INSTALL.EXE.  Press any key..."},
        FailureCase{"DestinationNotCreated",
                    [](InstallRun& r) { r.tree.dir("c/ZEPH/INSTALL.EXE"); },
                    "Unable to create file on the hard disk: INSTALL.EXE.  Press any key..."},
        FailureCase{"WriteFails",
                    [](InstallRun& r) {
                        r.tree.write("a/ZEPH.EXE", std::string(100000, 'z'));
                        // The second file's first write fails; creating and removing work.
                        auto writes = std::make_shared<int>(0);
                        r.drives().set_fault_hook([writes](int drive, zeph::Drives::Access a) {
                            if (drive != 2 || a != zeph::Drives::Access::write) return 0;
                            return ++*writes == 4 ? ENOSPC : 0;
                        });
                    },
                    "Unable to write to the hard disk: ZEPH.EXE.  Press any key..."}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace install
