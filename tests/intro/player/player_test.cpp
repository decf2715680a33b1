#include "intro/player/player.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "intro/player/song.h"
#include "intro/player/song_format.h"
#include "platform/audio/audio_output.h"
#include "platform/core/active.h"
#include "platform/fm/fm_card.h"
#include "tests/platform/audio/wav_file.h"
#include "tests/support/temp_dir.h"

namespace zeph {
namespace {

using namespace ::intro;

constexpr std::uint64_t tick_us(int tick) {
    return tick * 1'000'000ull / 70;
}

struct Machine {
    VirtualClock clock;
    PortBus bus;
    Active<PortBus> active{bus};
    std::unique_ptr<FmCard> card = std::make_unique<FmCard>(bus, clock);
};

int load_and_start() {
    if (player_load_song(song_data, song_size) != 0) return 1;
    return player_start_song(0);
}

// Each channel's key-on writes over a run of ticks, as the tick numbers (1-based) they fell in.
std::vector<std::vector<int>> key_ons(FmCard& card, Clock& clock, int ticks) {
    std::vector<std::vector<int>> on(9);
    card.set_logging(true);
    for (int t = 1; t <= ticks; ++t) {
        card.clear_log();
        clock.sleep_until_us(tick_us(t));
        player_tick();
        for (const auto& w : card.log()) {
            if (w.reg >= 0xB0 && w.reg <= 0xB8 && (w.value & 0x20)) on[w.reg - 0xB0].push_back(t);
        }
    }
    card.set_logging(false);
    return on;
}

TEST(Player, DetectsTheCardAndNotItsAbsence) {
    {
        Machine m;
        EXPECT_EQ(player_detect(), 0);
        EXPECT_EQ(m.card->reg(0x04), 0x80);  // the timers are left reset
    }
    PortBus bus;  // no card: its ports float
    Active<PortBus> active(bus);
    EXPECT_EQ(player_detect(), 1);
    EXPECT_EQ(player_entry(PLAYER_DETECT, {}), 1);
}

TEST(Player, WaitsTheChipsDelaysAfterEveryIndexAndDataWrite) {
    Machine m;
    // A bus in front of the card that sees every access in order.
    PortBus front;
    Active<PortBus> watched(front);
    std::string accesses;  // I index write, D data write, R status read
    front.claim(
        0x388, 0x389,
        [&](std::uint16_t port) {
            accesses += port == 0x388 ? 'R' : '?';
            return m.bus.in(port);
        },
        [&](std::uint16_t port, std::uint8_t value) {
            accesses += port == 0x388 ? 'I' : 'D';
            m.bus.out(port, value);
        });
    ASSERT_EQ(player_detect(), 0);
    ASSERT_EQ(load_and_start(), 0);
    for (int t = 1; t <= 300; ++t) player_tick();
    ASSERT_EQ(player_start_song(0), 0);

    // The chip needs 3.3 us after an index write and 23 us after a data write: 6 and 35 reads
    // of the status port.
    int writes = 0, reads = 0;
    char last = 0;
    for (char a : accesses) {
        if (a == 'R') {
            ++reads;
            continue;
        }
        ASSERT_NE(a, '?');
        if (last == 'I') {
            ASSERT_EQ(a, 'D');
            ASSERT_GE(reads, 6) << "write " << writes;
        } else if (last == 'D') {
            ASSERT_EQ(a, 'I');
            ASSERT_GE(reads, 35) << "write " << writes;
        }
        writes += a == 'D';
        last = a;
        reads = 0;
    }
    EXPECT_GE(reads, 35);
    EXPECT_GT(writes, 500);
}

TEST(Player, TheSongKeysOnAllNineChannelsAndLoops) {
    Machine m;
    ASSERT_EQ(load_and_start(), 0);
    constexpr int song_ticks = 2304;
    const auto on = key_ons(*m.card, m.clock, 2 * song_ticks);
    for (int c = 0; c < 9; ++c) {
        ASSERT_FALSE(on[c].empty()) << "channel " << c;
        // The second pass repeats the first, tick for tick.
        std::vector<int> first, second;
        for (int t : on[c])
            (t <= song_ticks ? first : second).push_back(t - song_ticks * (t > song_ticks));
        EXPECT_EQ(first, second) << "channel " << c;
    }
    EXPECT_EQ(on[2].front(), 1);  // the song starts at the first tick
}

TEST(Player, StartingTheSongSilencesEveryChannel) {
    Machine m;
    ASSERT_EQ(load_and_start(), 0);
    for (int t = 1; t <= 1500; ++t) player_tick();
    ASSERT_EQ(player_entry(PLAYER_START_SONG, {.song_number = 0}), 0);
    constexpr int modulator[9] = {0, 1, 2, 8, 9, 10, 16, 17, 18};
    for (int c = 0; c < 9; ++c) {
        EXPECT_EQ(m.card->reg(0xB0 + c) & 0x20, 0) << "channel " << c;
        EXPECT_EQ(m.card->reg(0x40 + modulator[c]) & 0x3F, 0x3F) << "channel " << c;
        EXPECT_EQ(m.card->reg(0x43 + modulator[c]) & 0x3F, 0x3F) << "channel " << c;
        EXPECT_EQ(m.card->reg(0x80 + modulator[c]) & 0x0F, 0x0F) << "channel " << c;
        EXPECT_EQ(m.card->reg(0x83 + modulator[c]) & 0x0F, 0x0F) << "channel " << c;
    }
}

// A one-channel song on channel 4: two notes of 10 ticks with a gap of 2, then one transposed.
const std::vector<std::uint8_t> small_song = {
    'Z',
    'S',
    'N',
    'G',
    SONG_VERSION,
    70,
    1,
    1,
    0x21,
    0x10,
    0xF2,
    0x44,
    0x00,
    0x21,
    0x00,
    0xF2,
    0x44,
    0x00,
    0x00,
    0x10,
    0x00,  // channel 4
    SONG_INSTRUMENT,
    0,
    SONG_GAP,
    2,
    SONG_REPEAT,
    2,
    48,
    10,
    SONG_REPEAT_END,
    SONG_TRANSPOSE,
    12,
    48,
    5,
    SONG_END,
};

TEST(Player, PlaysNotesForTheirLengthLessTheGap) {
    Machine m;
    ASSERT_EQ(player_load_song(small_song.data(), small_song.size()), 0);
    ASSERT_EQ(player_start_song(0), 0);
    m.card->set_logging(true);
    std::vector<std::pair<int, std::uint8_t>> b4;  // tick, value
    for (int t = 1; t <= 30; ++t) {
        m.card->clear_log();
        player_tick();
        for (const auto& w : m.card->log()) {
            if (w.reg == 0xB4) b4.push_back({t, w.value});
        }
    }
    const std::vector<std::pair<int, std::uint8_t>> expected = {
        {1, 0x31},  {9, 0x11},   // C4 on, off 2 ticks before its end
        {11, 0x31}, {19, 0x11},  // again
        {21, 0x35}, {24, 0x15},  // C5, transposed; the end finds it off already
    };
    EXPECT_EQ(b4, expected);
}

TEST(Player, StartsTheSecondSongOfAFileAndStopsTheFirst) {
    Machine m;
    auto two = small_song;
    two[7] = 2;
    two.insert(two.end(), {0x20, 0x00, SONG_INSTRUMENT, 0, 50, 20, SONG_LOOP});  // channel 5
    ASSERT_EQ(player_load_song(two.data(), two.size()), 0);
    ASSERT_EQ(player_start_song(0), 0);
    player_tick();
    EXPECT_EQ(m.card->reg(0xB4) & 0x20, 0x20);
    ASSERT_EQ(player_start_song(1), 0);
    EXPECT_EQ(m.card->reg(0xB4) & 0x20, 0);
    for (int t = 1; t <= 30; ++t) player_tick();
    EXPECT_EQ(m.card->reg(0xB4) & 0x20, 0);  // channel 4 no longer plays
    EXPECT_EQ(m.card->reg(0xB5), 0x31);      // D4 on channel 5, keyed on again in tick 21
    EXPECT_EQ(player_start_song(2), 1);
}

TEST(Player, RefusesBrokenSongsAndKeepsTheOldOne) {
    Machine m;
    ASSERT_EQ(player_load_song(small_song.data(), small_song.size()), 0);
    struct Case {
        const char* what;
        std::size_t at;
        std::uint8_t value;
    };
    const std::size_t part = 21;
    for (const Case c : {Case{"magic", 0, 'X'}, Case{"version", 4, 9}, Case{"no song", 7, 0},
                         Case{"channel ten", 20, 0x02}, Case{"instrument", part + 1, 1},
                         Case{"zero length", part + 7, 0}, Case{"unknown command", part + 8, 0x7F},
                         Case{"unclosed repeat", part + 8, SONG_GAP}}) {
        auto broken = small_song;
        broken[c.at] = c.value;
        EXPECT_EQ(player_load_song(broken.data(), broken.size()), 1) << c.what;
    }
    for (std::size_t n = 0; n < small_song.size(); ++n) {
        EXPECT_EQ(player_load_song(small_song.data(), n), 1) << "cut to " << n;
    }
    // A loop that never waits would hang the tick.
    auto endless = small_song;
    endless.resize(part);
    endless.insert(endless.end(), {SONG_INSTRUMENT, 0, SONG_LOOP});
    EXPECT_EQ(player_load_song(endless.data(), endless.size()), 1);
    EXPECT_EQ(player_start_song(1), 1);
    EXPECT_EQ(player_start_song(0), 0);  // the small song is still loaded
}

// The intro's use: detect, load, start, one tick a frame at 70 frames a second, then the start
// once more as the stop. Returns the WAV's samples.
testing::Wav play_intro(const std::string& path, int frames, int silent_frames) {
    Machine m;
    {
        auto out = make_audio_output(AudioTarget::wav_file, path, m.clock).output;
        out->add_source(*m.card);
        EXPECT_EQ(player_detect(), 0);
        EXPECT_EQ(load_and_start(), 0);
        for (int f = 1; f <= frames + silent_frames; ++f) {
            m.clock.sleep_until_us(tick_us(f));
            out->advance_to(m.clock.now_us());
            if (f < frames) player_tick();
            if (f == frames) player_start_song(0);
        }
    }
    return testing::read_wav(path);
}

TEST(Player, TheSongRendersDeterministicallyAndStopsSilent) {
    testing::TempDir dir;
    const std::string path = dir.path("player.wav");
    constexpr int frames = 3 * 70, silent_frames = 3 * 70;
    const testing::Wav first = play_intro(path, frames, silent_frames);
    const testing::Wav second = play_intro(path, frames, silent_frames);
    ASSERT_EQ(first.samples.size(), std::size_t(first.rate * 6));
    EXPECT_EQ(first.samples, second.samples);
    const std::size_t stop = first.rate * 3;
    EXPECT_GT(testing::peak_window_dbfs(first, first.rate / 2, stop), -30.0);
    // The instruments' release runs out within two seconds of the stop.
    EXPECT_LT(testing::peak_window_dbfs(first, stop + 2 * first.rate, first.samples.size()), -80.0);
}

}  // namespace
}  // namespace zeph
