/*
 * Chooses between two pictures: the text screen when no graphics source is showing, else the
 * source's indexed image, fetched into scratch and turned into RGB bytes through its palette.
 */
#include "console/picture/screen_picture.h"

namespace zeph {

void draw_screen_picture(const ScreenModel& screen, const PictureSource* graphics,
                         const Cp437Font& font, BlinkPhase phase, IndexedImage& scratch,
                         RgbImage& image) {
    if (!graphics || !graphics->showing()) {
        draw_text_screen(screen, font, phase, image);
        return;
    }
    graphics->picture(scratch);
    if (image.width != scratch.width || image.height != scratch.height)
        image = RgbImage(scratch.width, scratch.height);
    std::uint8_t* p = image.pixels.data();
    for (std::uint8_t index : scratch.pixels) {
        // Only the low four bits select the colour, so 0x1F uses entry 15.
        const auto& c = scratch.palette[index & 15];
        *p++ = c[0];
        *p++ = c[1];
        *p++ = c[2];
    }
}

}  // namespace zeph
