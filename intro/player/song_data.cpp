// The intro's song: A minor, Am F C G, 16 bars at 36 ticks a beat (about 117 beats a minute at
// 70 ticks a second), 2304 ticks (32.9 s) and then from the start again. Four bars of
// accompaniment, then a melody, its second strain with a counter-voice, and the melody again.

#include <algorithm>
#include <array>
#include <cstdint>

#include "intro/player/song.h"
#include "intro/player/song_format.h"

namespace intro {

namespace {

// clang-format off
enum : std::uint8_t {
    C0, Cs0, D0, Ds0, E0, F0, Fs0, G0, Gs0, A0, As0, B0,
    C1, Cs1, D1, Ds1, E1, F1, Fs1, G1, Gs1, A1, As1, B1,
    C2, Cs2, D2, Ds2, E2, F2, Fs2, G2, Gs2, A2, As2, B2,
    C3, Cs3, D3, Ds3, E3, F3, Fs3, G3, Gs3, A3, As3, B3,
    C4, Cs4, D4, Ds4, E4, F4, Fs4, G4, Gs4, A4, As4, B4,
    C5, Cs5, D5, Ds5, E5, F5, Fs5, G5, Gs5, A5, As5, B5,
    C6, Cs6, D6, Ds6, E6, F6, Fs6, G6, Gs6, A6, As6, B6,
    C7, Cs7, D7, Ds7, E7, F7, Fs7, G7, Gs7, A7, As7, B7,
};
// clang-format on

// Lengths in ticks.
constexpr std::uint8_t T16 = 9, T8 = 18, T8D = 27, T4 = 36, T4D = 54, T2 = 72, T1 = 144;

constexpr std::uint8_t REST = SONG_REST, INS = SONG_INSTRUMENT, VOL = SONG_VOLUME, GAP = SONG_GAP,
                       REP = SONG_REPEAT, END_REP = SONG_REPEAT_END, LOOP = SONG_LOOP,
                       TRANS = SONG_TRANSPOSE;

constexpr std::uint8_t down(int semitones) {
    return static_cast<std::uint8_t>(256 - semitones);
}

enum : std::uint8_t { LEAD, SOFT, BASS, PAD, BELL, KICK, NOISE, INSTRUMENTS };

// clang-format off
constexpr auto header = std::to_array<std::uint8_t>({
    'Z', 'S', 'N', 'G', SONG_VERSION, 70, INSTRUMENTS, 1,
    // modulator 20 40 60 80 E0,   carrier 20 40 60 80 E0,   C0
    0x22, 0x1C, 0xF4, 0x56, 0x00,  0x21, 0x00, 0xF3, 0x45, 0x00,  0x0A,  // LEAD: reedy brass
    0x21, 0x24, 0xA3, 0x36, 0x01,  0x21, 0x02, 0x83, 0x26, 0x00,  0x06,  // SOFT: mellow organ
    0x21, 0x14, 0xF6, 0x47, 0x00,  0x21, 0x00, 0xF4, 0x36, 0x00,  0x0C,  // BASS: plucked
    0x61, 0x1E, 0x53, 0x15, 0x00,  0x61, 0x08, 0x54, 0x14, 0x00,  0x06,  // PAD: slow strings
    0x27, 0x20, 0xF8, 0xA5, 0x00,  0x01, 0x04, 0xF5, 0x95, 0x00,  0x04,  // BELL: struck, fading
    0x01, 0x0A, 0xF9, 0xF9, 0x00,  0x01, 0x00, 0xF7, 0xF8, 0x00,  0x08,  // KICK: falling thump
    0x0F, 0x00, 0xF8, 0xF8, 0x00,  0x04, 0x00, 0xF9, 0xF9, 0x00,  0x0E,  // NOISE: hat and snare
    0xFF, 0x01,  // song 0 on all nine channels
});

constexpr auto lead = std::to_array<std::uint8_t>({
    INS, LEAD, VOL, 0, GAP, 2,
    REP, 4, REST, T1, END_REP,
    // first strain
    E5, T4, A5, T8, G5, T8, E5, T4, C5, T8, D5, T8,
    C5, T4, F5, T8, E5, T8, C5, T8, A4, T8, C5, T4,
    G5, T8D, E5, T16, C5, T4, E5, T8, G5, T8, E5, T4,
    D5, T4, B4, T8, D5, T8, G5, T4D, REST, T8,
    // second strain
    A5, T4D, B5, T8, C6, T4, B5, T8, A5, T8,
    A5, T4, F5, T4, C6, T4D, A5, T8,
    G5, T4D, E5, T8, G5, T4, C6, T4,
    B5, T2, D6, T4, B5, T8, G5, T8,
    // first strain, closing on E to lead back to the start
    E5, T4, A5, T8, G5, T8, E5, T4, C5, T8, D5, T8,
    C5, T4, F5, T8, E5, T8, C5, T8, A4, T8, C5, T4,
    G5, T8D, E5, T16, C5, T4, E5, T8, G5, T8, E5, T4,
    D5, T4, B4, T8, D5, T8, E5, T2,
    LOOP,
});

constexpr auto counter = std::to_array<std::uint8_t>({
    INS, SOFT, VOL, 6, GAP, 3,
    REP, 8, REST, T1, END_REP,
    C5, T2, E5, T2,   C5, T2, A4, T2,   E5, T2, G4, T2,   D5, T2, B4, T2,
    A4, T4, C5, T4, E5, T4, C5, T4,
    A4, T4, C5, T4, F5, T4, C5, T4,
    G4, T4, C5, T4, E5, T4, C5, T4,
    G4, T4, B4, T4, D5, T2,
    LOOP,
});

// Root, root, octave, root, root, octave, root, fifth: moved to each chord by transposing.
#define BASS_BAR A2, T8, A2, T8, A3, T8, A2, T8, A2, T8, A3, T8, A2, T8, E3, T8
constexpr auto bass = std::to_array<std::uint8_t>({
    INS, BASS, VOL, 0, GAP, 3,
    REP, 4,
        TRANS, 0, BASS_BAR,
        TRANS, down(4), BASS_BAR,
        TRANS, 3, BASS_BAR,
        TRANS, down(2), BASS_BAR,
    END_REP,
    LOOP,
});
#undef BASS_BAR

// The three voices of the chords, one chord a bar.
constexpr auto pad_low = std::to_array<std::uint8_t>({
    INS, PAD, VOL, 8, GAP, 4,
    A3, T1, A3, T1, G3, T1, G3, T1,
    LOOP,
});
constexpr auto pad_middle = std::to_array<std::uint8_t>({
    INS, PAD, VOL, 8, GAP, 4,
    C4, T1, C4, T1, C4, T1, B3, T1,
    LOOP,
});
constexpr auto pad_high = std::to_array<std::uint8_t>({
    INS, PAD, VOL, 8, GAP, 4,
    E4, T1, F4, T1, E4, T1, D4, T1,
    LOOP,
});

constexpr auto arpeggio = std::to_array<std::uint8_t>({
    INS, BELL, VOL, 12, GAP, 1,
    REP, 4, A4, T16, E5, T16, A5, T16, C6, T16, END_REP,
    REP, 4, F4, T16, C5, T16, F5, T16, A5, T16, END_REP,
    REP, 4, C5, T16, G5, T16, C6, T16, E6, T16, END_REP,
    REP, 4, G4, T16, D5, T16, G5, T16, B5, T16, END_REP,
    LOOP,
});

constexpr auto kick = std::to_array<std::uint8_t>({
    INS, KICK, VOL, 0, GAP, 1,
    REP, 3, C2, T2, C2, T2, END_REP,
    C2, T4D, C2, T8, C2, T2,
    LOOP,
});

// Off-beat hats, snare on two and four.
constexpr auto noise = std::to_array<std::uint8_t>({
    INS, NOISE, GAP, 1,
    REST, T8, VOL, 10, C7, T8, VOL, 0, D5, T8, VOL, 10, C7, T8,
    REST, T8, C7, T8, VOL, 0, D5, T8, VOL, 10, C7, T8,
    LOOP,
});
// clang-format on

template <std::size_t... N>
constexpr auto concat(const std::array<std::uint8_t, N>&... parts) {
    std::array<std::uint8_t, (N + ...)> out{};
    std::size_t at = 0;
    ((std::copy(parts.begin(), parts.end(), out.begin() + at), at += N), ...);
    return out;
}

// Channels 0 to 8 in order.
constexpr auto song =
    concat(header, lead, counter, bass, pad_low, pad_middle, pad_high, arpeggio, kick, noise);

}  // namespace

const std::uint8_t* const song_data = song.data();
const std::size_t song_size = song.size();

}  // namespace intro
