#include "viewer/colours.h"

#include "console/conio.h"
#include "viewer/keys.h"
#include "viewer/screen_image.h"
#include "viewer/view_loop.h"

namespace viewer {

void colours_dialog(viewer_state_t& state) {
    int fg = state.text_fg, bg = state.text_bg;
    window(1, 1, 80, screen_rows());
    draw_image(image_colours_bar, screen_offset(bar_row(), 1));
    int key;
    do {
        key = read_key();
        switch (key - KEY_EXTENDED) {
            case 72:
                fg = (fg + 1) % 16;
                break;
            case 80:
                fg = (fg + 15) % 16;
                break;
            case 77:
                bg = (bg + 1) % 8;
                break;
            case 75:
                bg = (bg + 7) % 8;
                break;
            default:
                continue;
        }
        if (state.page_height == 0) continue;  // no rows: the window call would not take
        window(1, 2, 80, state.page_height + 1);
        set_colours(fg, bg);
        draw_page(state.page_height, state.bottom_line, state.bottom_row);
    } while (key != 27 && key != KEY_EXTENDED + 68);
    if (key != 27) {
        state.text_fg = static_cast<std::uint8_t>(fg);
        state.text_bg = static_cast<std::uint8_t>(bg);
    }
}

}  // namespace viewer
