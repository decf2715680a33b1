// The test support itself: what the other tests take on trust.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "tests/support/case_name.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace zeph::testing {
namespace {

namespace fs = std::filesystem;

// printf repeats its format for each argument, so each one ends in a bar. ZEPH_DISPLAY, set in the
// caller, must arrive empty, ZEPH_KEYS from the run as Esc, and $HOME as plain text.
TEST(RunProgram, PassesArgumentsAsTheyAreAndNoZephSettingOfTheCaller) {
    ::setenv("ZEPH_DISPLAY", "terminal", 1);
    RunResult r = run_program({"/bin/sh",
                               {"-c", "printf '%s|' \"$@\" \"$ZEPH_DISPLAY\" \"$ZEPH_KEYS\"", "sh",
                                "a b", "'q' \"$HOME\"; x"},
                               {"ZEPH_KEYS=Esc"}});
    ::unsetenv("ZEPH_DISPLAY");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "a b|'q' \"$HOME\"; x||Esc|");
}

TEST(RunProgram, KeepsTheTwoStreamsApartOrTogetherAndGivesTheStatus) {
    const std::string both = "echo out; echo err >&2; exit 3";
    RunResult apart = run_program({"/bin/sh", {"-c", both}});
    EXPECT_EQ(apart.status, 3);
    EXPECT_EQ(apart.out, "out\n");
    EXPECT_EQ(apart.err, "err\n");
    ProgramRun together{"/bin/sh", {"-c", both}};
    together.errors_in_output = true;
    EXPECT_EQ(run_program(together).out, "out\nerr\n");
    // $$ is the shell's own process, so a signal ends it and there is no exit status to give.
    EXPECT_EQ(run_program({"/bin/sh", {"-c", "kill -9 $$"}}).status, -1);
}

TEST(RunProgram, RunsInItsFolderUnderItsFileLimit) {
    TempDir dir;
    // An ignored XFSZ is inherited by head, whose write then fails at the limit instead of the
    // signal killing it; the shell goes on to pwd.
    ProgramRun run{
        "/bin/sh", {"-c", "trap '' XFSZ; head -c 5000 /dev/zero >big; pwd"}, {}, dir.path()};
    run.file_limit = 1024;
    RunResult r = run_program(run);
    EXPECT_EQ(r.out, fs::canonical(dir.root()).string() + "\n");
    EXPECT_EQ(fs::file_size(dir / "big"), 1024u);
}

TEST(TempDir, IsRemovedWithFoldersMadeReadOnly) {
    fs::path root;
    {
        TempDir dir;
        root = dir.root();
        dir.write("a/b/c.txt", "x");
        // Deleting c.txt needs write permission on its folder, so the destructor has to restore
        // that first.
        fs::permissions(dir / "a/b", fs::perms::owner_read | fs::perms::owner_exec);
        fs::permissions(dir / "a", fs::perms::owner_read | fs::perms::owner_exec);
        EXPECT_EQ(dir.read("a/b/c.txt"), "x");
    }
    EXPECT_FALSE(fs::exists(root));
}

TEST(CaseName, KeepsCasesThatDifferInPunctuationApart) {
    EXPECT_EQ(case_name("Ctrl-F4 VT220"), "Ctrl_dash_F4_VT220");
    EXPECT_EQ(case_name(" :\\ZEPH\\"), "colon_backslash_ZEPH_backslash");
    // Differs from the case above in the first character alone, which a plain separator would have
    // lost.
    EXPECT_EQ(case_name("_:\\ZEPH\\"), "underscore_colon_backslash_ZEPH_backslash");
    EXPECT_EQ(case_name("\xc3\xa9"), "xC3_xA9");
    EXPECT_EQ(case_name(""), "empty");
}

}  // namespace
}  // namespace zeph::testing
