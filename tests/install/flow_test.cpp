/*
 * Runs the installer in this process on a scripted set of keys and checks what it showed, wrote
 * and returned. A test builds an InstallRun with its key script, calls install_main inside run(),
 * then reads the snapshots: one for each key read, showing the screen that key answered, and one
 * more for the final screen. So shots[i] is what key i, counted from 0, was pressed on, and a
 * script of n keys gives n + 1 shots. The Flow tests first fill drive A: through make_product,
 * then use a fault hook on the drives to upset the run at a chosen phase.
 */
#include "install/flow.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <set>
#include <string>

#include "install/comp_files.h"
#include "install/disk_tables.h"
#include "platform/dos/dos.h"
#include "platform/dos/dos_names.h"
#include "tests/install/install_fixture.h"
#include "tests/support/case_name.h"
#include "tools/lzenc/lzenc.h"

namespace install {
namespace {

namespace fs = std::filesystem;

using testing::InstallRun;

// One start of the installer: its own path, the current drive as a number (0 is A:, 1 is B:, 2 is
// C:), and the letter the drive dialog should offer.
struct PresetCase {
    const char* progpath;
    int curdisk;
    char letter;
};

// GoogleTest finds this by argument-dependent lookup and uses it when it prints a parameter;
// without it a failure would show the struct as raw bytes.
void PrintTo(const PresetCase& c, std::ostream* os) {
    *os << '"' << c.progpath << "\" from drive " << c.curdisk;
}

class PresetTest : public ::testing::TestWithParam<PresetCase> {};

TEST_P(PresetTest, TakesTheFloppyTheProgramCameFromOrTheCurrentOne) {
    EXPECT_EQ(preset_drive(GetParam().progpath, GetParam().curdisk), GetParam().letter);
}

// The path decides first, in either case of letter: b:\install.exe from drive 0 gives B. A path on
// another drive, or none, leaves it to the current drive if that is a floppy: C:\ZEPH with drive 1
// gives B. Otherwise the answer is A, as for D: with drive 4.
INSTANTIATE_TEST_SUITE_P(Starts, PresetTest,
                         ::testing::Values(PresetCase{"A:\\INSTALL.EXE", 2, 'A'},
                                           PresetCase{"B:\\INSTALL.EXE", 2, 'B'},
                                           PresetCase{"b:\\install.exe", 0, 'B'},
                                           PresetCase{"C:\\ZEPH\\INSTALL.EXE", 1, 'B'},
                                           PresetCase{"C:\\ZEPH\\INSTALL.EXE", 0, 'A'},
                                           PresetCase{"C:\\ZEPH\\INSTALL.EXE", 2, 'A'},
                                           PresetCase{"D:\\INSTALL.EXE", 4, 'A'},
                                           PresetCase{"", 1, 'B'}, PresetCase{"", 0, 'A'},
                                           PresetCase{"", 2, 'A'}),
                         zeph::testing::named_by([](const PresetCase& c) {
                             // Test names must be unique within the suite. The C:\ZEPH path occurs
                             // three times, so the drive number is needed to tell those cases
                             // apart.
                             return (*c.progpath ? std::string(c.progpath) : "no path") +
                                    " from drive " + std::to_string(c.curdisk);
                         }));

// The drive box's letter in each snapshot.
std::string letters(const std::vector<testing::Snapshot>& shots) {
    std::string out;
    // rows counts from 0, so rows[11] is screen row 12. The offset of 4 is in bytes: the box
    // character takes three in UTF-8 and the space one.
    for (const auto& s : shots) out += s.rows[11].substr(s.rows[11].find("║ ") + 4, 1);
    return out;
}

TEST(DriveDialog, OnlyAAndBChangeTheLetter) {
    InstallRun run("1 c F1 Left a Space B b Esc");
    int status = run([] { return install_main("B:\\INSTALL.EXE"); });
    EXPECT_EQ(status, 1);
    auto shots = run.snapshots();
    ASSERT_EQ(shots.size(), 10u);
    // It has no drive box, so letters() would have nothing to find there.
    shots.pop_back();  // the closing screen
    // A key's effect appears in the next shot: the a is read on the fifth, so the sixth is the
    // first to show A. The Space changes nothing, B turns the letter back, and b leaves it.
    EXPECT_EQ(letters(shots), "BBBBBAABB");
    EXPECT_EQ(shots[0].x, 38);
    EXPECT_EQ(shots[0].y, 12);
    EXPECT_EQ(shots[0].shape, 0);
}

TEST(DriveDialog, StartsFromTheCurrentDriveWithoutAProgramPath) {
    InstallRun run("Esc");
    run([] {
        // Drive 1 is B:. With an empty path there is no letter to take, so this setting alone
        // decides.
        dos::setdisk(1);
        return install_main("");
    });
    EXPECT_EQ(letters({run.snapshots()[0]}), "B");
}

TEST(DriveDialog, EscGivesTheNotCompleteScreenInTheStartingAttribute) {
    InstallRun run("Esc");
    std::uint8_t start_attr = 0;
    int status = run([&] {
        // Read before install_main draws anything, since the final screen has to return to this
        // attribute.
        start_attr = run.screen().attribute();
        return install_main("A:\\INSTALL.EXE");
    });
    EXPECT_EQ(status, 1);
    auto last = run.snapshots().back();
    EXPECT_EQ(last.text(12), "Installation of Zeph not complete.");
    for (int row = 1; row <= 25; ++row)
        if (row != 12) {
            EXPECT_EQ(last.text(row), "") << row;
        }
    char hex[3];
    std::snprintf(hex, sizeof hex, "%02X", start_attr);
    EXPECT_EQ(last.attr(1, 12), hex);
    // The last cell of the screen, so the clearing is checked beyond the row that holds text.
    EXPECT_EQ(last.attr(80, 25), hex);
    EXPECT_EQ(last.x, 1);
    EXPECT_EQ(last.y, 14);
    EXPECT_EQ(last.shape, 2);
}

TEST(DirectoryDialog, ARejectedPathBringsTheEditorBackWhereItFailed) {
    // Two backslashes: the cursor on the second; then a drive letter: on position 0.
    InstallRun run("Enter End \\ \\ Enter Home a Enter Esc");
    int status = run([] { return install_main("A:\\INSTALL.EXE"); });
    EXPECT_EQ(status, 1);
    auto shots = run.snapshots();
    ASSERT_EQ(shots.size(), 10u);
    const auto& first = shots[1];  // the directory screen
    EXPECT_EQ(first.text(7), std::string(20, ' ') + "Enter the Hard Disk Drive and Directory");
    EXPECT_EQ(first.text(12).substr(17), "║ C:\\ZEPH" + std::string(34, ' ') + "║");
    EXPECT_EQ(first.x, 20);
    EXPECT_EQ(first.shape, 1);
    const auto& after_two = shots[5];
    EXPECT_TRUE(after_two.shows("Two backslashes together are not allowed"));
    EXPECT_EQ(after_two.text(7), "");  // the prompt went with the error
    // The text starts in column 20 and C:\ZEPH fills positions 0 to 6. The typed backslashes take
    // 7 and 8, and 20 + 8 is 28.
    EXPECT_EQ(after_two.x, 28);
    EXPECT_EQ(after_two.y, 12);
    EXPECT_EQ(after_two.shape, 1);
    const auto& after_drive = shots[8];
    EXPECT_TRUE(after_drive.shows("Drive letter must be C or greater"));
    EXPECT_EQ(after_drive.x, 20);
    EXPECT_EQ(shots.back().text(12), "Installation of Zeph not complete.");
}

TEST(DirectoryDialog, AnUnmappedLetterWithinTheDriveCountIsNotADrive) {
    // E: mapped makes D: a letter of the system with nothing behind it.
    zeph::testing::TempDir e;
    // Index 4 is E:, counted from A: as 0. D:, index 3, stays unmapped below it, so the letter is
    // in range and is refused for having no drive.
    InstallRun run("Enter Home d Enter Esc", {"a"},
                   [&](zeph::Settings& s) { s.drives[4] = {e.path()}; });
    int status = run([] { return install_main("A:\\INSTALL.EXE"); });
    EXPECT_EQ(status, 1);
    auto shots = run.snapshots();
    ASSERT_EQ(shots.size(), 6u);
    EXPECT_TRUE(shots[4].shows("Not a valid drive letter")) << shots[4].text(22);
    EXPECT_EQ(shots[4].x, 20);
    EXPECT_EQ(shots[4].y, 12);
    EXPECT_EQ(shots.back().text(12), "Installation of Zeph not complete.");
}

// Every disk in tree/a: the packed files as generic containers of their name.
void make_product(InstallRun& run) {
    std::set<std::string> packed;
    // Both name tables go through canonical(), so a difference in spelling between them cannot
    // hide a packed file.
    for (const char* name : compfiles) packed.insert(*zeph::dos_names::canonical(name));
    for (int disk = 0; disk < 7; ++disk)
        for (int i = 0; i < diskcount[disk]; ++i) {
            std::string name = *zeph::dos_names::canonical(disks[disk][i]);
            std::string content = name;
            if (packed.count(name)) {
                // The payload is the file's own name, so after a full run an installed file,
                // packed or not, reads as its name: ZEPH.EXE holds "ZEPH.EXE".
                auto c = zeph::lzenc::make_container(zeph::lzenc::Form::MIKT,
                                                     zeph::lzenc::Bytes(name.begin(), name.end()));
                content.assign(c.begin(), c.end());
            }
            // All seven disks share one directory, so a single disk prompt is enough and the
            // scripts need no disk changes.
            run.tree.write("a/" + name, content);
        }
}

TEST(Flow, AFileMissingWhenItsTurnToUnpackComesMeansNoSwapFile) {
    InstallRun run("Enter Enter Enter x");
    make_product(run);
    int status = run([&] {
        // The file goes once the copy is done, as if removed behind the installer's back.
        run.drives().set_fault_hook([&](int, zeph::Drives::Access) {
            // The hook runs on drive accesses, so the screen text tells it the phase. Later calls
            // find the file already gone, and removing it again does nothing.
            if (run.row(11, 21, 40) == "Uncompressing files,")
                std::filesystem::remove(run.tree / "c/ZEPH/GALAXY.DAT");
            return 0;
        });
        return install_main("A:\\INSTALL.EXE");
    });
    EXPECT_EQ(status, 1);
    auto shots = run.snapshots();
    ASSERT_EQ(shots.size(), 5u);
    EXPECT_TRUE(shots[3].shows("File is missing: GALAXY.DAT.  Press any key..."));
    EXPECT_EQ(shots[4].text(12), "Installation of Zeph not complete.");
    EXPECT_EQ(run.tree.read("c/ZEPH/ZEPH.EXE"), "ZEPH.EXE");  // the others unpacked
    EXPECT_EQ(run.tree.read("c/ZEPH/TEXTS.DAT"), "TEXTS.DAT");
    // One file that could not be unpacked is enough to stop the swap file, even though the others
    // succeeded.
    EXPECT_FALSE(std::filesystem::exists(run.tree / "c/ZEPH/SWAP.DAT"));
}

// A run that ends after the box of a host failure says the host file and the system's reason
// in one line after the final screen; one that went on past it, or ended well, says nothing.
TEST(Flow, TheReasonOfAFailureThatEndedTheRun) {
    struct Case {
        const char* what;
        const char* keys;
        int fault;  // on writes to C: once the copy has begun
        int status;
        std::string line;  // its end
    } cases[] = {
        {"a read-only target", "Enter Enter Enter Esc", EROFS, 4,
         "/c/ZEPH/INSTALL.EXE: Read-only file system"},
        {"a full disk", "Enter Enter Enter x", ENOSPC, 1,
         "/c/ZEPH/INSTALL.EXE: No space left on device"},
        {"an I/O error retried, then a file missing", "Enter Enter Enter Enter x", EIO, 1, ""},
        {"no failure", "Esc", 0, 1, ""},
    };
    for (const Case& c : cases) {
        InstallRun run(c.keys);
        make_product(run);
        // Lives outside the hook because it counts across calls. The first EIO write sees 0 and
        // fails, the next sees 1 and passes; other faults are returned on every matching write.
        int faults = 0;
        int status = run([&] {
            run.drives().set_fault_hook([&](int drive, zeph::Drives::Access a) {
                bool copying = run.row(11, 24, 37) == "Copying files,";
                // Only writes to C: (drive 2) made while the copy screen is up fail; reads from
                // the floppy and earlier writes go through.
                if (drive != 2 || a != zeph::Drives::Access::write || !copying) return 0;
                // The I/O error comes once, and its retry finds the disk well.
                return c.fault == EIO && faults++ > 0 ? 0 : c.fault;
            });
            // The retried error must not be what ends the run, so a missing file ends it instead,
            // and the reason line has to stay empty.
            if (c.fault == EIO) fs::remove(run.tree / "a/README.TXT");
            return install_main("A:\\INSTALL.EXE");
        });
        EXPECT_EQ(status, c.status) << c.what;
        std::string line = run.run->machine().failure_line(status);
        if (c.line.empty()) {
            EXPECT_EQ(line, "") << c.what;
        } else {
            // Only the end is compared: the tree's path differs from run to run, and what precedes
            // it is not under test here.
            EXPECT_TRUE(line.ends_with(": " + run.tree.path() + c.line)) << c.what << ": " << line;
        }
    }
}

}  // namespace
}  // namespace install
