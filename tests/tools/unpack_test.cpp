// End to end: the built `unpack` on files made by the encoder, and lhasa decoding the very
// same code bits as an LHA -lh1- member.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>

#include "tests/support/run_program.h"
#include "tests/uncompress/test_files.h"
#include "tools/lzenc/lzenc.h"

namespace zeph::testing {
namespace {

// The built unpack with these arguments.
zeph::testing::RunResult unpack(const std::vector<std::string>& args) {
    return zeph::testing::run_program({"unpack", args});
}

Bytes runs_data(std::size_t size) {
    std::mt19937 rng(4);
    Bytes b;
    while (b.size() < size) b.insert(b.end(), 1 + rng() % 700, static_cast<std::uint8_t>(rng()));
    b.resize(size);
    return b;
}

struct CrossCase {
    const char* name;
    Bytes data;
};

class Lhasa : public ::testing::TestWithParam<CrossCase> {};

TEST_P(Lhasa, DecodesTheSameCodeBitsToTheSameBytesAsUnpack) {
    if (std::system("command -v lha >/dev/null 2>&1") != 0) GTEST_SKIP() << "lha not installed";
    TempDir dir;
    const Bytes& data = GetParam().data;
    Bytes archive = lzenc::make_lh1_archive("DATA", data);
    Bytes packed = lzenc::make_container(lzenc::Form::MIKP, data);
    Bytes code(packed.begin() + 8, packed.end());
    ASSERT_GE(archive.size(), code.size() + 1);
    ASSERT_TRUE(std::equal(code.begin(), code.end(), archive.end() - 1 - code.size()));
    write_file(dir.path("a.lzh"), archive);
    write_file(dir.path("F.DAT"), packed);
    std::string lha = "lha -pq " + dir.path("a.lzh") + " >" + dir.path("lha.out");
    ASSERT_EQ(std::system(lha.c_str()), 0);
    EXPECT_EQ(read_file(dir.path("lha.out")), data);
    auto r = unpack({dir.path("F.DAT")});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(read_file(dir.path("F.DAT")), data);
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, Lhasa,
    ::testing::Values(CrossCase{"text_300k", make_data(Kind::text, 300000)},
                      CrossCase{"binary_200k", make_data(Kind::binary, 200000)},
                      CrossCase{"random_100k", make_data(Kind::random, 100000)},
                      CrossCase{"runs_500k", runs_data(500000)},
                      CrossCase{"spaces_at_start", Bytes(5000, ' ')},
                      CrossCase{"one_byte", Bytes{'!'}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Unpack, WithoutArgumentsOrWithHelpPrintsUsage) {
    auto none = unpack({});
    EXPECT_EQ(none.status, 2);
    EXPECT_NE(none.err.find("usage: unpack FILE..."), std::string::npos);
    auto help = unpack({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("--act IN OUT"), std::string::npos);
}

TEST(Unpack, SeveralFilesExitWithTheLargestResult) {
    TempDir dir;
    Bytes data = make_data(Kind::text, 5000);
    write_file(dir.path("A.DAT"), lzenc::make_container(lzenc::Form::MIKT, data));
    write_file(dir.path("B.TXT"), data);
    auto r = unpack({dir.path("A.DAT"), dir.path("B.TXT"), dir.path("NONE")});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(read_file(dir.path("A.DAT")), data);
    EXPECT_EQ(read_file(dir.path("B.TXT")), data);
    EXPECT_EQ(r.err, "unpack: " + dir.path("B.TXT") +
                         " is not a packed file (no MIKT or MIKP magic)\n"
                         "unpack: Unable to open file: " +
                         dir.path("NONE") + "\n");
    EXPECT_TRUE(r.out.empty());
}

TEST(Unpack, HeaderAndPictureContainers) {
    TempDir dir;
    Bytes data = make_data(Kind::binary, 70000);
    write_file(dir.path("A.ACT"),
               lzenc::make_container(lzenc::Form::LZSP, data, {9, 8, 7, 6, 5, 4}));
    write_file(dir.path("P.PIC"), lzenc::make_container(lzenc::Form::LZPX, data));
    EXPECT_EQ(unpack({"--act", dir.path("A.ACT"), dir.path("A.OUT")}).status, 0);
    EXPECT_EQ(read_file(dir.path("A.OUT")),
              lzenc::make_container(lzenc::Form::UNCS, data, {9, 8, 7, 6, 5, 4}));
    EXPECT_EQ(unpack({"--pic", dir.path("P.PIC"), dir.path("P.OUT")}).status, 0);
    EXPECT_EQ(read_file(dir.path("P.OUT")), lzenc::make_container(lzenc::Form::UNCP, data));
    auto again = unpack({"--pic", dir.path("P.OUT"), dir.path("X")});
    EXPECT_EQ(again.status, 1);
    EXPECT_NE(again.err.find("already unpacked"), std::string::npos);
    auto same = unpack({"--act", dir.path("A.ACT"), dir.path("A.ACT")});
    EXPECT_EQ(same.status, 2);
    EXPECT_EQ(read_file(dir.path("A.ACT")),
              lzenc::make_container(lzenc::Form::LZSP, data, {9, 8, 7, 6, 5, 4}));
}

TEST(Unpack, DamagedFileIsKeptAndTheMessageHasNoKeyPrompt) {
    TempDir dir;
    Bytes packed = lzenc::make_container(lzenc::Form::MIKP, make_data(Kind::text, 90000));
    packed.resize(packed.size() / 2);
    write_file(dir.path("D.DAT"), packed);
    auto r = unpack({dir.path("D.DAT")});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "unpack: Damaged data in " + dir.path("D.DAT") + ".\n");
    EXPECT_EQ(read_file(dir.path("D.DAT")), packed);
}

}  // namespace
}  // namespace zeph::testing
