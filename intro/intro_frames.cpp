#include "intro/private/intro_display.h"
#include "intro/private/intro_music.h"
#include "platform/cpu/cpu.h"

namespace intro {

void run_frames() {
    phase = PHASE_SHOW;
    while (phase != PHASE_CLOSE) {
        disable();
        wait_retrace();
        flip_page();
        draw_stars();
        if (phase == PHASE_SHOW) {
            wipe_in_step();
        } else {
            wipe_out_step();
        }
        cycle_colour();
        enable();
        call_player(PLAYER_TICK);
        if (poll_key()) {
            // A page being wiped in is wiped out from column 0; a wipe-out carries on.
            if (phase == PHASE_SHOW) wipe_column = -1;
            phase = PHASE_CLOSE;
        } else if (phase == PHASE_SHOW) {
            advance_page();
        } else {
            end_blank();
        }
    }
    // Keys typed during the closing wipe are left for the viewer.
    disable();
    do {
        wait_retrace();
        flip_page();
        draw_stars();
        wipe_out_step();
        cycle_colour();
        call_player(PLAYER_TICK);
    } while (wipe_column != 40);
    enable();
}

}  // namespace intro
