#pragma once
#include "console/picture/cp437_font.h"
#include "console/picture/text_picture.h"
#include "console/screen_model.h"
#include "console/screen_output.h"
#include "platform/picture/indexed_image.h"
#include "platform/picture/rgb_image.h"

namespace zeph {

// The screen as a picture: a graphics mode's (graphics non-null and showing) at its own
// resolution, else the text screen at 720x400 in the given blink phase. The window and the
// pictures of ZEPH_PICTURES both draw through this, so that they show the same.
void draw_screen_picture(const ScreenModel& screen, const PictureSource* graphics,
                         const Cp437Font& font, BlinkPhase phase, IndexedImage& scratch,
                         RgbImage& image);

}  // namespace zeph
