// miravel as a user runs it, headless, printing to the printer that ZEPH_LPT1 names.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

class PrintEndToEnd : public ::testing::Test {
  protected:
    void SetUp() override {
        const char* bin = std::getenv("ZEPH_BIN");
        if (!bin) GTEST_SKIP() << "ZEPH_BIN is not set";
        miravel_ = fs::path(bin) / "miravel";
        dir_ = fs::temp_directory_path() /
               ("print_e2e_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
        std::ofstream(dir_ / "doc.txt", std::ios::binary) << "one\r\ntwo\tx\r\n\r\nfour\x1b\r\n";
    }
    void TearDown() override {
        if (!dir_.empty()) fs::remove_all(dir_);
    }

    // Runs miravel on the document in its own directory; the exit status. Without a VGA the
    // intro steps aside, so the keys are the viewer's.
    int miravel(const std::string& keys, const std::string& lpt1) {
        std::string command =
            "cd '" + dir_.string() + "' && ZEPH_DISPLAY=headless ZEPH_VIDEO=ega ZEPH_KEYS='" +
            keys + "' ZEPH_LPT1='" + lpt1 + "' '" + miravel_.string() + "' doc.txt >/dev/null 2>&1";
        int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string read(const std::string& name) const {
        std::ifstream in(dir_ / name, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }

    static constexpr const char* kPrinted = "one\r\ntwo\tx\r\n\r\nfour\x1b\r\n\f\r\n";
    fs::path miravel_, dir_;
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
    EXPECT_FALSE(fs::exists(dir_ / "started"));
}

}  // namespace
