#include "console/window/private/scaled_picture.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <utility>

#include "console/window/private/picture_fit.h"

namespace zeph {
namespace {

TEST(FitPicture, FourThirdsAtAWholeMultipleOfTheLinesWhereOneFits) {
    struct Case {
        int w, h;
        PictureRect expected;
    };
    const Case cases[] = {
        {1600, 1200, {0, 0, 1600, 1200}},     // three times the 400 lines
        {1800, 1200, {100, 0, 1600, 1200}},   // wider: bars left and right
        {1600, 1300, {0, 50, 1600, 1200}},    // taller: bars above and below
        {1500, 1200, {216, 200, 1067, 800}},  // three times is too wide: twice
        {1067, 800, {0, 0, 1067, 800}},      {640, 480, {53, 40, 533, 400}},  // once
        {400, 300, {0, 0, 400, 300}},  // not even once: the largest 4:3
        {300, 400, {0, 87, 300, 225}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fit_picture(c.w, c.h, 400), c.expected) << c.w << "x" << c.h;
}

using Surface = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;

Surface make_surface(int w, int h) {
    return Surface(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_XRGB8888),
                   &SDL_FreeSurface);
}

Uint32 pixel(const Surface& s, int x, int y) {
    return static_cast<const Uint32*>(s->pixels)[y * s->pitch / 4 + x];
}

RgbImage picture(int w, int h) {
    RgbImage p(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) p.at(x, y)[0] = static_cast<std::uint8_t>(10 * x + y);
    return p;
}

TEST(ScaledPicture, EachPixelFillsItsShareOfThePlaceAndTheRestIsBlack) {
    Surface s = make_surface(20, 12);
    ScaledPicture scaled;
    RgbImage p = picture(4, 2);
    const PictureRect place{2, 0, 16, 12};  // each pixel 4 wide, 6 high
    auto rects = scaled.draw(p, 2, 2, s.get(), place, true);
    ASSERT_EQ(rects.size(), 1u);  // fresh: the whole surface
    for (int y = 0; y < 12; ++y) {
        for (int x = 0; x < 20; ++x) {
            const bool inside = x >= 2 && x < 18;
            const Uint32 want =
                inside ? SDL_MapRGB(s->format, static_cast<Uint8>(10 * ((x - 2) / 4) + y / 6), 0, 0)
                       : SDL_MapRGB(s->format, 0, 0, 0);
            EXPECT_EQ(pixel(s, x, y), want) << x << "," << y;
        }
    }
}

TEST(ScaledPicture, OnlyTheTilesThatChangedAreDrawnAgain) {
    Surface s = make_surface(16, 12);
    ScaledPicture scaled;
    RgbImage p = picture(4, 2);
    const PictureRect place{0, 0, 16, 12};
    scaled.draw(p, 2, 2, s.get(), place, true);
    RgbImage same = picture(4, 2);
    EXPECT_TRUE(scaled.draw(same, 2, 2, s.get(), place, false).empty());
    RgbImage changed = picture(4, 2);
    changed.at(3, 1)[2] = 200;  // in the right-hand tile of the two
    auto rects = scaled.draw(changed, 2, 2, s.get(), place, false);
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_EQ(rects[0].x, 8);
    EXPECT_EQ(rects[0].y, 0);
    EXPECT_EQ(rects[0].w, 8);
    EXPECT_EQ(rects[0].h, 12);
    EXPECT_EQ(pixel(s, 15, 11), SDL_MapRGB(s->format, 31, 0, 200));
    EXPECT_EQ(pixel(s, 0, 0), SDL_MapRGB(s->format, 0, 0, 0));
}

TEST(ScaledPicture, NeighbouringChangedTilesOfARowAreOneRectangle) {
    Surface s = make_surface(16, 12);
    ScaledPicture scaled;
    RgbImage p = picture(4, 2);
    const PictureRect place{0, 0, 16, 12};
    scaled.draw(p, 1, 1, s.get(), place, true);
    RgbImage changed = picture(4, 2);
    for (auto [x, y] : {std::pair{1, 0}, {2, 0}, {0, 1}}) changed.at(x, y)[1] = 99;
    auto rects = scaled.draw(changed, 1, 1, s.get(), place, false);
    ASSERT_EQ(rects.size(), 2u);
    EXPECT_EQ((std::array{rects[0].x, rects[0].y, rects[0].w, rects[0].h}),
              (std::array{4, 0, 8, 6}));
    EXPECT_EQ((std::array{rects[1].x, rects[1].y, rects[1].w, rects[1].h}),
              (std::array{0, 6, 4, 6}));
    EXPECT_EQ(pixel(s, 11, 5), SDL_MapRGB(s->format, 20, 99, 0));
}

}  // namespace
}  // namespace zeph
