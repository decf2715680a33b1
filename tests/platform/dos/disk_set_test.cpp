// A disk set: several disks in one drive, the one that has the name looked for in the drive.
#include <gtest/gtest.h>

#include "platform/core/active.h"
#include "platform/dos/dos.h"
#include "platform/dos/drives.h"
#include "tests/platform/dos/fat_fixture.h"
#include "tests/support/temp_dir.h"

namespace zeph {
namespace {

namespace fs = std::filesystem;

// Drive A: a set of the disks d1, d2, d3 (and images where named *.img).
struct DiskSet {
    testing::TempDir t;
    std::unique_ptr<Drives> drives;
    std::optional<Active<Drives>> on;
    int moves = 0;

    void make(std::vector<std::string> disks, bool set = true) {
        Drives::Map map;
        for (const auto& d : disks) map[0].push_back((t / d).string());
        Drives::Sets sets{};
        sets[0] = set;
        drives = std::make_unique<Drives>(map, t.root(), sets);
        on.emplace(*drives);
        drives->set_disk_moved_hook([this] { ++moves; });
    }
    // The bytes of a file read through A:, or "" when it cannot be opened.
    std::string read(const char* path) {
        int h = dos::open(path, 0);
        if (h < 0) return "";
        char buf[64];
        long n = dos::read(h, buf, sizeof buf);
        dos::close(h);
        return std::string(buf, n > 0 ? static_cast<std::size_t>(n) : 0);
    }
    int in_drive() const { return drives->disks_in_changers().at(0).number; }
};

TEST(DiskSet, ALookupFindsTheOneDiskThatHasTheName) {
    DiskSet s;
    s.t.write("d1/DOCS/ONE.DAT", "one");
    s.t.write("d2/TWO.DAT", "two");
    s.t.write("d3/SUB/THREE.DAT", "three");
    s.make({"d1", "d2", "d3"});
    dos::ffblk ff;
    EXPECT_EQ(s.in_drive(), 1);
    EXPECT_EQ(dos::findfirst("A:TWO.DAT", &ff, 0), 0);
    EXPECT_EQ(s.in_drive(), 2);
    EXPECT_EQ(s.read("A:\\SUB\\THREE.DAT"), "three");
    EXPECT_EQ(s.in_drive(), 3);
    EXPECT_EQ(dos::chdir("A:\\DOCS"), 0);
    EXPECT_EQ(s.in_drive(), 1);
    EXPECT_EQ(s.read("A:ONE.DAT"), "one");  // in the current directory found there
    EXPECT_EQ(s.moves, 3);
    EXPECT_TRUE(s.drives->disks_in_changers().at(0).set);
}

// The disk in the drive answers first; a name that two other disks have gives neither, and a
// name no disk has fails as it would on one disk.
TEST(DiskSet, ANameOnTwoDisksNeverGivesTheWrongOnesFile) {
    DiskSet s;
    s.t.write("d1/BOTH.DAT", "d1");
    s.t.write("d2/BOTH.DAT", "d2");
    s.t.write("d2/TWICE.DAT", "d2");
    s.t.write("d3/TWICE.DAT", "d3");
    s.make({"d1", "d2", "d3"});
    EXPECT_EQ(s.read("A:BOTH.DAT"), "d1");
    dos::ffblk ff;
    EXPECT_NE(dos::findfirst("A:TWICE.DAT", &ff, 0), 0);
    EXPECT_EQ(dos::error(), dos::err_file_not_found);
    EXPECT_EQ(s.read("A:TWICE.DAT"), "");
    EXPECT_NE(dos::findfirst("A:NONE.DAT", &ff, 0), 0);
    EXPECT_EQ(dos::error(), dos::err_file_not_found);
    EXPECT_EQ(s.in_drive(), 1);
    EXPECT_EQ(s.moves, 0);
}

// Only lookups of one name move the drive: not a wildcard search, not a write, not Ctrl-F4.
TEST(DiskSet, OnlyALookupOfOneNameMovesTheDrive) {
    DiskSet s;
    s.t.write("d1/ONE.DAT", "one");
    s.t.write("d2/TWO.DAT", "two");
    s.make({"d1", "d2"});
    dos::ffblk ff;
    EXPECT_NE(dos::findfirst("A:TWO.*", &ff, 0), 0);
    EXPECT_EQ(dos::open("A:TWO.DAT", 2), -1);  // for writing: the disk in the drive's
    EXPECT_EQ(dos::error(), dos::err_file_not_found);
    s.drives->change_disks();
    EXPECT_EQ(s.in_drive(), 1);
    int h = dos::creat("A:TWO.DAT");
    ASSERT_GE(h, 0);
    dos::close(h);
    EXPECT_TRUE(s.t.exists("d1/TWO.DAT"));
    EXPECT_EQ(s.t.read("d2/TWO.DAT"), "two");
}

// Images and directories mix; a disk that is missing or damaged has nothing to give, and one
// missing from the drive is replaced by the disk that has the name.
TEST(DiskSet, DisksThatCannotBeReadAreSkipped) {
    DiskSet s;
    fat_test::format(s.t / "d2.img", 360);
    fat_test::put(s.t / "d2.img", s.t.write("two", "two"), "TWO.DAT");
    s.t.write("bad.img", std::string(1000, 'x'));
    s.t.write("d3/THREE.DAT", "three");
    s.make({"missing", "bad.img", "d2.img", "d3"});
    EXPECT_EQ(s.read("A:TWO.DAT"), "two");
    EXPECT_EQ(s.in_drive(), 3);
    EXPECT_EQ(s.read("A:THREE.DAT"), "three");
    EXPECT_EQ(s.in_drive(), 4);
}

TEST(DiskSet, ADiskChangerStaysAsItWas) {
    DiskSet s;
    s.t.write("d1/ONE.DAT", "one");
    s.t.write("d2/TWO.DAT", "two");
    s.make({"d1", "d2"}, false);
    EXPECT_EQ(s.read("A:TWO.DAT"), "");
    s.drives->change_disks();
    EXPECT_EQ(s.read("A:TWO.DAT"), "two");
    EXPECT_FALSE(s.drives->disks_in_changers().at(0).set);
    EXPECT_EQ(s.moves, 0);
}

}  // namespace
}  // namespace zeph
