// The drives' knowledge of host directories stays true to the host.
#include "platform/dos/private/dir_cache.h"

#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <thread>

#include "platform/core/active.h"
#include "platform/dos/dos.h"
#include "platform/dos/drives.h"
#include "tests/support/temp_dir.h"

namespace zeph {
namespace {

namespace fs = std::filesystem;

std::set<std::string> found(const std::string& pattern) {
    std::set<std::string> names;
    dos::ffblk ff;
    for (int r = dos::findfirst(pattern.c_str(), &ff, 0); r == 0; r = dos::findnext(&ff))
        names.insert(ff.name);
    return names;
}

class DirCache : public ::testing::Test {
  protected:
    DirCache() {
        t.write("hd/OLD.DAT", "old");
        map[2] = {(t / "hd").string()};
    }
    testing::TempDir t;
    Drives::Map map;
};

TEST_F(DirCache, WhatTheHostChangesBehindTheProgramIsSeen) {
    // With inotify, and without it (or out of watches), when the held directories' times tell.
    for (bool inotify : {true, false}) {
        host_dir::DirCache::use_inotify(inotify);
        Drives d(map, t / "hd");
        Active<Drives> on(d);
        using S = std::set<std::string>;
        // At once (the listing was read in the tick of the directory's last change), and later,
        // when only the directory's time tells.
        for (auto wait : {std::chrono::milliseconds(0), std::chrono::milliseconds(60)}) {
            EXPECT_EQ(found("*.*"), S{"OLD.DAT"});
            std::this_thread::sleep_for(wait);
            t.write("hd/new.dat", "new");
            EXPECT_EQ(found("*.*"), (S{"NEW.DAT", "OLD.DAT"})) << wait.count();
            EXPECT_EQ(found("NEW.DAT"), S{"NEW.DAT"});
            std::this_thread::sleep_for(wait);
            fs::remove(t / "hd/new.dat");
            EXPECT_EQ(found("NEW.DAT"), S{}) << wait.count();
            EXPECT_EQ(dos::open("NEW.DAT", 0), -1);
        }
    }
    host_dir::DirCache::use_inotify(true);
}

// A name not in the listing, or one the host no longer has, is looked for again once the
// host's changes are read: a lookup by name needs no listing in between.
TEST_F(DirCache, WhatTheHostChangesIsFoundByNameAtOnce) {
    Drives d(map, t / "hd");
    Active<Drives> on(d);
    ASSERT_EQ(found("*.*"), std::set<std::string>{"OLD.DAT"});
    t.write("hd/new.dat", "new");
    int h = dos::open("NEW.DAT", 0);
    EXPECT_GE(h, 5);
    dos::close(h);
    fs::rename(t / "hd/new.dat", t / "hd/other.dat");
    EXPECT_EQ(dos::open("NEW.DAT", 0), -1);
    EXPECT_EQ(dos::error(), dos::err_file_not_found);
    h = dos::open("OTHER.DAT", 0);
    EXPECT_GE(h, 5);
    dos::close(h);
    fs::remove(t / "hd/OLD.DAT");
    EXPECT_EQ(dos::rename("OLD.DAT", "X.DAT"), -1);
    EXPECT_EQ(dos::error(), dos::err_file_not_found);
    t.write("hd/taken.dat", "t");
    EXPECT_EQ(dos::rename("OTHER.DAT", "TAKEN.DAT"), -1);
    EXPECT_EQ(dos::error(), dos::err_access_denied);
}

// Two letters on one host directory: what the program makes through one is there at once
// through the other, so the other's creat still refuses a file that a handle holds open.
TEST_F(DirCache, ALetterOnTheSameDirectorySeesTheOthersChangesAtOnce) {
    map[0] = map[2];
    Drives d(map, t / "hd");
    Active<Drives> on(d);
    ASSERT_EQ(found("A:\\*.*"), std::set<std::string>{"OLD.DAT"});
    ASSERT_EQ(found("C:\\*.*"), std::set<std::string>{"OLD.DAT"});
    int h = dos::creat("A:\\MADE.DAT");
    ASSERT_GE(h, 5);
    dos::close(h);
    int a = dos::open("A:\\MADE.DAT", 0);
    ASSERT_GE(a, 5);
    EXPECT_EQ(dos::creat("C:\\MADE.DAT"), -1);
    EXPECT_EQ(dos::error(), dos::err_sharing_violation);
    dos::close(a);
    ASSERT_EQ(dos::rename("C:\\MADE.DAT", "C:\\MOVED.DAT"), 0);
    EXPECT_EQ(found("A:\\MOVED.DAT"), std::set<std::string>{"MOVED.DAT"});
    EXPECT_EQ(dos::open("A:\\MADE.DAT", 0), -1);
}

TEST_F(DirCache, TheProgramsOwnChangesAreSeenAtOnce) {
    Drives d(map, t / "hd");
    Active<Drives> on(d);
    using S = std::set<std::string>;
    std::this_thread::sleep_for(std::chrono::milliseconds(60));  // past the racy tick
    EXPECT_EQ(found("*.*"), S{"OLD.DAT"});
    ASSERT_EQ(dos::rename("OLD.DAT", "RENAMED.DAT"), 0);
    EXPECT_EQ(found("*.*"), S{"RENAMED.DAT"});
    int h = dos::creat("MADE.DAT");
    ASSERT_GE(h, 0);
    EXPECT_EQ(found("MADE.DAT"), S{"MADE.DAT"});
    ASSERT_EQ(dos::write(h, "12345", 5), 5);
    dos::ffblk ff;
    ASSERT_EQ(dos::findfirst("MADE.DAT", &ff, 0), 0);
    EXPECT_EQ(ff.size, 5u);  // a write does not touch the directory; the size is still now's
    dos::close(h);
    ASSERT_EQ(dos::mkdir("SUB"), 0);
    EXPECT_EQ(dos::chdir("SUB"), 0);
    ASSERT_EQ(dos::unlink("\\MADE.DAT"), 0);
    EXPECT_EQ(found("\\*.*"), S{"RENAMED.DAT"});
    EXPECT_TRUE(fs::exists(t / "hd/RENAMED.DAT"));
}

TEST_F(DirCache, AHostNameInTheShadeOfAnotherComesToLight) {
    t.write("hd/MAP.DAT", "upper");
    t.write("hd/map.dat", "lower");
    Drives d(map, t / "hd");
    Active<Drives> on(d);
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    EXPECT_EQ(found("MAP.DAT"), std::set<std::string>{"MAP.DAT"});
    ASSERT_EQ(dos::unlink("MAP.DAT"), 0);  // the first in byte order: MAP.DAT
    EXPECT_FALSE(fs::exists(t / "hd/MAP.DAT"));
    int h = dos::open("MAP.DAT", 0);
    ASSERT_GE(h, 0);
    char buf[8] = {};
    EXPECT_EQ(dos::read(h, buf, sizeof buf), 5);
    EXPECT_STREQ(buf, "lower");
    dos::close(h);
}

// A directory the drive holds open that is moved away on the host is not written into: what
// is made there lands in the directory now under that name.
TEST_F(DirCache, AHeldDirectoryMovedAwayIsLeftBehind) {
    for (bool inotify : {true, false}) {
        host_dir::DirCache::use_inotify(inotify);
        t.dir("hd/ZEPH");
        Drives d(map, t / "hd");
        Active<Drives> on(d);
        ASSERT_EQ(found("ZEPH\\*.*"), std::set<std::string>{}) << inotify;
        std::this_thread::sleep_for(std::chrono::milliseconds(60));
        fs::rename(t / "hd/ZEPH", t / "moved");
        t.dir("hd/ZEPH");
        int h = dos::creat("ZEPH\\NEW.DAT");
        ASSERT_GE(h, 5) << inotify;
        dos::close(h);
        EXPECT_TRUE(fs::exists(t / "hd/ZEPH/NEW.DAT")) << inotify;
        EXPECT_TRUE(fs::is_empty(t / "moved")) << inotify;
        fs::remove_all(t / "moved");
        fs::remove_all(t / "hd/ZEPH");
    }
    host_dir::DirCache::use_inotify(true);
}

}  // namespace
}  // namespace zeph
