/*
 * Drives make_audio_output at a WAV file, at none and at the system's device, and judges it by the
 * sound that comes out. A PcSpeaker is the source: tones go on and off while a clock moves, and
 * advance_to brings the sound up to the clock's time. The samples are then read back from a file
 * and measured. Where no sound can be made, the output must be there all the same and call itself
 * silent.
 */
#include "platform/audio/audio_output.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include "platform/audio/private/wav_sink.h"
#include "platform/speaker/pc_speaker.h"
#include "tests/platform/audio/wav_file.h"
#include "tests/support/temp_dir.h"

namespace zeph {
namespace {

// last is the last sounding sample itself, so the length is last + 1 - first. hz stays 0 when
// there are fewer than two crossings.
struct Tone {
    std::size_t first = 0, last = 0;  // the samples that sound
    double hz = 0;
};

// The tone's extent and, from its zero crossings, its frequency.
Tone measure(const testing::Wav& w, std::size_t from, std::size_t to) {
    Tone t;
    std::vector<std::size_t> crossings;
    bool sounding = false;
    for (std::size_t i = from; i < to; ++i) {
        if (w.samples[i] == 0) continue;
        if (!sounding) t.first = i;
        // The sign is compared with the last sample that was not zero, so a wave that passes
        // through an exact 0 still counts one crossing. This has to run before t.last moves on.
        if (sounding && (w.samples[i] > 0) != (w.samples[t.last] > 0)) crossings.push_back(i);
        sounding = true;
        t.last = i;
    }
    if (crossings.size() > 1) {
        const double span = double(crossings.back() - crossings.front()) / w.rate;
        // Neighbouring crossings lie half a period apart: 11 crossings over 0.01 s are 10 halves,
        // 5 periods, so 500 Hz.
        t.hz = (crossings.size() - 1) / 2.0 / span;
    }
    return t;
}

TEST(AudioOutput, SpeakerTonesInTheWavHaveTheirFrequencyAndLength) {
    testing::TempDir dir;
    const std::string path = dir.path("speaker.wav");
    VirtualClock clock;
    {
        PcSpeaker speaker(clock);
        auto made = make_audio_output(AudioTarget::wav_file, path, clock);
        ASSERT_EQ(made.error, "");
        AudioOutput& out = *made.output;
        out.add_source(speaker);
        clock.sleep_ms(50);
        speaker.sound(620);
        clock.sleep_ms(100);
        out.advance_to(clock.now_us());
        speaker.nosound();
        clock.sleep_ms(200);
        speaker.sound(600);
        clock.sleep_ms(500);
        speaker.nosound();
        clock.sleep_ms(100);
        // This one call covers 800 ms in which the speaker went on and off again, so the second
        // tone's edges must come from when the speaker was switched, not from when the output was
        // advanced.
        out.advance_to(clock.now_us());
    }
    const testing::Wav w = testing::read_wav(path);
    ASSERT_EQ(w.rate, AudioOutput::sample_rate);
    ASSERT_EQ(w.channels, 1);
    ASSERT_EQ(w.bits, 16);
    ASSERT_EQ(w.samples.size(), std::size_t(w.rate * 95 / 100));

    struct Case {
        double seconds_from, seconds_to, hz, length_ms;
    };
    // The tones sound from 50 to 150 ms and from 350 to 850 ms; the cut at 0.25 s falls in the
    // silence between, so each range holds one tone.
    for (const Case c : {Case{0, 0.25, 620, 100}, Case{0.25, 0.95, 600, 500}}) {
        const Tone t = measure(w, c.seconds_from * w.rate, c.seconds_to * w.rate);
        EXPECT_NEAR(t.hz, c.hz, 2.0) << c.hz;
        EXPECT_NEAR((t.last + 1 - t.first) * 1000.0 / w.rate, c.length_ms, 5.0) << c.hz;
    }
}

TEST(AudioOutput, NoneIsSilent) {
    VirtualClock clock;
    EXPECT_TRUE(make_audio_output(AudioTarget::none, "", clock).output->silent());
}

TEST(AudioOutput, SystemOutputWithoutADeviceFallsBackToSilenceQuietly) {
    VirtualClock clock;
    // ALSA with a device name that no machine has: the library's complaints stay unseen.
    setenv("AUDIODEV", "zeph-no-such-device", 1);
    for (const char* driver : {"dummy", "no-such-driver", "alsa"}) {
        setenv("SDL_AUDIODRIVER", driver, 1);
        ::testing::internal::CaptureStderr();
        PcSpeaker speaker(clock);
        auto made = make_audio_output(AudioTarget::system, "", clock);
        made.output->add_source(speaker);
        speaker.sound(440);
        clock.sleep_ms(20);
        made.output->advance_to(clock.now_us());
        // Fetching the text also ends this pass's capture; GoogleTest allows only one of stderr at
        // a time.
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "") << driver;
        EXPECT_TRUE(made.output->silent()) << driver;
        EXPECT_EQ(made.error, "") << driver;
    }
    unsetenv("SDL_AUDIODRIVER");
    unsetenv("AUDIODEV");
}

// SDL's disk driver stands in for a sound device: it takes the queued sound at a device's pace
// and writes it raw to a file. The device is opened at once, or by the first tone, as the
// machine does it (the speaker's hook for a tone nobody hears).
TEST(AudioOutput, SystemOutputPlaysTheToneThroughSdl) {
    for (bool at_once : {true, false}) {
        testing::TempDir dir;
        const std::string path = dir.path("sdl_disk.raw");
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", path.c_str(), 1);
        RealClock clock;
        {
            PcSpeaker speaker(clock);
            auto made = make_audio_output(AudioTarget::system, "", clock, at_once);
            AudioOutput& out = *made.output;
            out.add_source(speaker);
            EXPECT_EQ(out.silent(), !at_once);
            bool unheard = false;
            // Without at_once the output is still silent when the tone starts, so sound() calls
            // this hook, which opens the device; unheard turns true only if that fails.
            speaker.set_unheard_hook([&] { unheard = !out.open_for_sound(); });
            speaker.sound(620);
            ASSERT_FALSE(out.silent()) << at_once;
            EXPECT_FALSE(unheard);
            EXPECT_TRUE(out.real_time());
            for (int i = 0; i < 30; ++i) {
                clock.sleep_ms(10);
                out.advance_to(clock.now_us());
            }
            speaker.nosound();
            clock.sleep_ms(100);
            out.advance_to(clock.now_us());
        }
        unsetenv("SDL_AUDIODRIVER");
        unsetenv("SDL_DISKAUDIOFILE");
        const auto bytes = testing::read_bytes(path);
        testing::Wav w;
        w.rate = AudioOutput::sample_rate;
        for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
            // Low byte first; the cast restores the sign: 0x18, 0xFC is 0xFC18, that is -1000.
            w.samples.push_back(static_cast<std::int16_t>(bytes[i] | (bytes[i + 1] << 8)));
        }
        const Tone t = measure(w, 0, w.samples.size());
        EXPECT_NEAR(t.hz, 620, 2.0) << at_once;
    }
}

TEST(AudioOutput, AWavThatCannotBeWrittenIsReported) {
    VirtualClock clock;
    testing::TempDir dir;
    const std::string wav = dir.path("missing/x.wav");
    auto made = make_audio_output(AudioTarget::wav_file, wav, clock);
    EXPECT_EQ(made.error, "ZEPH_AUDIO: cannot write to '" + wav + "': No such file or directory");
    EXPECT_TRUE(made.output->silent());
}

}  // namespace
}  // namespace zeph
