#include "intro/private/intro_music.h"

#include "intro/player/song.h"

namespace intro {

std::uint8_t music_off;

int call_player(int function, const player_args& args) {
    if (music_off) return 0;
    return player_entry(function, args);
}

// The kit is linked into the program, so there is no block to align before the first call.
void setup_music() {
    if (call_player(PLAYER_DETECT) != 0) {
        music_off = 1;
        return;
    }
    call_player(PLAYER_LOAD_SONG, player_args{.song = song_data, .song_size = song_size});
    call_player(PLAYER_START_SONG, player_args{.song_number = 0});
}

void stop_music() {
    call_player(PLAYER_START_SONG, player_args{.song_number = 0});
}

}  // namespace intro
