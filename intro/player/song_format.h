#pragma once
// The player's song format; docs/song-format.md describes it in full.

#include <cstdint>

namespace intro {

constexpr std::uint8_t SONG_MAGIC[4] = {'Z', 'S', 'N', 'G'};
constexpr std::uint8_t SONG_VERSION = 1;
constexpr int SONG_HEADER_SIZE = 8;
constexpr int SONG_INSTRUMENT_SIZE = 11;
constexpr int SONG_CHANNELS = 9;
constexpr int SONG_NOTES = 96;  // eight octaves from C
constexpr int SONG_MAX_NESTING = 4;

// Part commands. A byte below SONG_REST is a note: octave × 12 + semitone, then its length.
constexpr std::uint8_t SONG_REST = 0x60;        // length
constexpr std::uint8_t SONG_INSTRUMENT = 0x61;  // instrument number
constexpr std::uint8_t SONG_VOLUME = 0x62;      // attenuation 0-63, in 0.75 dB steps
constexpr std::uint8_t SONG_GAP = 0x63;         // ticks of silence at the end of each note
constexpr std::uint8_t SONG_REPEAT = 0x64;      // count; the commands up to SONG_REPEAT_END
constexpr std::uint8_t SONG_REPEAT_END = 0x65;
constexpr std::uint8_t SONG_LOOP = 0x66;       // the part starts again
constexpr std::uint8_t SONG_END = 0x67;        // the channel stays silent
constexpr std::uint8_t SONG_TRANSPOSE = 0x68;  // semitones, signed, added to every note

// Instrument bytes: modulator 20h 40h 60h 80h E0h, carrier 20h 40h 60h 80h E0h, then C0h.

}  // namespace intro
