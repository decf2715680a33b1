#include "platform/core/host_options.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace zeph {
namespace {

struct Answer {
    // Empty when the arguments are not a host option and the program should carry on; a value is
    // the exit status.
    std::optional<int> status;
    std::string out;
};

Answer ask(std::vector<std::string> words, const char* program = "prog") {
    ProgramAbout about{program,
                       [](const std::string& command) { return "Usage: " + command + "\n"; },
                       nullptr, "note"};
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    std::FILE* out = std::tmpfile();
    Answer a{answer_host_option(static_cast<int>(argv.size()), argv.data(), about, out), ""};
    std::rewind(out);
    int c;
    while ((c = std::getc(out)) != EOF) a.out += static_cast<char>(c);
    std::fclose(out);
    return a;
}

TEST(HostOptions, OnlyAsTheOnlyArgumentAndSpelledExactly) {
    for (const std::vector<std::string>& words :
         std::vector<std::vector<std::string>>{{"prog"},
                                               {"prog", "--help", "x"},
                                               {"prog", "x", "--help"},
                                               {"prog", "--version", "--help"},
                                               {"prog", "-?"},
                                               {"prog", "/h"},
                                               {"prog", "-h"},
                                               {"prog", "--HELP"},
                                               {"prog", "--help="},
                                               {"prog", "doc.txt"}}) {
        Answer a = ask(words);
        EXPECT_FALSE(a.status.has_value()) << words.size() << " " << words.back();
        EXPECT_EQ(a.out, "");
    }
}

TEST(HostOptions, VersionIsOneLineNamedAsTheCommandWasStarted) {
    // The directory part of argv[0] is dropped, and an empty argv[0] falls back to the name in the
    // description, here prog.
    const struct {
        const char* argv0;
        const char* name;
    } cases[] = {{"/usr/bin/zeph-install", "zeph-install"}, {"unpack", "unpack"}, {"", "prog"}};
    for (const auto& c : cases) {
        Answer a = ask({c.argv0, "--version"});
        EXPECT_EQ(a.status, 0);
        EXPECT_TRUE(a.out.starts_with(std::string(c.name) + " (Zeph disk tools) ")) << a.out;
        EXPECT_TRUE(a.out.ends_with(", note\n")) << a.out;
        // The first newline being the last character means there is exactly one line.
        EXPECT_EQ(a.out.find('\n'), a.out.size() - 1) << a.out;
    }
}

TEST(HostOptions, HelpIsTheUsageThenTheSettingsTheProgramReads) {
    Answer a = ask({"build/bin/zeph-install", "--help"}, "install");
    EXPECT_EQ(a.status, 0);
    EXPECT_EQ(a.out.rfind("Usage: zeph-install\n\n"
                          "Settings of the emulated PC, from the environment:\n"
                          "  ZEPH_DISPLAY ",
                          0),
              0u)
        << a.out;
    // Pictures and the window's font serve every program on the PC, not the intro alone.
    for (const char* name : {"ZEPH_DRIVE_x", "ZEPH_PICTURES", "ZEPH_FONT"})
        EXPECT_NE(a.out.find(std::string("\n  ") + name + " "), std::string::npos) << name;
    EXPECT_EQ(a.out.find("ZEPH_VIDEO"), std::string::npos);
    EXPECT_EQ(a.out.find("ZEPH_LPT1"), std::string::npos);
    // A program that reads no setting has no heading for them.
    EXPECT_EQ(ask({"unpack", "--help"}, "unpack").out, "Usage: unpack\n");
}

TEST(HostOptions, EverySettingIsOneLineOfAtMost79Columns) {
    for (const char* program : {"miravel", "install"}) {
        std::istringstream lines(settings_help(program));
        std::string line;
        int settings = 0;
        while (std::getline(lines, line)) {
            EXPECT_LE(line.size(), 79u) << line;
            if (line.rfind("  ZEPH_", 0) == 0) ++settings;
        }
        EXPECT_GE(settings, 7) << program;
    }
}

}  // namespace
}  // namespace zeph
