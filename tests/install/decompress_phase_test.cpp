#include "install/decompress_phase.h"

#include <gtest/gtest.h>

#include <cerrno>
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

std::string canonical(const char* name) {
    return *zeph::dos_names::canonical(name);
}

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
        run.tree.file("c/" + name, std::string(packed.begin(), packed.end()));
    }
}

// Files that note the percentage on the screen whenever a packed file is opened.
class WatchingFiles : public DosFiles {
  public:
    explicit WatchingFiles(InstallRun& run) : run_(run) {}
    int open(const std::string& name) override {
        shown.push_back(run_.row(11, 42, 54));
        return DosFiles::open(name);
    }
    std::vector<std::string> shown;

  private:
    InstallRun& run_;
};

struct PhaseRun {
    explicit PhaseRun(InstallRun& run) : files(run) {}
    WatchingFiles files;
    std::vector<unsigned char> buffer = std::vector<unsigned char>(DESTSIZE);
    zeph::UncompressHost host{files, buffer.data(), {}, [] { return getkey(); }, {}};
};

short run_phase(InstallRun& run, PhaseRun& phase) {
    short r = -1;
    run([&] {
        reset_state();
        pDest = phase.buffer.data();
        zeph::Active<zeph::UncompressHost> scope(phase.host);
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
    EXPECT_NE(shots[0].text(22).find("File is missing: DOCK .PIC.  Press any key..."),
              std::string::npos);
    EXPECT_EQ(run.tree.read("c/TITLE.PIC"), content_of("TITLE.PIC"));
    EXPECT_EQ(run.tree.read("c/CARGO.DA"), content_of("CARGO.DA"));
    EXPECT_EQ(run.text(11), std::string(41, ' ') + "100% complete");  // the label is gone
}

TEST(Uncompress, AFileThatIsNotPackedIsLeftAsItIs) {
    InstallRun run("");  // no key: nothing waits
    make_packed(run);
    run.tree.file("c/ZEPH.EXE", "not packed");
    PhaseRun phase(run);
    EXPECT_EQ(run_phase(run, phase), 1);
    EXPECT_EQ(run.tree.read("c/ZEPH.EXE"), "not packed");
    EXPECT_EQ(run.tree.read("c/ZEPH.OVL"), content_of("ZEPH.OVL"));
}

struct SwapCase {
    std::int32_t size;
    std::uintmax_t old_size;  // 0: none before
};

void PrintTo(const SwapCase& c, std::ostream* os) {
    *os << c.size << " bytes over " << c.old_size;
}

class DoSwapTest : public ::testing::TestWithParam<SwapCase> {};

TEST_P(DoSwapTest, WritesExactlyTheSizeInZeros) {
    const SwapCase& c = GetParam();
    InstallRun run("");
    run.tree.dir("c/ZEPH");
    if (c.old_size) run.tree.file("c/ZEPH/SWAP.DAT", std::string(c.old_size, 'o'));
    std::vector<unsigned char> buffer(DESTSIZE, 0xAA);
    int r = -1;
    run([&] {
        pDest = buffer.data();
        r = DoSwap("C:\\ZEPH", "swap.dat", c.size, 0);
    });
    EXPECT_EQ(r, 0);
    std::string data = run.tree.read("c/ZEPH/SWAP.DAT");
    EXPECT_EQ(data.size(), static_cast<std::size_t>(c.size));
    EXPECT_EQ(data.find_first_not_of('\0'), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Sizes, DoSwapTest,
                         ::testing::Values(SwapCase{2621440, 0}, SwapCase{2621440, 3000000},
                                           SwapCase{2621440, 100}, SwapCase{131000, 0},
                                           SwapCase{1000, 0}, SwapCase{0, 5}));

TEST(DoSwap, AFileThatCannotBeCreatedIsReported) {
    InstallRun run("x");
    run.tree.dir("c/ZEPH/SWAP.DAT");
    std::vector<unsigned char> buffer(DESTSIZE);
    int r = -1;
    run([&] {
        pDest = buffer.data();
        r = DoSwap("C:\\ZEPH", "swap.dat", 2621440, 0);
    });
    EXPECT_EQ(r, 1);
    EXPECT_NE(run.text(22).find("Unable to create file: swap.dat   Press any key..."),
              std::string::npos);
}

TEST(DoSwap, AShortFileIsRemovedAndReported) {
    InstallRun run("x");
    run.tree.dir("c/ZEPH");
    std::vector<unsigned char> buffer(DESTSIZE);
    int r = -1, writes = 0;
    run([&] {
        pDest = buffer.data();
        run.drives().set_fault_hook([&](int, zeph::Drives::Access a) {
            return a == zeph::Drives::Access::write && ++writes == 5 ? ENOSPC : 0;
        });
        r = DoSwap("C:\\ZEPH", "swap.dat", 2621440, 0);
    });
    EXPECT_EQ(r, 1);
    EXPECT_FALSE(fs::exists(run.tree / "c/ZEPH/SWAP.DAT"));
    EXPECT_NE(run.text(22).find("Unable to write file: swap.dat   Press any key..."),
              std::string::npos);
}

}  // namespace
}  // namespace install
