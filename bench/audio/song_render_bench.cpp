// How fast the intro's music renders: one second of the song (70 ticks of the player through the
// FM card's port timing and the emulated chip) into a WAV file, against the same second of a
// speaker tone as the reference. The counter realtime_x is seconds of sound per second of work.

#include <benchmark/benchmark.h>

#include <filesystem>

#include "intro/player/player.h"
#include "intro/player/song.h"
#include "platform/audio/audio_output.h"
#include "platform/core/active.h"
#include "platform/fm/fm_card.h"
#include "platform/speaker/pc_speaker.h"

namespace {

using namespace zeph;
using namespace intro;

std::string wav_path() {
    return (std::filesystem::temp_directory_path() / "zeph_bench.wav").string();
}

void render_second(benchmark::State& state, bool music) {
    VirtualClock clock;
    PortBus bus;
    Active<PortBus> active(bus);
    FmCard card(bus, clock);
    PcSpeaker speaker(clock);
    auto out = make_audio_output(AudioTarget::wav_file, wav_path(), clock).output;
    if (music) {
        out->add_source(card);
        player_load_song(song_data, song_size);
        player_start_song(0);
    } else {
        out->add_source(speaker);
        speaker.sound(620);
    }
    int frame = 0;
    for (auto _ : state) {
        for (int f = 0; f < 70; ++f) {
            ++frame;
            clock.sleep_until_us(frame * 1'000'000ull / 70);
            out->advance_to(clock.now_us());
            if (music) player_tick();
        }
    }
    out.reset();
    std::filesystem::remove(wav_path());
    state.counters["realtime_x"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_SpeakerSecond(benchmark::State& state) {
    render_second(state, false);
}
void BM_SongSecond(benchmark::State& state) {
    render_second(state, true);
}

BENCHMARK(BM_SpeakerSecond)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly();
BENCHMARK(BM_SongSecond)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly();

}  // namespace

BENCHMARK_MAIN();
