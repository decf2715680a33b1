// miravel as a user runs it, headless, printing to the printer that ZEPH_LPT1 names.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace viewer {
namespace {

class PrintEndToEnd : public ::testing::Test {
  protected:
    void SetUp() override { dir_.write("doc.txt", "one\r\ntwo\tx\r\n\r\nfour\x1b\r\n"); }

    // Runs miravel on the document in its own directory; the exit status. Without a VGA the
    // intro steps aside, so the keys are the viewer's.
    int miravel(const std::string& keys, const std::string& lpt1,
                const std::string& document = "doc.txt") {
        zeph::testing::ProgramRun run(
            "miravel", {document},
            {"ZEPH_DISPLAY=headless", "ZEPH_VIDEO=ega", "ZEPH_KEYS=" + keys, "ZEPH_LPT1=" + lpt1},
            dir_.path());
        run.time_limit = 20;  // a print that hangs fails instead of sticking
        return zeph::testing::run_program(run).status;
    }
    std::string read(const std::string& name) const { return dir_.read(name); }

    static constexpr const char* kPrinted = "one\r\ntwo\tx\r\n\r\nfour\x1b\r\n\f\r\n";
    zeph::testing::TempDir dir_;
};

TEST_F(PrintEndToEnd, ToAFileAppendedToAtEachPrint) {
    EXPECT_EQ(miravel("F1 @1000 F1 @2000 Esc", "out.prn"), 0);
    EXPECT_EQ(read("out.prn"), std::string(kPrinted) + kPrinted);
}

TEST_F(PrintEndToEnd, ThroughACommand) {
    EXPECT_EQ(miravel("F1 @1000 Esc", "|cat >piped.prn"), 0);
    EXPECT_EQ(read("piped.prn"), kPrinted);
}

TEST_F(PrintEndToEnd, NothingIsPrintedOrCreatedWithoutF1) {
    EXPECT_EQ(miravel("Esc", "|touch started"), 0);
    EXPECT_FALSE(dir_.exists("started"));
}

// A command that never reads fills its pipe; Esc still stops the print, with no message (the
// second Esc would be its key, and the run would end out of keys), and the viewer goes on.
TEST_F(PrintEndToEnd, EscStopsAPrintToACommandThatNeverReads) {
    std::string big;
    for (int n = 1; n <= 5000; ++n) big += "Line " + std::to_string(n) + " of five thousand\r\n";
    dir_.write("big.txt", big);
    EXPECT_EQ(miravel("F1 @1500 Esc @2000 End @2500 Esc", "|sleep 30", "big.txt"), 0);
}

}  // namespace
}  // namespace viewer
