// Plain host files: gathered writes land where and when they should, and a full target is
// told by the write or the close that finds it.
#include "uncompress/host_files.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "tests/uncompress/test_files.h"

namespace zeph::testing {
namespace {

Bytes piece(std::size_t n, std::uint8_t seed) {
    Bytes b(n);
    for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<std::uint8_t>(seed + i * 7);
    return b;
}

// Two files written by turns, in pieces small and large, with the calls that need the bytes
// on disk (tell, size, seek, read) in between.
TEST(HostFiles, GatheredWritesLandInOrderPerFile) {
    TempDir dir;
    HostFiles files;
    int a = files.create(dir.path("a")), b = files.create(dir.path("b"));
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);
    Bytes want_a, want_b;
    for (std::size_t n :
         {std::size_t{60000}, std::size_t{1}, std::size_t{3 << 20}, std::size_t{59999}}) {
        Bytes pa = piece(n, 1), pb = piece(n / 2 + 1, 2);
        ASSERT_EQ(files.write(a, pa.data(), static_cast<long>(pa.size())),
                  static_cast<long>(pa.size()));
        ASSERT_EQ(files.write(b, pb.data(), static_cast<long>(pb.size())),
                  static_cast<long>(pb.size()));
        want_a.insert(want_a.end(), pa.begin(), pa.end());
        want_b.insert(want_b.end(), pb.begin(), pb.end());
    }
    EXPECT_EQ(files.tell(a), static_cast<std::int64_t>(want_a.size()));
    EXPECT_EQ(files.size(b), static_cast<std::int64_t>(want_b.size()));
    Bytes over = piece(10, 9);
    ASSERT_TRUE(files.seek(a, 5));
    ASSERT_EQ(files.write(a, over.data(), 10), 10);
    std::copy(over.begin(), over.end(), want_a.begin() + 5);
    EXPECT_TRUE(files.close(a));
    EXPECT_TRUE(files.close(b));
    EXPECT_EQ(read_file(dir.path("a")), want_a);
    EXPECT_EQ(read_file(dir.path("b")), want_b);
}

TEST(HostFiles, AFullTargetFailsTheCloseOrTheWriteThatSendsTheBytes) {
    if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
    HostFiles files;
    Bytes small = piece(60000, 3), large = piece(2 << 20, 4);
    int h = files.create("/dev/full");
    ASSERT_GE(h, 0);
    EXPECT_EQ(files.write(h, small.data(), 60000), 60000);  // gathered
    EXPECT_FALSE(files.close(h));
    EXPECT_TRUE(files.full());

    h = files.create("/dev/full");
    ASSERT_GE(h, 0);
    EXPECT_EQ(files.write(h, small.data(), 60000), 60000);
    EXPECT_EQ(files.write(h, large.data(), static_cast<long>(large.size())), -1);
    EXPECT_TRUE(files.full());
    EXPECT_EQ(files.write(h, small.data(), 60000), -1);  // after a loss, no more
    EXPECT_FALSE(files.close(h));
}

}  // namespace
}  // namespace zeph::testing
