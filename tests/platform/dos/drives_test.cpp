/*
 * Checks how a drive map and a working directory become a set of DOS drives: which letters exist,
 * where the program starts, which disk lies in each drive and how much space is reported. It also
 * checks the way back, from a host executable to its DOS path. Most tests build a Drives and make
 * it active for the dos calls; those of program_dos_path hand it over directly and need no active
 * one.
 */
#include "platform/dos/drives.h"

#include <gtest/gtest.h>
#include <sys/statvfs.h>

#include "platform/core/active.h"
#include "platform/dos/dos.h"
#include "platform/dos/program_start.h"
#include "tests/support/temp_dir.h"

namespace zeph {
namespace {

// Takes upper case letters, as the index is the distance from 'A'. A letter with several
// directories is a changer, its disks in the order given.
Drives::Map map_of(std::initializer_list<std::pair<char, std::vector<std::string>>> drives) {
    Drives::Map m;
    for (const auto& [letter, dirs] : drives) m[letter - 'A'] = dirs;
    return m;
}

TEST(Drives, CIsTheWorkingDirectoryAndNothingElseIsMapped) {
    testing::TempDir t;
    Drives d(Drives::Map{}, t.root());
    Active<Drives> on(d);
    EXPECT_EQ(d.directory(2), t.root());
    EXPECT_FALSE(d.mapped(0));
    EXPECT_FALSE(d.mapped(3));
    EXPECT_EQ(dos::getdisk(), 2);
    EXPECT_EQ(dos::getcwd(), "C:\\");
    // The result is the number of drives, not the drive chosen: letters up to C: make 3.
    EXPECT_EQ(dos::setdisk(2), 3);
}

TEST(Drives, SetdiskReportsOnePlusTheHighestLetter) {
    testing::TempDir t;
    struct Case {
        char letter;
        int count;
    } cases[] = {{'A', 3}, {'D', 4}, {'Z', 26}};
    for (const auto& c : cases) {
        Drives d(map_of({{c.letter, {t.root().string()}}}), t.root());
        Active<Drives> on(d);
        EXPECT_EQ(dos::setdisk(0), c.count) << c.letter;
        EXPECT_EQ(dos::getdisk(), 0);
        // Drives count from 0, so the count itself is one past the last: with 3 drives, 3 would be
        // D:. The current drive stays A:.
        dos::setdisk(c.count);  // beyond the drives: ignored
        EXPECT_EQ(dos::getdisk(), 0);
    }
}

TEST(Drives, StartsOnTheDriveThatHoldsTheWorkingDirectory) {
    testing::TempDir t;
    t.dir("floppy/sub");
    t.dir("hd/Games/zeph");
    t.dir("hd/Long Name");
    auto map = map_of({{'A', {(t / "floppy").string()}}, {'C', {(t / "hd").string()}}});
    struct Case {
        std::string working;
        std::string cwd;
    } cases[] = {
        {"floppy/sub", "A:\\SUB"},
        {"hd/Games/zeph", "C:\\GAMES\\ZEPH"},
        {"hd/Long Name", "C:\\"},  // not a DOS directory: C: at its root
        {".", "C:\\"},             // outside every drive
    };
    for (const auto& c : cases) {
        Drives d(map, t / c.working);
        Active<Drives> on(d);
        EXPECT_EQ(dos::getcwd(), c.cwd) << c.working;
    }
}

TEST(Drives, RelativeDirectoriesAreTakenFromTheWorkingDirectory) {
    testing::TempDir t;
    t.write("disk1/MARKER");
    // The path "disk1" is relative to the directory handed to Drives, which here is not the one
    // the test process runs in.
    Drives d(map_of({{'A', {"disk1"}}}), t.root());
    Active<Drives> on(d);
    dos::ffblk ff;
    EXPECT_EQ(dos::findfirst("A:MARKER", &ff, 0), 0);
}

TEST(Drives, ChangeDisksRotatesEveryChanger) {
    testing::TempDir t;
    for (const char* disk : {"d1", "d2", "d3", "e1", "e2", "hd"}) t.dir(disk);
    t.dir("d1/SUB");
    Drives d(map_of({{'A', {(t / "d1").string(), (t / "d2").string(), (t / "d3").string()}},
                     {'B', {(t / "e1").string(), (t / "e2/").string()}},
                     {'C', {(t / "hd").string()}}}),
             t / "hd");
    Active<Drives> on(d);
    ASSERT_EQ(dos::chdir("A:\\SUB"), 0);
    auto disks = d.disks_in_changers();
    // C: holds a single disk and so is not listed as a changer.
    ASSERT_EQ(disks.size(), 2u);
    EXPECT_EQ(disks[0].drive, 0);
    EXPECT_EQ(disks[0].name, "d1");
    EXPECT_EQ(disks[0].number, 1);
    EXPECT_EQ(disks[0].disks, 3);
    std::vector<std::string> seen;
    for (int i = 0; i < 3; ++i) {
        d.change_disks();
        disks = d.disks_in_changers();
        seen.push_back(disks[0].name + "," + disks[1].name);
    }
    // All changers move one step together and wrap on their own: three steps bring A: with three
    // disks back to d1, while B: with two has wrapped once and stands at e2.
    EXPECT_EQ(seen, (std::vector<std::string>{"d2,e2", "d3,e1", "d1,e2"}));
    EXPECT_EQ(d.directory(0), t / "d1");
    EXPECT_EQ(d.directory(2), t / "hd");
    // d1 is back in the drive and still has its SUB, yet the directory chosen before the changes
    // is not restored.
    EXPECT_EQ(d.current_dir_text(0), "A:\\");  // a new disk starts at its root
}

TEST(Drives, GetdfreeReportsTheHostsSpaceInDosFigures) {
    testing::TempDir t;
    Drives d(Drives::Map{}, t.root());
    Active<Drives> on(d);
    struct statvfs vfs;
    ASSERT_EQ(statvfs(t.root().c_str(), &vfs), 0);
    auto clusters = [](unsigned long long bytes) {
        // A cluster is 64 sectors of 512 bytes, 32768 in all, and the count is capped at 65535.
        // The largest space is therefore 65535 * 32768 = 2147450880 bytes, which still fits a
        // signed 32-bit long; one cluster more would not.
        return std::min<unsigned long long>(bytes / 32768, 65535);
    };
    dos::dfree df;
    // Here drives count from 1, and 0 means the current one, unlike in setdisk and getdisk.
    dos::getdfree(3, &df);  // C:
    EXPECT_EQ(df.bytes_per_sector, 512);
    EXPECT_EQ(df.sectors_per_cluster, 64);
    // The host's figures may move a little between the two queries.
    EXPECT_NEAR(df.avail_clusters, clusters(1ULL * vfs.f_bavail * vfs.f_frsize), 2);
    EXPECT_EQ(df.total_clusters, clusters(1ULL * vfs.f_blocks * vfs.f_frsize));
    long long bytes = 1LL * df.avail_clusters * df.bytes_per_sector * df.sectors_per_cluster;
    EXPECT_LE(bytes, 2147483647LL);

    dos::dfree current;
    dos::getdfree(0, &current);
    EXPECT_EQ(current.total_clusters, df.total_clusters);
    dos::dfree none;
    dos::getdfree(5, &none);  // E: is beyond the drives
    // An invalid drive is reported in the result itself, by 0xFFFF sectors per cluster.
    EXPECT_EQ(none.sectors_per_cluster, 0xFFFF);
}

TEST(ProgramStart, OwnPathIsTheDosPathUnderAMappedDrive) {
    testing::TempDir t;
    t.write("floppy/install");
    t.write("hd/bin/Miravel");
    t.write("hd/bin/install-tool");
    t.write("hd/Long Dir/unpack");
    t.write("elsewhere/install");
    Drives d(map_of({{'A', {(t / "floppy").string()}}, {'C', {(t / "hd").string()}}}), t / "hd");
    struct Case {
        const char* exe;
        const char* dos;
    } cases[] = {
        {"floppy/install", "A:\\INSTALL"}, {"hd/bin/Miravel", "C:\\BIN\\MIRAVEL"},
        {"hd/bin/install-tool", ""},  // no 8.3 name
        {"hd/Long Dir/unpack", ""},        {"elsewhere/install", ""},
    };
    // An empty text means that there is no DOS path: the file lies under no drive, or a name on
    // the way from the drive's root is not 8.3. "Long Dir" spoils the path even though unpack
    // itself would do.
    for (const auto& c : cases) EXPECT_EQ(program_dos_path(d, t / c.exe), c.dos) << c.exe;
}

TEST(ProgramStart, TheNearestDriveWins) {
    testing::TempDir t;
    t.write("hd/disk1/install");
    Drives d(map_of({{'A', {(t / "hd/disk1").string()}}, {'C', {(t / "hd").string()}}}), t / "hd");
    // The file is also C:\DISK1\INSTALL; the drive whose directory lies deeper is taken, which
    // gives the shorter path.
    EXPECT_EQ(program_dos_path(d, t / "hd/disk1/install"), "A:\\INSTALL");
    EXPECT_FALSE(host_executable().empty());
}

}  // namespace
}  // namespace zeph
