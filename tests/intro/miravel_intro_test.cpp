// The built miravel with its intro, headless, as a script would run it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/speaker/pc_speaker.h"
#include "tests/platform/audio/wav_file.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"
#include "tests/viewer/document_files.h"

namespace {

using zeph::testing::RunResult;
using zeph::testing::TempDir;

RunResult miravel(std::vector<std::string> env, const std::vector<std::string>& args) {
    env.insert(env.begin(), "ZEPH_DISPLAY=headless");
    return zeph::testing::run_program({"miravel", args, env});
}

const std::string credits =
    "Coded by Umberquill\nDoc. Viewer 1993\nVersion 2.00b\nLast Compilation : 08/24/93\n";

TEST(MiravelIntro, ARefusalIsOneLineAndTheViewerStarts) {
    struct Case {
        const char* env;
        const char* line;
    };
    const Case cases[] = {{"ZEPH_CPU=8086", "This intro requires an 80286 or higher\n"},
                          {"ZEPH_VIDEO=ega", "This intro requires a VGA card\n"}};
    for (const Case& c : cases) {
        RunResult r = miravel({c.env}, {"/no/such/place.lef"});
        EXPECT_EQ(r.status, 1) << c.env;
        EXPECT_EQ(r.out, std::string(c.line) + "\nError: Bad filename or path\n") << c.env;
    }
}

TEST(MiravelIntro, AKeyEndsTheIntroAndKeysOfTheClosingWipeReachTheViewer) {
    TempDir dir;
    std::string doc = dir.write("DOC.LEF", zeph::testing::numbered_lines(100));
    // Space ends the intro at 2 s; Esc, typed 0.1 s later during the closing wipe, ends the
    // viewer.
    RunResult r = miravel({"ZEPH_KEYS=@2000 Space @2100 Esc"}, {doc});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, credits);
}

TEST(MiravelIntro, WithoutAKeyTheIntroRunsUntilTheScriptIsOut) {
    RunResult r = miravel({"ZEPH_KEYS="}, {"/no/such/place.lef"});
    EXPECT_EQ(r.status, 3);  // headless: out of keys, 60 s of the virtual clock later
}

// The width and height a PNG file's header gives.
std::pair<int, int> png_size(const std::string& path) {
    std::ifstream png(path, std::ios::binary);
    unsigned char head[24] = {};
    png.read(reinterpret_cast<char*>(head), sizeof head);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(head + 12), 4), "IHDR") << path;
    return {head[16] << 24 | head[17] << 16 | head[18] << 8 | head[19],
            head[20] << 24 | head[21] << 16 | head[22] << 8 | head[23]};
}

TEST(MiravelIntro, PicturesAreTakenAtEachKeyInTheirModesSize) {
    TempDir dir;
    std::string doc = dir.write("DOC.LEF", zeph::testing::numbered_lines(30));
    std::string pictures = dir.path() + "/pictures";
    RunResult r = miravel({"ZEPH_PICTURES=" + pictures, "ZEPH_KEYS=@5000 Space Esc"}, {doc});
    EXPECT_EQ(r.status, 0);
    // Key 1 was the intro's (the graphics mode), key 2 the viewer's (text mode, 9x16 cells).
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(pictures))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    ASSERT_EQ(names, (std::vector<std::string>{"0001.png", "0002.png"}));
    EXPECT_EQ(png_size(pictures + "/0001.png"), std::make_pair(320, 200));
    EXPECT_EQ(png_size(pictures + "/0002.png"), std::make_pair(720, 400));
}

}  // namespace

namespace sound {

using zeph::testing::read_wav;
using zeph::testing::Wav;

TEST(MiravelSound, TheIntroPlaysItsSongAndTheViewerIsSilent) {
    TempDir dir;
    std::string doc = dir.write("DOC.LEF", zeph::testing::numbered_lines(30));
    const std::string wav = dir.path() + "/out.wav";
    // The key at 10 s ends the intro about 0.6 s later, after its closing wipe; the viewer
    // waits for Esc until 14 s.
    RunResult r = miravel({"ZEPH_AUDIO=wav:" + wav, "ZEPH_KEYS=@10000 Space @14000 Esc"}, {doc});
    EXPECT_EQ(r.status, 0);
    const Wav w = read_wav(wav);
    ASSERT_EQ(w.rate, 44100);
    ASSERT_EQ(w.samples.size(), 14u * 44100);
    EXPECT_GT(zeph::testing::peak_window_dbfs(w, w.rate / 2, 10 * w.rate), -30.0);
    EXPECT_LT(zeph::testing::peak_window_ac_dbfs(w, 11 * w.rate, w.samples.size()), -80.0);
}

// The tones in a WAV that a run writes.
std::vector<zeph::testing::SquareTone> tones_of(const std::string& wav) {
    return zeph::testing::square_tones(read_wav(wav), zeph::PcSpeaker::level / 2);
}

TEST(MiravelSound, TheSearchCompletesWithItsToneInTheAudioOutput) {
    TempDir dir;
    std::string doc = dir.write("DOC.LEF", "alpha zz\r\nbeta\r\ngamma zz\r\n");
    const std::string wav = dir.path() + "/out.wav";
    // Without a VGA the viewer starts at once. The second Space at 1 s completes the search.
    RunResult r = miravel({"ZEPH_VIDEO=ega", "ZEPH_AUDIO=wav:" + wav,
                           "ZEPH_KEYS=F2 \"zz\" Enter Space @1000 Space @2000 Esc Esc"},
                          {doc});
    EXPECT_EQ(r.status, 0);
    const auto tones = tones_of(wav);
    ASSERT_EQ(tones.size(), 1u);
    EXPECT_NEAR(tones[0].hz, 620.0, 2.0);
    EXPECT_NEAR(tones[0].length_ms(44100), 100.0, 5.0);
    EXPECT_NEAR(double(tones[0].first), 44100.0, 44.1);  // at 1 s
}

TEST(MiravelSound, TheFramesAreTheSameWithoutTheFmCard) {
    TempDir dir;
    std::string doc = dir.write("DOC.LEF", zeph::testing::numbered_lines(30));
    // Each run keeps the picture at its key: the same moments with the card and without.
    for (int ms : {700, 3000, 6500, 9000}) {
        std::string pictures[2];
        for (int fm = 0; fm < 2; ++fm) {
            pictures[fm] = dir.path() + "/p" + std::to_string(ms) + "_" + std::to_string(fm);
            RunResult r =
                miravel({fm ? "ZEPH_FM=none" : "ZEPH_FM=opl2", "ZEPH_PICTURES=" + pictures[fm],
                         "ZEPH_KEYS=@" + std::to_string(ms) + " Space Esc"},
                        {doc});
            EXPECT_EQ(r.status, 0);
        }
        const auto with = zeph::testing::read_bytes(pictures[0] + "/0001.png");
        EXPECT_FALSE(with.empty()) << ms;
        EXPECT_EQ(with, zeph::testing::read_bytes(pictures[1] + "/0001.png")) << ms;
    }
}

}  // namespace sound
