// End to end: the built `unpack` on files made by the encoder, and lhasa decoding the very
// same code bits as an LHA -lh1- member.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <random>

#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"
#include "tests/uncompress/test_files.h"
#include "tools/lzenc/lzenc.h"

namespace zeph::testing {
namespace {

// The built unpack with these arguments, under a time limit: a file that makes it wait fails
// the test instead of hanging it.
RunResult unpack(const std::vector<std::string>& args) {
    ProgramRun run{"unpack", args};
    // A run ended by SIGALRM has status -1, which no test here expects, so a hang shows as a
    // failed status check.
    run.time_limit = 10;
    return run_program(run);
}

// Every file in dir.
std::vector<std::string> listing(const TempDir& dir) {
    std::vector<std::string> names;
    for (auto& e : std::filesystem::directory_iterator(dir.root()))
        names.push_back(e.path().filename().string());
    // The iterator gives entries in no fixed order; sorted, the names can be compared with a
    // literal list, which also catches files left behind.
    std::sort(names.begin(), names.end());
    return names;
}

// Appends runs of 1 to 700 equal bytes until size is reached, then cuts the last one to fit: at
// 990 bytes of 1000, a run of 300 gives 1290 and resize brings it back to 1000.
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

// Puts the same data into an LHA archive and a MIKP container, shows that both hold equal code
// bits, then has lha and unpack decode them. The encoder and unpack could agree on a wrong format;
// lha is the independent judge.
TEST_P(Lhasa, DecodesTheSameCodeBitsToTheSameBytesAsUnpack) {
    if (std::system("command -v lha >/dev/null 2>&1") != 0) GTEST_SKIP() << "lha not installed";
    TempDir dir;
    const Bytes& data = GetParam().data;
    Bytes archive = lzenc::make_lh1_archive("DATA", data);
    Bytes packed = lzenc::make_container(lzenc::Form::MIKP, data);
    Bytes code(packed.begin() + 8, packed.end());
    // The next check steps back code.size() + 1 bytes from the archive's end; in a shorter archive
    // that would land before its beginning.
    ASSERT_GE(archive.size(), code.size() + 1);
    // The code bits stop one byte before the end, because LHA closes an archive with a zero byte
    // where another member's header would start.
    ASSERT_TRUE(std::equal(code.begin(), code.end(), archive.end() - 1 - code.size()));
    write_file(dir.path("a.lzh"), archive);
    write_file(dir.path("F.DAT"), packed);
    // The p command writes the member to standard output and q keeps lha's own text out, so
    // lha.out holds the decoded bytes alone.
    std::string lha = "lha -pq " + dir.path("a.lzh") + " >" + dir.path("lha.out");
    ASSERT_EQ(std::system(lha.c_str()), 0);
    EXPECT_EQ(read_file(dir.path("lha.out")), data);
    auto r = unpack({dir.path("F.DAT")});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(read_file(dir.path("F.DAT")), data);
}

// An -lh1- decoder starts with a window full of spaces, so leading spaces can be coded as matches
// that reach back before the first byte. A window that started with zeros would decode
// spaces_at_start wrongly.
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
    EXPECT_TRUE(none.err.starts_with("Usage: unpack FILE...\n")) << none.err;
    // Help wins even after a file name: the status is 0 and the text goes to standard output, not
    // to standard error as above.
    auto help = unpack({"F.DAT", "--help"});
    EXPECT_EQ(help.status, 0);
    // Each option must begin an indented line. The bare "--" is searched with its trailing spaces,
    // since without them "--act" would match as well.
    for (const char* option : {"--act IN OUT", "--pic IN OUT", "--  ", "--help", "--version"})
        EXPECT_NE(help.out.find("\n  " + std::string(option)), std::string::npos) << option;
}

// What is not a file to unpack is a usage error: nothing is touched, status 2.
TEST(Unpack, OptionsItDoesNotKnowAndStandardInputAreRefused) {
    TempDir dir;
    Bytes packed = lzenc::make_container(lzenc::Form::MIKT, make_data(Kind::text, 100));
    write_file(dir.path("A.DAT"), packed);
    const std::string try_help = "Try 'unpack --help' for more information.\n";
    struct Case {
        std::vector<std::string> args;
        std::string err;
    } cases[] = {
        {{dir.path("A.DAT"), "-"},
         "unpack: '-' is not a file: files are unpacked in place, never standard input\n"},
        {{"--act", "-", dir.path("O")},
         "unpack: '-' is not a file: IN and OUT are files, never standard input or output\n"},
        {{dir.path("A.DAT"), "-k"}, "unpack: unknown option '-k'\n"},
        {{dir.path("A.DAT"), "--pic"}, "unpack: --pic stands first, with IN and OUT\n"},
    };
    // In three of the cases the packed A.DAT stands before the bad argument, so the whole command
    // line has to be checked before the first file is unpacked; otherwise A.DAT would have changed
    // by then.
    for (const Case& c : cases) {
        RunResult r = unpack(c.args);
        EXPECT_EQ(r.status, 2) << c.err;
        EXPECT_EQ(r.err, c.err + try_help);
    }
    EXPECT_EQ(read_file(dir.path("A.DAT")), packed);
    EXPECT_EQ(listing(dir), std::vector<std::string>{"A.DAT"});
}

// A second run finds nothing to do: status 1, with the reason, and "--" lets a name begin
// with "-".
TEST(Unpack, ASecondRunIsNothingToDo) {
    TempDir dir;
    Bytes data = make_data(Kind::text, 5000);
    const std::string name = dir.path("-A.DAT");
    write_file(name, lzenc::make_container(lzenc::Form::MIKP, data));
    EXPECT_EQ(unpack({"--", name}).status, 0);
    // The first run put plain text in place of the container, so no magic is found now; that is
    // status 1, apart from 2 for errors.
    RunResult again = unpack({"--", name});
    EXPECT_EQ(again.status, 1);
    EXPECT_EQ(again.err, "unpack: " + name + " is not a packed file (no MIKT or MIKP magic)\n");
    EXPECT_EQ(read_file(name), data);
}

// Installed as zeph-unpack, the usage and the messages name that command, not "unpack".
TEST(Unpack, UsageAndMessagesNameTheCommandItWasStartedBy) {
    TempDir dir;
    std::string link = dir.path("zeph-unpack");
    ASSERT_EQ(symlink((bin_dir() + "/unpack").c_str(), link.c_str()), 0);
    write_file(dir.path("PLAIN.TXT"), make_data(Kind::text, 100));
    struct Case {
        std::vector<std::string> args;
        int status;
        bool on_stdout;
        std::string starts;
    } cases[] = {
        {{"--help"}, 0, true, "Usage: zeph-unpack FILE...\n"},
        {{"-h"}, 0, true, "Usage: zeph-unpack FILE...\n"},
        {{}, 2, false, "Usage: zeph-unpack FILE...\n"},
        {{"--act", "IN"}, 2, false, "Usage: zeph-unpack FILE...\n"},
        {{"-x"}, 2, false, "zeph-unpack: unknown option '-x'\nTry 'zeph-unpack --help'"},
        {{dir.path("PLAIN.TXT")}, 1, false, "zeph-unpack: " + dir.path("PLAIN.TXT") + " is not"},
        {{dir.root().string()},
         2,
         false,
         "zeph-unpack: " + dir.root().string() + " is a directory"},
    };
    for (const auto& c : cases) {
        auto r = run_program({link, c.args});
        EXPECT_EQ(r.status, c.status) << c.starts;
        const std::string& text = c.on_stdout ? r.out : r.err;
        EXPECT_TRUE(text.starts_with(c.starts)) << text;
        // starts_with sees just the beginning; these two searches look for the plain name in later
        // usage or hint lines and in a further message.
        EXPECT_EQ(text.find(" unpack --"), std::string::npos) << text;
        EXPECT_EQ(text.find("\nunpack:"), std::string::npos) << text;
    }
}

TEST(Unpack, SeveralFilesExitWithTheLargestResult) {
    TempDir dir;
    Bytes data = make_data(Kind::text, 5000);
    write_file(dir.path("A.DAT"), lzenc::make_container(lzenc::Form::MIKT, data));
    write_file(dir.path("B.TXT"), data);
    // The three files give 0, 1 and 2, and the exit status is the largest. B.TXT does not stop the
    // run: NONE is still tried and reported.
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
    // IN and OUT are one file here. Writing the output would destroy the packed input, so the
    // command refuses and the file keeps its bytes.
    auto same = unpack({"--act", dir.path("A.ACT"), dir.path("A.ACT")});
    EXPECT_EQ(same.status, 2);
    EXPECT_EQ(read_file(dir.path("A.ACT")),
              lzenc::make_container(lzenc::Form::LZSP, data, {9, 8, 7, 6, 5, 4}));
}

TEST(Unpack, DamagedFileIsKeptAndTheMessageHasNoKeyPrompt) {
    TempDir dir;
    Bytes packed = lzenc::make_container(lzenc::Form::MIKP, make_data(Kind::text, 90000));
    // The first half keeps the magic and the length field, so the damage shows when the code bits
    // run out before the promised 90000 bytes.
    packed.resize(packed.size() / 2);
    write_file(dir.path("D.DAT"), packed);
    auto r = unpack({dir.path("D.DAT")});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "unpack: Damaged data in " + dir.path("D.DAT") + ".\n");
    EXPECT_EQ(read_file(dir.path("D.DAT")), packed);
}

TEST(Unpack, AWholeStreamLongerThanItsFormSaysSo) {
    TempDir dir;
    Bytes packed = lzenc::make_container(lzenc::Form::MIKT, make_data(Kind::text, 1 << 20));
    write_file(dir.path("BIG.DAT"), packed);
    auto r = unpack({dir.path("BIG.DAT")});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "unpack: Stream too long for MIKT in " + dir.path("BIG.DAT") +
                         ": 1048576 bytes, at most 65500.\n");
    EXPECT_EQ(read_file(dir.path("BIG.DAT")), packed);
}

// A stream whose length field is missing or cut, or whose code bits stop after a few bytes, is
// damaged in every container form: refused, the packed file kept, nothing else written.
TEST(Unpack, StreamsCutAfterTheirStartAreRefusedInEveryForm) {
    using lzenc::Form;
    struct FormCase {
        Form form;
        const char* option;        // empty: in place
        std::size_t stream_start;  // where the first stream's length field begins
    };
    // The stream follows the 4-byte magic at once in MIKT and MIKP, six more header bytes in LZST
    // and LZSP (4 + 6 = 10), and in LZPX the single 4-byte entry of a one-chunk table (4 + 4 = 8).
    const FormCase forms[] = {{Form::MIKT, "", 4},
                              {Form::MIKP, "", 4},
                              {Form::LZST, "--act", 10},
                              {Form::LZSP, "--act", 10},
                              {Form::LZPX, "--pic", 8}};
    Bytes data = make_data(Kind::text, 1000);
    for (const FormCase& f : forms) {
        // cut counts the bytes kept from the length field on: 0 to 3 leave the field incomplete, 4
        // leaves it whole without code bits, and 5 to 8 leave 1 to 4 bytes of code, too few for
        // the 1000 bytes.
        for (std::size_t cut = 0; cut <= 8; ++cut) {
            SCOPED_TRACE(std::string(lzenc::form_name(f.form)) + " cut " + std::to_string(cut));
            TempDir dir;
            Bytes packed = lzenc::make_container(f.form, data);
            packed.resize(f.stream_start + cut);
            write_file(dir.path("F.DAT"), packed);
            std::vector<std::string> args = {dir.path("F.DAT")};
            if (*f.option) args = {f.option, dir.path("F.DAT"), dir.path("OUT")};
            RunResult r = unpack(args);
            EXPECT_EQ(r.status, 2);
            // The LZPX table entry points at offset 8, where a 4-byte length must fit. With cut 3
            // the file ends at 11, short of 12, so the table is bad; from cut 4 on the entry holds
            // and the chunk's data is what is damaged.
            std::string why =
                f.form == Form::LZPX && cut < 4 ? "Bad chunk table in " : "Damaged data in ";
            EXPECT_EQ(r.err, "unpack: " + why + dir.path("F.DAT") + ".\n");
            EXPECT_EQ(read_file(dir.path("F.DAT")), packed);
            EXPECT_EQ(listing(dir), std::vector<std::string>{"F.DAT"});
        }
    }
}

TEST(Unpack, WhatIsNotARegularFileIsRefusedAtOnce) {
    TempDir dir;
    ASSERT_EQ(mkfifo(dir.path("FIFO").c_str(), 0600), 0);  // no writer: opening it would wait
    std::filesystem::create_directory(dir.path("DIR"));
    struct Case {
        std::vector<std::string> args;
        std::string err;
    };
    const Case cases[] = {
        {{dir.path("FIFO")}, "unpack: " + dir.path("FIFO") + " is a FIFO, not a regular file\n"},
        {{"--act", dir.path("FIFO"), dir.path("O")},
         "unpack: " + dir.path("FIFO") + " is a FIFO, not a regular file\n"},
        {{"--pic", "/dev/zero", dir.path("O")},
         "unpack: /dev/zero is a device, not a regular file\n"},
        {{dir.path("DIR")}, "unpack: " + dir.path("DIR") + " is a directory, not a regular file\n"},
    };
    // Opening the FIFO would block and /dev/zero never ends, so the file type has to be settled
    // before reading. Without that, the time limit would end the run with status -1 instead of 2.
    for (const Case& c : cases) {
        RunResult r = unpack(c.args);
        EXPECT_EQ(r.status, 2) << c.err;
        EXPECT_EQ(r.err, c.err);
    }
    EXPECT_FALSE(dir.exists("O"));
}

// File names reach the terminal only as outside text: escaped, on one line, cut.
TEST(Unpack, FileNamesInMessagesAreEscapedAndCut) {
    TempDir dir;
    struct Case {
        const char* name;
        std::string arg, shown;
    };
    std::string escs;
    // Sixty escapes, 120 printed characters, are shown before the ellipsis. The 100000-byte
    // argument stays below Linux's limit of 128 KiB for one argument, so the program can still be
    // started with it.
    for (int i = 0; i < 60; ++i) escs += "\\e";
    const Case cases[] = {
        {"terminal_title", "\x1b]2;PWNED\a\x1b[2J", "\\e]2;PWNED\\x07\\e[2J"},
        {"newline", "one\ntwo", "one\\ntwo"},
        {"invalid_utf8", "\xff\xfe.dat", "\\xff\\xfe.dat"},
        {"accents_kept", "caf\xc3\xa9.dat", "caf\xc3\xa9.dat"},
        {"hundred_kilobytes", std::string(100000, '\x1b'), escs + "\u2026"},
    };
    for (const Case& c : cases) {
        // None of these names is created, so each run fails at opening and has to print its
        // argument in the message.
        RunResult r = unpack({c.arg});
        EXPECT_EQ(r.status, 2) << c.name;
        EXPECT_EQ(r.err, "unpack: Unable to open file: " + c.shown + "\n") << c.name;
    }
}

// The temporary file has a name of its own beside the packed file, and the unpacked file
// keeps the packed file's permission bits.
TEST(Unpack, LeavesAUsersTmpfileAloneAndKeepsThePermissions) {
    TempDir dir;
    Bytes data = make_data(Kind::text, 5000);
    write_file(dir.path("tmpfile"), Bytes(10, 'u'));
    write_file(dir.path("A.DAT"), lzenc::make_container(lzenc::Form::MIKT, data));
    // New files commonly get modes such as 0644 or 0600, so 0750 on the result shows that the bits
    // were carried over from the packed file.
    ASSERT_EQ(chmod(dir.path("A.DAT").c_str(), 0750), 0);
    RunResult r = unpack({dir.path("A.DAT")});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(read_file(dir.path("A.DAT")), data);
    EXPECT_EQ(read_file(dir.path("tmpfile")), Bytes(10, 'u'));
    // The exact list also proves that the program's own temporary file is gone. The outer
    // parentheses keep the macro from splitting at the comma.
    EXPECT_EQ(listing(dir), (std::vector<std::string>{"A.DAT", "tmpfile"}));
    struct stat st {};
    ASSERT_EQ(stat(dir.path("A.DAT").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0750u);
}

}  // namespace
}  // namespace zeph::testing
