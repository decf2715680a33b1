/*
 * Runs DoSwap on a prepared directory tree where c/ZEPH is the program's C:\ZEPH. Each test points
 * pDest at a buffer of DESTSIZE bytes before the call and carries the result out through a
 * captured variable. The checks compare it with the file left in the tree and, for failures, with
 * the message on row 22.
 */
#include "install/swap_file.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "install/state.h"
#include "tests/install/install_fixture.h"
#include "tests/support/case_name.h"

namespace install {
namespace {

namespace fs = std::filesystem;
using testing::InstallRun;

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
    // An old file longer than the new size would leave a tail of the letter o, which both the size
    // check and the search for a nonzero byte would catch.
    if (c.old_size) run.tree.write("c/ZEPH/SWAP.DAT", std::string(c.old_size, 'o'));
    // The 0xAA filling would reach the file if the buffer were written without being cleared.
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
                                           SwapCase{1000, 0}, SwapCase{0, 5}),
                         zeph::testing::named_by([](const SwapCase& c) {
                             return std::to_string(c.size) + " bytes over " +
                                    (c.old_size ? std::to_string(c.old_size) : std::string("none"));
                         }));

TEST(DoSwap, AFileThatCannotBeCreatedIsReported) {
    InstallRun run("x");
    // A directory already holds the file's name, so the file cannot be created.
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
        // Only write accesses advance the counter, and the fifth alone fails with ENOSPC;
        // returning 0 lets an access go on.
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
