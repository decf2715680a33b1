#pragma once
// The intro's side of the music: the one gate into the player kit, set-up and stop.
#include <cstdint>

#include "intro/player/player.h"

namespace intro {

// Set once the detection found no FM chip: the kit is never called again.
extern std::uint8_t music_off;

// The single gate into the kit; does nothing while music_off is set. Returns the kit's carry.
int call_player(int function, const player_args& args = {});
// Detects the card, then loads and starts the song; without a card the intro runs silent.
void setup_music();
// Starts the song once more, which silences every channel; no tick follows.
void stop_music();

}  // namespace intro
