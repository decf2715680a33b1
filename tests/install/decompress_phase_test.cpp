/*
 * Runs uncompress() on a drive C: filled with small containers, one for each name in compfiles.
 * make_packed writes them, PhaseRun holds the buffer and the host that the phase works with, and
 * run_phase puts both in place and makes the call. WatchingFiles sits between the phase and the
 * disk: it notes the percentage at each open and can imitate a disk that fills up. The tests then
 * compare the files, the messages and the screens with what was packed.
 */
#include "install/decompress_phase.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "install/comp_files.h"
#include "install/dos_files.h"
#include "install/screens.h"
#include "install/state.h"
#include "platform/dos/dos.h"
#include "platform/dos/dos_names.h"
#include "tests/install/install_fixture.h"
#include "tools/lzenc/lzenc.h"

namespace install {
namespace {

namespace fs = std::filesystem;
using testing::InstallRun;
using zeph::lzenc::Bytes;

// Turns a table spelling such as "DOCK .PIC" into the name on the disk, DOCK.PIC. The result is
// dereferenced unchecked, so the name must be a valid one.
std::string canonical(const char* name) {
    return *zeph::dos_names::canonical(name);
}

// Differs for each name, so text unpacked into the wrong file is noticed.
std::string content_of(const std::string& name) {
    return "the content of " + name;
}

// The packed files in C:\, each a generic container of its own text.
void make_packed(InstallRun& run) {
    for (const char* listed : compfiles) {
        std::string name = canonical(listed);
        std::string text = content_of(name);
        Bytes packed =
            zeph::lzenc::make_container(zeph::lzenc::Form::MIKT, Bytes(text.begin(), text.end()));
        run.tree.write("c/" + name, std::string(packed.begin(), packed.end()));
    }
}

// Files that note the percentage on the screen whenever a packed file is opened, on a disk
// with `room` bytes left (-1: no limit), full when a write finds less.
class WatchingFiles : public DosFiles {
  public:
    explicit WatchingFiles(InstallRun& run) : run_(run) {}
    int open(const std::string& name) override {
        // Noted before the file is opened, so entry i shows the percentage after i finished files.
        shown.push_back(run_.row(11, 42, 54));
        return DosFiles::open(name);
    }
    // With room for 10 bytes and a count of 25, 10 are written, room drops to 0 and full() turns
    // true. As n is never more than room, a limited disk cannot slip below 0, which would mean no
    // limit.
    long write(int handle, const void* buffer, long count) override {
        long n = room < 0 ? count : std::min(count, room);
        if (room >= 0) room -= n;
        full_ = n < count;
        return DosFiles::write(handle, buffer, n);
    }
    bool full() const override { return full_; }
    std::vector<std::string> shown;
    long room = -1;

  private:
    InstallRun& run_;
    bool full_ = false;
};

// The host is built from files, the buffer's address and this, so it is declared after them, and a
// PhaseRun must stay where it was created while the host is in use.
struct PhaseRun {
    explicit PhaseRun(InstallRun& run) : files(run) {}
    WatchingFiles files;
    std::vector<unsigned char> buffer = std::vector<unsigned char>(DESTSIZE);
    std::vector<std::string> messages;
    zeph::UncompressHost host{
        files,
        buffer.data(),
        [this](zeph::MessageChannel, std::string_view text) { messages.emplace_back(text); },
        [] { return getkey(); },
        {}};
};

short run_phase(InstallRun& run, PhaseRun& phase) {
    short r = -1;
    run([&] {
        reset_state();
        // The same buffer that the host was given.
        pDest = phase.buffer.data();
        zeph::Active<zeph::UncompressHost> scope(phase.host);
        // Drive C:, where make_packed put the files; uncompress() is given no path.
        dos::setdisk(2);
        r = uncompress();
    });
    return r;
}

TEST(Uncompress, UnpacksEveryFileInPlaceAndCountsToAHundred) {
    InstallRun run("");
    make_packed(run);
    PhaseRun phase(run);
    EXPECT_EQ(run_phase(run, phase), 0);
    for (const char* listed : compfiles)
        EXPECT_EQ(run.tree.read("c/" + canonical(listed)), content_of(canonical(listed)));
    EXPECT_FALSE(fs::exists(run.tree / "c/TMPFILE"));
    // One open for each packed file.
    ASSERT_EQ(phase.files.shown.size(), 225u);
    EXPECT_EQ(phase.files.shown[0], "  0% complete");  // the label's own
    EXPECT_EQ(phase.files.shown[1], "  0% complete");  // after one file
    EXPECT_EQ(phase.files.shown[3], "  1% complete");  // after three: 300 / 225
    EXPECT_EQ(run.row(11, 21, 54), "Uncompressing files, 100% complete");
}

TEST(Uncompress, AMissingFileIsNamedAndTheOthersAreStillUnpacked) {
    InstallRun run("x");
    make_packed(run);
    fs::remove(run.tree / "c/DOCK.PIC");  // listed as "DOCK .PIC"
    PhaseRun phase(run);
    EXPECT_EQ(run_phase(run, phase), 1);
    auto shots = run.snapshots();
    ASSERT_EQ(shots.size(), 2u);
    // The message quotes the table's spelling, blank included, not the name on the disk.
    EXPECT_NE(shots[0].text(22).find("File is missing: DOCK .PIC.  Press any key..."),
              std::string::npos);
    EXPECT_EQ(run.tree.read("c/TITLE.PIC"), content_of("TITLE.PIC"));
    EXPECT_EQ(run.tree.read("c/CARGO.DA"), content_of("CARGO.DA"));
    // The percentage keeps its place in columns 42 to 54, behind 41 blanks, and still reaches 100
    // although a file was missing.
    EXPECT_EQ(run.text(11), std::string(41, ' ') + "100% complete");  // the label is gone
}

TEST(Uncompress, AFileThatIsNotPackedIsLeftAsItIs) {
    InstallRun run("");  // no key: nothing waits
    make_packed(run);
    run.tree.write("c/ZEPH.EXE", "not packed");
    PhaseRun phase(run);
    EXPECT_EQ(run_phase(run, phase), 1);
    EXPECT_EQ(run.tree.read("c/ZEPH.EXE"), "not packed");
    EXPECT_EQ(run.tree.read("c/ZEPH.OVL"), content_of("ZEPH.OVL"));
}

// The disk fills up in the eleventh file: one message names it, the phase ends not complete,
// and that file and every later one stay packed.
TEST(Uncompress, AFullDiskEndsThePhaseWithOneMessage) {
    InstallRun run("x");
    make_packed(run);
    PhaseRun phase(run);
    // Exactly the unpacked size of the first ten files, so the eleventh finds no byte left.
    // ZEPH.EXE, for example, takes 15 + 8 = 23 bytes. Replacing a packed file gives no room back
    // here.
    phase.files.room = 0;
    for (int i = 0; i < 10; ++i) phase.files.room += content_of(canonical(compfiles[i])).size();
    std::vector<std::string> packed;
    // Read before the run, to show afterwards that the files from the eleventh on kept their
    // packed bytes.
    for (const char* listed : compfiles) packed.push_back(run.tree.read("c/" + canonical(listed)));
    EXPECT_EQ(run_phase(run, phase), 1);
    auto shots = run.snapshots();
    ASSERT_EQ(shots.size(), 2u);  // the one key, and the end
    EXPECT_EQ(phase.messages, std::vector<std::string>{std::string("\nDisk full: unable to write "
                                                                   "tmpfile for ") +
                                                       compfiles[10] + "   Press any key...\n"});
    for (int i = 0; i < 225; ++i) {
        std::string name = canonical(compfiles[i]);
        EXPECT_EQ(run.tree.read("c/" + name), i < 10 ? content_of(name) : packed[i]) << name;
    }
    EXPECT_FALSE(fs::exists(run.tree / "c/TMPFILE"));
}

}  // namespace
}  // namespace install
