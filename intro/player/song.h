#pragma once
#include <cstddef>
#include <cstdint>

namespace intro {

// The intro's song, in the player's format: one looping song of about half a minute on all nine
// channels, at 70 ticks a second.
extern const std::uint8_t* const song_data;
extern const std::size_t song_size;

}  // namespace intro
