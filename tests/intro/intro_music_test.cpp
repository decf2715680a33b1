// The intro's music as the whole intro plays it: the song on the card while the frames run,
// the stop, the chip's delays, and the same pictures without a card.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "console/conio.h"
#include "intro/player/player.h"
#include "platform/fm/fm_card.h"
#include "tests/intro/intro_run.h"
#include "tests/platform/audio/wav_file.h"
#include "tests/support/temp_dir.h"

namespace zeph::testing {
namespace {

bool key_on(const FmCard::RegisterWrite& w) {
    return w.reg >= 0xB0 && w.reg <= 0xB8 && (w.value & 0x20);
}

// The intro's own sequence, with the moment of stop_music marked, then 2 s of the viewer's
// time. The VGA's poll hook records the clock at each frame's first retrace wait.
struct Played {
    std::vector<std::uint64_t> retrace_ns;
    std::size_t log_at_stop = 0;
    std::uint64_t stop_us = 0;
};

Played play(IntroRun& run, FmCard* fm) {
    Played p;
    std::uint64_t frame = ~0ull;
    run.vga().set_poll_wait_hook([&] {
        if (run.vga().frame_number() != frame) p.retrace_ns.push_back(run.clock().now_us() * 1000);
        frame = run.vga().frame_number();
    });
    run.run([&] {
        intro::reset_display_state();
        intro::music_off = 0;
        intro::build_ramp();
        intro::setup_video();
        intro::setup_music();
        intro::run_frames();
        p.stop_us = run.clock().now_us();
        if (fm) p.log_at_stop = fm->log().size();
        intro::stop_music();
        video_set_mode(0x03);
        delay(2000);
    });
    return p;
}

TEST(IntroMusic, TheSongPlaysAtTheFrameRateAndStopsSilent) {
    testing::TempDir dir;
    const std::string path = dir.path("intro_music.wav");
    Settings s;
    s.audio = Settings::Audio::wav;
    s.wav_path = path;
    IntroRun run(key_at_frame(2100), s);
    FmCard* fm = run.machine().fm_card();
    ASSERT_NE(fm, nullptr);
    fm->set_logging(true);
    const Played p = play(run, fm);
    const testing::Wav w = testing::read_wav(path);

    // The ticks come one a frame, right after its retrace, and the frames at 70 a second of
    // the program's clock: each frame's first write is within a few milliseconds of it.
    const auto& log = fm->log();
    ASSERT_GT(p.log_at_stop, 0u);
    ASSERT_GT(p.retrace_ns.size(), 700u);
    const double seconds = (p.retrace_ns.back() - p.retrace_ns.front()) / 1e9;
    EXPECT_NEAR((p.retrace_ns.size() - 1) / seconds, 70.0, 0.2);
    int channels = 0;
    std::size_t frames_with_writes = 0;
    auto last_frame = p.retrace_ns.end();
    for (std::size_t i = 0; i < p.log_at_stop; ++i) {
        if (key_on(log[i])) channels |= 1 << (log[i].reg - 0xB0);
        if (log[i].time_ns < p.retrace_ns.front()) continue;  // the set-up
        auto frame = std::upper_bound(p.retrace_ns.begin(), p.retrace_ns.end(), log[i].time_ns) - 1;
        if (frame == last_frame) continue;
        EXPECT_LT(log[i].time_ns - *frame, 3'000'000u) << "write " << i;
        last_frame = frame;
        ++frames_with_writes;
    }
    EXPECT_GT(frames_with_writes, 100u);
    EXPECT_EQ(channels, 0x1FF);            // all nine
    ASSERT_GT(log.size(), p.log_at_stop);  // the stop's writes
    for (std::size_t i = p.log_at_stop; i < log.size(); ++i) EXPECT_FALSE(key_on(log[i])) << i;

    // The WAV: the song while the frames run, silence from the stop's last write on, once the
    // fastest release and the output coupling's swing (some 20 ms) have passed; the coupling's
    // slow settling is gone 100 ms later.
    ASSERT_EQ(w.rate, 44100);
    ASSERT_NEAR(double(w.samples.size()), double(p.stop_us + 2'000'000) * w.rate / 1e6, 2.0);
    const std::size_t stop = (log.back().time_ns / 1000 + 30'000) * w.rate / 1'000'000;
    EXPECT_GT(testing::peak_window_dbfs(w, w.rate / 2, p.stop_us * w.rate / 1'000'000), -30.0);
    EXPECT_LT(testing::peak_window_ac_dbfs(w, stop, w.samples.size()), -80.0);
    EXPECT_LT(testing::peak_window_dbfs(w, stop + w.rate / 10, w.samples.size()), -80.0);
}

TEST(IntroMusic, EveryIndexAndDataWriteIsFollowedByTheChipsDelay) {
    IntroRun run(key_at_frame(300));
    PortBus& card_bus = run.machine().ports();
    // A bus in front of the machine's that sees the card's accesses in order.
    PortBus front;
    std::string accesses;  // I index write, D data write, R status read
    auto pass_in = [&](std::uint16_t port) { return card_bus.in(port); };
    auto pass_out = [&](std::uint16_t port, std::uint8_t v) { card_bus.out(port, v); };
    front.claim(0, 0x387, pass_in, pass_out);
    front.claim(0x38A, 0xFFFF, pass_in, pass_out);
    front.claim(
        0x388, 0x389,
        [&](std::uint16_t port) {
            accesses += port == 0x388 ? 'R' : '?';
            return card_bus.in(port);
        },
        [&](std::uint16_t port, std::uint8_t value) {
            accesses += port == 0x388 ? 'I' : 'D';
            card_bus.out(port, value);
        });
    Active<PortBus> watched(front);
    run.run([] { intro::intro_main(); });

    int writes = 0, reads = 0;
    char last = 0;
    for (char a : accesses) {
        if (a == 'R') {
            ++reads;
            continue;
        }
        ASSERT_NE(a, '?');
        const int needed = last == 'I'   ? intro::PLAYER_INDEX_DELAY_READS
                           : last == 'D' ? intro::PLAYER_DATA_DELAY_READS
                                         : 0;
        ASSERT_GE(reads, needed) << "write " << writes;
        writes += a == 'D';
        last = a;
        reads = 0;
    }
    EXPECT_GE(reads, intro::PLAYER_DATA_DELAY_READS);
    EXPECT_GT(writes, 500);
}

// A fingerprint of the picture shown at each frame's first retrace wait.
std::vector<std::size_t> pictures(Settings::Fm fm) {
    Settings s;
    s.fm = fm;
    IntroRun run(key_at_frame(200), s);
    std::vector<std::size_t> shown;
    IndexedImage image;
    std::uint64_t frame = ~0ull;
    run.vga().set_poll_wait_hook([&] {
        if (run.vga().frame_number() == frame) return;
        frame = run.vga().frame_number();
        run.devices().picture(image);
        std::string bytes(image.pixels.begin(), image.pixels.end());
        for (const auto& rgb : image.palette) bytes.append(rgb.begin(), rgb.end());
        shown.push_back(std::hash<std::string>{}(bytes));
    });
    run.run([] { intro::intro_main(); });
    return shown;
}

TEST(IntroMusic, WithoutTheCardEveryFrameIsTheSame) {
    const auto with = pictures(Settings::Fm::opl2);
    EXPECT_EQ(with.size(), 201u + 41u);
    EXPECT_EQ(with, pictures(Settings::Fm::none));
}

}  // namespace
}  // namespace zeph::testing
