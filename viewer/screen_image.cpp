/*
 * Unpacks a run-length coded image into the screen buffer in one pass, keeping a current
 * attribute, a write position and the start of the current row as it goes.
 */
#include "viewer/screen_image.h"

#include "console/conio.h"

namespace viewer {

namespace {

enum : unsigned char { NEW_ROW = 24, BLANK_RUN = 25, CHAR_RUN = 26, BLINK = 27 };

}  // namespace

void draw_screen_image(const unsigned char* image, int destination, std::uint16_t length) {
    text_info info;
    gettextinfo(&info);
    const int screen_bytes = info.screenheight * 160;
    unsigned char attribute = 0;
    int position = destination;
    int row_start = destination;
    std::uint16_t left = length;
    std::uint16_t i = 0;
    // A cell off the screen is skipped but still counted, so the rest of the image keeps its
    // place.
    auto put = [&](unsigned char ch) {
        if (position >= 0 && position + 1 < screen_bytes)
            putcell(static_cast<unsigned>(position), ch, attribute);
        position += 2;
    };
    while (left > 0) {
        unsigned char b = image[i++];
        --left;
        if (b <= 15) {
            attribute = static_cast<unsigned char>((attribute & 0xF0) | b);
        } else if (b <= 23) {
            // The mask keeps blink and foreground: code 20 turns attribute 0x85 into 0xC5.
            attribute = static_cast<unsigned char>((attribute & 0x8F) | ((b - 16) << 4));
        } else if (b == NEW_ROW) {
            row_start += 160;
            position = row_start;
        } else if (b == BLANK_RUN) {
            // A run whose operands would lie past length ends the drawing before they are read.
            if (left < 1) return;
            unsigned n = image[i++];
            --left;
            for (unsigned k = 0; k <= n; ++k) put(' ');
        } else if (b == CHAR_RUN) {
            if (left < 2) return;
            unsigned n = image[i++];
            unsigned char x = image[i++];
            left -= 2;
            for (unsigned k = 0; k <= n; ++k) put(x);
        } else if (b == BLINK) {
            attribute ^= 0x80;
        } else if (b >= 32) {
            put(b);
        }
    }
}

}  // namespace viewer
