#pragma once
// The intro's music player kit: an OPL2 player for songs in its own format (docs/song-format.md).
// It reaches the chip only through ports 388h and 389h, and waits the chip's delays after each
// index and data write by reading the status port, as on the card.
//
// Each operation reports as the kit's one entry does, by the carry flag: 0 clear, 1 set.

#include <cstddef>
#include <cstdint>

namespace intro {

// The function numbers of the kit's entry.
constexpr int PLAYER_LOAD_SONG = 0;
constexpr int PLAYER_START_SONG = 2;
constexpr int PLAYER_TICK = 3;
constexpr int PLAYER_DETECT = 6;

struct player_args {
    const std::uint8_t* song = nullptr;  // PLAYER_LOAD_SONG
    std::size_t song_size = 0;
    int song_number = 0;  // PLAYER_START_SONG
};

// The kit's one entry: runs function with its arguments and returns the carry flag (1 for an
// unknown function).
int player_entry(int function, const player_args& args);

// The classic timer test on the status port. 0: an OPL2 answers; 1: none does.
int player_detect();
// Takes the song (kept by reference, not copied), resets the chip for melodic play and silences
// all nine channels. 1 when the data is not a valid song: nothing is then taken.
int player_load_song(const std::uint8_t* song, std::size_t size);
// Keys off and fully attenuates each channel of song number and sets it to the start of its
// part; playing begins with the next tick. 1 when no song is loaded or there is no such song.
int player_start_song(int number);
// Advances the started song by one tick.
void player_tick();

// The status reads after an index write and after a data write: 3.3 and 23 microseconds on the
// card's bus.
constexpr int PLAYER_INDEX_DELAY_READS = 6;
constexpr int PLAYER_DATA_DELAY_READS = 35;

}  // namespace intro
