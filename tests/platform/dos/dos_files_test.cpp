#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <set>

#include "platform/core/active.h"
#include "platform/dos/dos.h"
#include "platform/dos/drives.h"
#include "platform/dos/private/host_dir.h"
#include "tests/support/temp_dir.h"

namespace zeph {
namespace {

namespace fs = std::filesystem;

// Drive C: on hd/, A: on floppy/, and a tree with the awkward host entries.
class DosFiles : public ::testing::Test {
  protected:
    // Every entry here has a part in some test: names of mixed case that must be found, names that
    // do not fit 8.3 and must stay unseen, links that lead inside, outside and nowhere, and a
    // fifo. Adding an entry with an 8.3 name to hd changes the sets that the wildcard searches
    // expect.
    DosFiles() {
        t.write("hd/map.dat", "map");
        t.write("hd/Games/Zeph/readme", "hello");
        t.write("hd/Long File Name.txt", "x");
        t.write("hd/archive.tar.gz", "x");
        t.write("hd/name.", "x");
        t.write("hd/.hidden", "x");
        t.write("outside.txt", "secret");
        t.write("outside/leak.txt", "secret");
        t.write("floppy/MARKER1", "m");
        fs::create_symlink(t / "outside.txt", t / "hd/ESCAPE.TXT");  // as DOS would name a new file
        // A relative target is resolved from the directory of the link, so "../outside" in hd
        // means the sibling directory outside.
        fs::create_symlink("../outside", t / "hd/updir");
        fs::create_symlink("Games/Zeph/readme", t / "hd/inside");
        fs::create_symlink("nowhere", t / "hd/dangling");
        ::mkfifo((t / "hd/fifo").c_str(), 0666);
        // The map's index is the drive number, 0 for A: and 2 for C:.
        map[0] = {(t / "floppy").string()};
        map[2] = {(t / "hd").string()};
    }
    // An open that fails comes back as text with the DOS error number, so one table column can
    // hold both contents and errors. There is a single read of at most 64 bytes, so test files
    // compared through this must be shorter than that.
    std::string content(const char* path) {
        int h = dos::open(path, 0);
        if (h < 0) return "<error " + std::to_string(dos::error()) + ">";
        char buf[64];
        long n = dos::read(h, buf, sizeof buf);
        dos::close(h);
        return std::string(buf, static_cast<std::size_t>(n));
    }
    // Collects the names of a whole search, until findfirst or findnext returns something other
    // than 0. The set makes the comparison independent of the order in which the host lists its
    // directory.
    std::set<std::string> found(const char* pattern, int attrib) {
        std::set<std::string> names;
        dos::ffblk ff;
        for (int r = dos::findfirst(pattern, &ff, attrib); r == 0; r = dos::findnext(&ff)) {
            names.insert(ff.name);
        }
        return names;
    }

    testing::TempDir t;
    Drives::Map map;
};

TEST_F(DosFiles, NamesMatchAsDosMatchesThem) {
    Drives d(map, t / "hd");
    Active<Drives> on(d);
    struct Case {
        const char* path;
        const char* content;
    } cases[] = {
        {"MAP.DAT", "map"},
        {"map.dat", "map"},
        {"C:\\MAP .DAT", "map"},
        {"c:\\games\\zeph\\README", "hello"},
        {"\\GAMES\\..\\..\\..\\MAP.DAT", "map"},  // ".." at the root stays there
        {"C:\\GAMES\\.\\ZEPH\\..\\..\\MAP.DAT", "map"},
        {"A:MARKER1", "m"},
        {"INSIDE", "hello"},          // a link inside the drive is followed
        {"ESCAPE.TXT", "<error 2>"},  // a link out of it is not
        {"UPDIR\\LEAK.TXT", "<error 3>"},
        {"DANGLING", "<error 2>"},
        {"FIFO", "<error 2>"},  // no special files
        {"NAME", "<error 2>"},  // the host's "name." is no 8.3 name
        {"GAMES\\ZEPH", "<error 5>"},
        {"NOSUCH\\MAP.DAT", "<error 3>"},
        {"E:\\MAP.DAT", "<error 15>"},
    };
    for (const auto& c : cases) EXPECT_EQ(content(c.path), c.content) << c.path;
}

TEST_F(DosFiles, LinksAreRefusedAlsoWithoutOpenat2) {
    host_dir::use_openat2(false);
    Drives d(map, t / "hd");
    Active<Drives> on(d);
    EXPECT_EQ(content("ESCAPE.TXT"), "<error 2>");
    EXPECT_EQ(content("INSIDE"), "<error 2>");  // the walk follows no link at all
    EXPECT_EQ(content("GAMES\\ZEPH\\README"), "hello");
    // A new file under the link's name replaces the link; its target stays as it was.
    int h = dos::creat("ESCAPE.TXT");
    ASSERT_GE(h, 5);
    EXPECT_EQ(dos::write(h, "new", 3), 3);
    EXPECT_EQ(dos::close(h), 0);
    host_dir::use_openat2(true);
    EXPECT_EQ(t.read("outside.txt"), "secret");
    EXPECT_FALSE(fs::is_symlink(t / "hd/ESCAPE.TXT"));
    EXPECT_EQ(t.read("hd/ESCAPE.TXT"), "new");
}

TEST_F(DosFiles, NothingIsCreatedOrChangedOutsideTheDrive) {
    Drives d(map, t / "hd");
    Active<Drives> on(d);
    EXPECT_EQ(dos::unlink("ESCAPE.TXT"), -1);
    EXPECT_EQ(dos::creat("UPDIR\\NEW"), -1);
    EXPECT_EQ(dos::mkdir("UPDIR\\NEW"), -1);
    // A file created under a link's name is written beside it and takes the name from it.
    int h = dos::creat("ESCAPE.TXT");
    ASSERT_GE(h, 5);
    EXPECT_EQ(dos::write(h, "new", 3), 3);
    EXPECT_EQ(dos::close(h), 0);
    EXPECT_EQ(t.read("outside.txt"), "secret");
    EXPECT_EQ(std::distance(fs::directory_iterator(t / "outside"), fs::directory_iterator()), 1);
}

TEST_F(DosFiles, FindfirstFollowsTheMaskAndWildcards) {
    Drives d(map, t / "hd");
    Active<Drives> on(d);
    using S = std::set<std::string>;
    // The mask adds kinds of entries and does not select them: 0 gives plain files, and the
    // directory bit gives directories besides the files. The links that lead out or nowhere, the
    // fifo and the names that are not 8.3 are in none of these sets.
    EXPECT_EQ(found("*.*", 0), (S{"MAP.DAT", "INSIDE"}));
    EXPECT_EQ(found("*.*", dos::attr_directory), (S{"MAP.DAT", "INSIDE", "GAMES"}));
    EXPECT_EQ(found("*.*", 0x16), (S{"MAP.DAT", "INSIDE", "GAMES"}));
    // A pattern without a dot asks for an empty extension, so MAP.DAT is left out, while "*.*"
    // also finds INSIDE.
    EXPECT_EQ(found("*", 0), (S{"INSIDE"}));
    EXPECT_EQ(found("M?P.*", 0), (S{"MAP.DAT"}));
    EXPECT_EQ(found("GAMES", 0), S{});
    EXPECT_EQ(found("C:\\GAMES", 0x16), (S{"GAMES"}));
    EXPECT_EQ(found("\\GAMES\\ZEPH\\*.*", 0), (S{"README"}));
    EXPECT_EQ(found("A:MARKER1", 0), (S{"MARKER1"}));
    EXPECT_EQ(found("A:MARKER2", 0), S{});

    dos::ffblk ff;
    ASSERT_EQ(dos::findfirst("C:\\GAMES", &ff, 0x16), 0);
    EXPECT_EQ(ff.attrib, dos::attr_directory);
    ASSERT_EQ(dos::findfirst("MAP.DAT", &ff, 0), 0);
    EXPECT_EQ(ff.attrib, dos::attr_archive);
    EXPECT_EQ(ff.size, 3u);
    struct stat st;
    // The expected stamp is taken from the host file itself, in local time, so the test holds in
    // any time zone.
    ASSERT_EQ(stat((t / "hd/map.dat").c_str(), &st), 0);
    std::tm tm{};
    localtime_r(&st.st_mtime, &tm);
    // The date packs the years since 1980 from bit 9 up, the month in bits 5 to 8 and the day in
    // bits 0 to 4. The time packs the hour from bit 11, the minute from bit 5 and half the seconds
    // below: 14:30:45 is 14 * 2048 + 30 * 32 + 22 = 29654, and the odd second is lost.
    EXPECT_EQ(ff.date >> 9, tm.tm_year + 1900 - 1980);
    EXPECT_EQ((ff.date >> 5) & 15, tm.tm_mon + 1);
    EXPECT_EQ(ff.date & 31, tm.tm_mday);
    EXPECT_EQ(ff.time >> 11, tm.tm_hour);
    EXPECT_EQ((ff.time >> 5) & 63, tm.tm_min);
    EXPECT_EQ(ff.time & 31, tm.tm_sec / 2);
    // A name without wildcards matches once; the search then ends with its own error, not with
    // file not found.
    EXPECT_EQ(dos::findnext(&ff), -1);
    EXPECT_EQ(dos::error(), dos::err_no_more_files);
}

TEST_F(DosFiles, NewEntriesGetTheUpperCase83Name) {
    Drives d(map, t / "hd");
    Active<Drives> on(d);
    ASSERT_EQ(dos::mkdir("C:\\games\\new dir "), -1);  // a blank inside: no 8.3 name
    ASSERT_EQ(dos::mkdir("C:\\games\\newdir"), 0);
    // Only the new last name is written in upper case; the existing parent is found as Games and
    // keeps its spelling.
    EXPECT_TRUE(fs::is_directory(t / "hd/Games/NEWDIR"));
    EXPECT_EQ(dos::mkdir("C:\\GAMES\\NEWDIR"), -1);
    EXPECT_EQ(dos::error(), dos::err_access_denied);
    EXPECT_EQ(dos::mkdir("C:\\NOSUCH\\NEWDIR"), -1);
    EXPECT_EQ(dos::error(), dos::err_path_not_found);

    int h = dos::creat("games\\newdir\\swap .dat");
    // Handles 0 to 4 are the standard devices of a DOS program, so the first file gets 5 or more.
    ASSERT_GE(h, 5);
    EXPECT_EQ(dos::write(h, "abc", 3), 3);
    dos::close(h);
    EXPECT_EQ(t.read("hd/Games/NEWDIR/SWAP.DAT"), "abc");

    // An existing file keeps its host name when it is written anew.
    h = dos::creat("MAP.DAT");
    ASSERT_GE(h, 5);
    dos::close(h);
    // The file was emptied in place; had creat made a second MAP.DAT beside it, the old bytes
    // would still be here.
    EXPECT_EQ(t.read("hd/map.dat"), "");
    EXPECT_FALSE(fs::exists(t / "hd/MAP.DAT"));
}

TEST_F(DosFiles, ChdirAndRelativePaths) {
    Drives d(map, t / "hd");
    Active<Drives> on(d);
    ASSERT_EQ(dos::chdir("\\GAMES\\ZEPH"), 0);
    EXPECT_EQ(dos::getcwd(), "C:\\GAMES\\ZEPH");
    EXPECT_EQ(content("README"), "hello");
    // Two levels deep, four steps up: the two that are left over at the root do nothing, and the
    // call still succeeds.
    EXPECT_EQ(dos::chdir("..\\..\\..\\.."), 0);
    EXPECT_EQ(dos::getcwd(), "C:\\");
    EXPECT_EQ(dos::chdir("MAP.DAT"), -1);
    EXPECT_EQ(dos::error(), dos::err_path_not_found);
    EXPECT_EQ(dos::chdir("UPDIR"), -1);
    // chdir on another drive changes that drive's directory, not the current drive.
    ASSERT_EQ(dos::mkdir("A:\\SUB"), 0);
    ASSERT_EQ(dos::chdir("A:\\SUB"), 0);
    EXPECT_EQ(dos::getdisk(), 2);
    EXPECT_EQ(d.current_dir_text(0), "A:\\SUB");
}

TEST_F(DosFiles, HandlesReadWriteSeek) {
    Drives d(map, t / "hd");
    Active<Drives> on(d);
    int h = dos::creat("DATA");
    ASSERT_GE(h, 5);
    EXPECT_EQ(dos::write(h, "0123456789", 10), 10);
    // The third argument is the origin: 0 for the start, 1 for the current position, 2 for the
    // end.
    EXPECT_EQ(dos::lseek(h, 0, 2), 10);
    EXPECT_EQ(dos::lseek(h, 3, 0), 3);
    char buf[8] = {};
    EXPECT_EQ(dos::read(h, buf, 4), 4);
    EXPECT_EQ(std::string(buf, 4), "3456");
    EXPECT_EQ(dos::tell(h), 7);
    // From position 7 this would land at -13, before the start of the file.
    EXPECT_EQ(dos::lseek(h, -20, 1), -1);
    EXPECT_EQ(dos::close(h), 0);
    EXPECT_EQ(dos::close(h), -1);
    EXPECT_EQ(dos::error(), dos::err_invalid_handle);
    EXPECT_EQ(dos::read(h, buf, 1), -1);

    h = dos::open("DATA", 0);
    EXPECT_EQ(dos::write(h, "x", 1), -1);  // opened for reading only
    EXPECT_EQ(dos::error(), dos::err_access_denied);
    dos::close(h);
    // The access modes are 0, 1 and 2 for reading, writing and both; 3 is none of them.
    EXPECT_EQ(dos::open("DATA", 3), -1);
    EXPECT_EQ(dos::open("NOSUCH", 0), -1);
    EXPECT_EQ(dos::error(), dos::err_file_not_found);
}

// A: mapped to a directory below C:'s (a disk inside the target): creat of a file that a
// handle holds open, by either name, is refused and the file keeps its bytes; a file that is
// not open, or no longer, is emptied as before.
TEST_F(DosFiles, CreatOfAFileThatIsOpenIsRefused) {
    t.write("hd/ZEPH/GAME.EXE", "game");
    t.write("hd/ZEPH/OTHER", "other");
    map[0] = {(t / "hd/ZEPH").string()};
    Drives d(map, t / "hd");
    Active<Drives> on(d);
    int in = dos::open("A:\\GAME.EXE", 0);
    ASSERT_GE(in, 5);
    for (const char* name : {"C:\\ZEPH\\GAME.EXE", "A:\\GAME.EXE", "C:\\ZEPH\\game.exe"}) {
        EXPECT_EQ(dos::creat(name), -1) << name;
        EXPECT_EQ(dos::error(), dos::err_sharing_violation) << name;
    }
    EXPECT_EQ(t.read("hd/ZEPH/GAME.EXE"), "game");
    int other = dos::creat("C:\\ZEPH\\OTHER");
    EXPECT_GE(other, 5);
    dos::close(other);
    EXPECT_EQ(t.read("hd/ZEPH/OTHER"), "");
    dos::close(in);
    int again = dos::creat("C:\\ZEPH\\GAME.EXE");
    EXPECT_GE(again, 5);
    dos::close(again);
    EXPECT_EQ(t.read("hd/ZEPH/GAME.EXE"), "");
}

// Until its close a created file is the program's alone: the host keeps what stood under its
// name (or nothing), with at most an entry DOS cannot see beside it, while the program finds,
// reads and holds it under its name; it cannot be renamed or deleted before it is whole.
TEST_F(DosFiles, AFileBeingCreatedIsTheProgramsUntilItsClose) {
    struct Case {
        const char* name;
        const char* host;
        const char* before;  // nullptr: a new file
    };
    for (const Case& c : {Case{"NEW.DAT", "NEW.DAT", nullptr}, Case{"MAP.DAT", "map.dat", "map"}}) {
        Drives d(map, t / "hd");
        Active<Drives> on(d);
        // Entries DOS cannot see that the creat added (the fixture has .hidden).
        auto unseen = [&] {
            int n = -1;
            for (const auto& e : fs::directory_iterator(t / "hd"))
                n += e.path().filename().string()[0] == '.';
            return n;
        };
        int h = dos::creat(c.name);
        ASSERT_GE(h, 5) << c.name;
        ASSERT_EQ(dos::write(h, "12345", 5), 5);
        if (c.before)
            EXPECT_EQ(t.read(std::string("hd/") + c.host), c.before);
        else
            EXPECT_FALSE(fs::exists(t / "hd" / c.host));
        EXPECT_LE(unseen(), 1) << c.name;
        dos::ffblk ff;
        ASSERT_EQ(dos::findfirst(c.name, &ff, 0), 0) << c.name;
        EXPECT_EQ(ff.size, 5u);
        EXPECT_EQ(content(c.name), "12345");
        auto refused = [](int r) { return r == -1 && dos::error() == dos::err_sharing_violation; };
        EXPECT_TRUE(refused(dos::creat(c.name))) << c.name;
        EXPECT_TRUE(refused(dos::unlink(c.name))) << c.name;
        EXPECT_TRUE(refused(dos::rename(c.name, "OTHER.DAT"))) << c.name;
        ASSERT_EQ(dos::close(h), 0);
        EXPECT_EQ(t.read(std::string("hd/") + c.host), "12345");
        EXPECT_EQ(unseen(), 0) << c.name;
    }
}

TEST_F(DosFiles, HandlesRunOutAsInDos) {
    Drives d(map, t / "hd");
    Active<Drives> on(d);
    std::vector<int> handles;
    for (int h; (h = dos::open("MAP.DAT", 0)) >= 0;) handles.push_back(h);
    // A DOS program has 20 handles by default, and the 5 standard ones leave 15. The same file may
    // be opened for reading many times, each open taking a handle of its own.
    EXPECT_EQ(handles.size(), 15u);
    EXPECT_EQ(dos::error(), dos::err_too_many_open);
    for (int h : handles) dos::close(h);
}

TEST_F(DosFiles, UnlinkAndRename) {
    Drives d(map, t / "hd");
    Active<Drives> on(d);
    int h = dos::creat("TMPFILE");
    dos::write(h, "new", 3);
    dos::close(h);
    EXPECT_EQ(dos::rename("tmpfile", "map.dat"), -1);  // renaming never replaces
    EXPECT_EQ(dos::error(), dos::err_access_denied);
    ASSERT_EQ(dos::unlink("map.dat"), 0);
    // With map.dat gone the target is a new name, so the host gets MAP.DAT in upper case and not
    // the old spelling.
    ASSERT_EQ(dos::rename("tmpfile", "map .dat"), 0);
    EXPECT_EQ(t.read("hd/MAP.DAT"), "new");
    EXPECT_FALSE(fs::exists(t / "hd/TMPFILE"));
    // A rename may move a file between directories of one drive, but not to another drive, even
    // though both are on the same host here.
    EXPECT_EQ(dos::rename("MAP.DAT", "GAMES\\ZEPH\\MAP.DAT"), 0);
    EXPECT_EQ(t.read("hd/Games/Zeph/MAP.DAT"), "new");
    EXPECT_EQ(dos::rename("GAMES\\ZEPH\\MAP.DAT", "A:\\MAP.DAT"), -1);
    EXPECT_EQ(dos::error(), dos::err_not_same_device);
    EXPECT_EQ(dos::unlink("GAMES"), -1);
    EXPECT_EQ(dos::error(), dos::err_access_denied);
    EXPECT_EQ(dos::unlink("NOSUCH"), -1);
    EXPECT_EQ(dos::error(), dos::err_file_not_found);
}

TEST_F(DosFiles, ReplaceRenamesOverAFileInOneStep) {
    Drives d(map, t / "hd");
    Active<Drives> on(d);
    int h = dos::creat("TMPFILE");
    dos::write(h, "decoded", 7);
    dos::close(h);
    ASSERT_EQ(dos::replace("tmpfile", "map .dat"), 0);
    EXPECT_EQ(t.read("hd/map.dat"), "decoded");  // under the name it had
    EXPECT_FALSE(fs::exists(t / "hd/TMPFILE"));
    h = dos::creat("TMPFILE");
    dos::close(h);
    EXPECT_EQ(dos::replace("tmpfile", "GAMES"), -1);  // never over a directory
    EXPECT_EQ(dos::error(), dos::err_access_denied);
    // The refused replace above has left TMPFILE in place, so it can be used again.
    ASSERT_EQ(dos::replace("tmpfile", "NEW.DAT"), 0);  // or, with nothing there, a rename
    EXPECT_TRUE(fs::exists(t / "hd/NEW.DAT"));
}

}  // namespace
}  // namespace zeph
