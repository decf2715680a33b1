// The longest hole of silence in a tone when the program stalls, through the real SDL sink:
// SDL's disk driver takes the queued sound at a device's pace and writes what it played to a
// file. The program renders every 20 ms (a delay's slices), except once, when it is busy for
// the stall. Prints the median over the runs of each stall's longest hole, in milliseconds.
// Usage: bench_audio_stall [RUNS]   (5 unless given)
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

#include "platform/audio/audio_output.h"
#include "platform/audio/cushion.h"
#include "platform/speaker/pc_speaker.h"

namespace {

using namespace zeph;

// The longest run of silent samples between the tone's first and last sound.
double longest_hole_ms(const std::vector<std::int16_t>& samples) {
    auto first = std::find_if(samples.begin(), samples.end(), [](auto v) { return v != 0; });
    auto last = std::find_if(samples.rbegin(), samples.rend(), [](auto v) { return v != 0; });
    if (first == samples.end()) return -1;
    std::size_t longest = 0, run = 0;
    for (auto it = first; it != last.base(); ++it) {
        run = *it == 0 ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    return longest * 1000.0 / AudioOutput::sample_rate;
}

double run_once(int stall_ms, const std::string& path) {
    {
        RealClock clock;
        PcSpeaker speaker(clock);
        auto out = make_audio_output(AudioTarget::system, "", clock).output;
        if (out->silent()) return -1;
        out->add_source(speaker);
        speaker.sound(620);
        for (int step = 0; step < 40; ++step) {
            if (step == 20) std::this_thread::sleep_for(std::chrono::milliseconds(stall_ms));
            clock.sleep_ms(20);
            out->advance_to(clock.now_us());
        }
        speaker.nosound();
        clock.sleep_ms(Cushion::latency_ms + 100);  // the queue plays out
        out->advance_to(clock.now_us());
    }
    std::ifstream f(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    std::vector<std::int16_t> samples(bytes.size() / 2);
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<std::int16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                               (static_cast<unsigned char>(bytes[2 * i + 1]) << 8));
    return longest_hole_ms(samples);
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const std::string path =
        (std::filesystem::temp_directory_path() / "zeph_stall_bench.raw").string();
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", path.c_str(), 1);
    std::printf("cushion %d ms; longest hole in the tone, median of %d runs:\n",
                Cushion::latency_ms, runs);
    for (int stall : {0, 50, 70, 100, 130, 200}) {
        std::vector<double> holes;
        for (int i = 0; i < runs; ++i) holes.push_back(run_once(stall, path));
        std::sort(holes.begin(), holes.end());
        std::printf("  stall %3d ms: hole %6.1f ms (worst %6.1f)\n", stall, holes[holes.size() / 2],
                    holes.back());
    }
    std::filesystem::remove(path);
}
