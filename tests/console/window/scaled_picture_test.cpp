#include "console/window/private/scaled_picture.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <random>
#include <utility>
#include <vector>

#include "console/window/private/picture_fit.h"

namespace zeph {
namespace {

constexpr PictureShape kText{400, 4, 3};

TEST(FitPicture, SharpAndSmoothTakeTheLargestFourThirdsThatFits) {
    struct Case {
        int w, h;
        PictureRect expected;
    };
    const Case cases[] = {
        {1920, 1080, {240, 0, 1440, 1080}},  // a full screen: its whole height
        {1366, 768, {171, 0, 1024, 768}},   {1600, 1200, {0, 0, 1600, 1200}},
        {1000, 1000, {0, 125, 1000, 750}},  // taller: bars above and below
        {801, 533, {45, 0, 711, 533}},      {300, 400, {0, 87, 300, 225}},
    };
    for (Scaling scaling : {Scaling::sharp, Scaling::smooth})
        for (const auto& c : cases)
            EXPECT_EQ(fit_picture(c.w, c.h, kText, scaling), c.expected) << c.w << "x" << c.h;
}

TEST(FitPicture, PixelsTakeAWholeMultipleOfTheLinesWhereOneFits) {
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
        EXPECT_EQ(fit_picture(c.w, c.h, kText, Scaling::pixels), c.expected) << c.w << "x" << c.h;
}

// A text picture of more rows keeps the cells' shape: 50 rows are half as wide for their height.
TEST(FitPicture, TheShapeDecidesTheWidth) {
    EXPECT_EQ(fit_picture(1920, 1080, {800, 1600, 2400}, Scaling::sharp),
              (PictureRect{600, 0, 720, 1080}));
}

TEST(OpeningSize, AWholeMultipleOfTheLinesAtLeastThePcsWidthElseTheLargestThatFits) {
    struct Case {
        int w, h;
        Scaling scaling;
        int expected_w, expected_h;
    };
    const Case cases[] = {
        {1920, 1080, Scaling::sharp, 1067, 800},    // twice the lines; full screen fills it
        {2560, 1440, Scaling::smooth, 1600, 1200},  // three times
        {1366, 768, Scaling::sharp, 1024, 768},     // once would be 533 wide: the largest
        {1280, 770, Scaling::sharp, 1027, 770},
        {800, 500, Scaling::sharp, 667, 500},    // a desktop smaller than the PC's picture
        {1366, 768, Scaling::pixels, 533, 400},  // the old look
    };
    for (const auto& c : cases) {
        const PictureRect r = opening_size(c.w, c.h, kText, c.scaling);
        EXPECT_EQ((std::pair{r.w, r.h}), (std::pair{c.expected_w, c.expected_h}))
            << c.w << "x" << c.h;
    }
}

TEST(OpeningSize, ATallerScreenOpensWithinTheDesktop) {
    // 50 rows: 800 scan lines, the cells of 80x25 at 4:3; 720 wide would be 1080 high.
    const PictureRect r = opening_size(1366, 768, {800, 1600, 2400}, Scaling::sharp);
    EXPECT_EQ((std::pair{r.w, r.h}), (std::pair{512, 768}));
}

// How often each picture pixel is shown alone, by its index.
std::vector<int> pure_counts(const AxisMap& a) {
    std::vector<int> counts(a.source, 0);
    for (std::size_t i = 0; i < a.from.size(); ++i)
        if (a.weight[i] == 0) ++counts[a.from[i]];
    return counts;
}

TEST(MapAxis, AWholeMultipleIsNearestPixelsExceptWhenSmooth) {
    for (Scaling scaling : {Scaling::sharp, Scaling::pixels}) {
        const AxisMap a = map_axis(4, 12, scaling);
        EXPECT_EQ(a.from, (std::vector<int>{0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3}));
        EXPECT_EQ(a.weight, std::vector<std::uint8_t>(12, 0));
    }
    const AxisMap smooth = map_axis(4, 12, Scaling::smooth);
    EXPECT_NE(smooth.weight, std::vector<std::uint8_t>(12, 0));
}

// Sharp above twice the size (a text picture's lines at 2.7 times in a full screen, a graphics
// picture's at 5.4 and its columns at 4.5): a soft edge is one window pixel between two picture
// pixels, never two, and every picture pixel is shown alone about as often as the others, so
// strokes are even.
TEST(MapAxis, SharpHasOneSoftPixelAtAnEdgeAndEvenPixels) {
    for (auto [n, m] : {std::pair{400, 1080}, {200, 1080}, {320, 1440}, {720, 1601}}) {
        const AxisMap a = map_axis(n, m, Scaling::sharp);
        for (int i = 0; i < m; ++i) {
            if (a.weight[i] == 0) continue;
            EXPECT_EQ(a.to[i], a.from[i] + 1) << n << "->" << m << " at " << i;
            if (i > 0) {
                EXPECT_EQ(a.weight[i - 1], 0) << n << "->" << m << " at " << i;
            }
        }
        const auto counts = pure_counts(a);
        const auto [least, most] = std::minmax_element(counts.begin() + 1, counts.end() - 1);
        EXPECT_LE(*most - *least, 1) << n << "->" << m;
    }
}

TEST(MapAxis, PixelsAreNearestWithWidthsThatDifferByOne) {
    const AxisMap a = map_axis(720, 1067, Scaling::pixels);
    EXPECT_EQ(a.weight, std::vector<std::uint8_t>(1067, 0));
    const auto counts = pure_counts(a);
    EXPECT_EQ(*std::min_element(counts.begin(), counts.end()), 1);
    EXPECT_EQ(*std::max_element(counts.begin(), counts.end()), 2);
}

using Surface = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;

// The surface frees itself through the pointer's deleter. The format has 32 bits per pixel, which
// pixel() relies on.
Surface make_surface(int w, int h) {
    return Surface(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_XRGB8888),
                   &SDL_FreeSurface);
}

Uint32 pixel(const Surface& s, int x, int y) {
    // The pitch is in bytes and may be more than the width needs, so the row start is worked out
    // from it and divided by 4.
    return static_cast<const Uint32*>(s->pixels)[y * s->pitch / 4 + x];
}

// Red is 10 * x + y and nothing else is set, so each pixel of a 4x2 picture has its own value: 31
// at (3, 1).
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
            // Surface point (10, 7) belongs to picture pixel ((10 - 2) / 4, 7 / 6) = (2, 1), so
            // its red is 21.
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
    // Another object with equal pixels: the comparison is of contents, and nothing is drawn.
    RgbImage same = picture(4, 2);
    EXPECT_TRUE(scaled.draw(same, 2, 2, s.get(), place, false).empty());
    RgbImage changed = picture(4, 2);
    // Tiles are 2x2 picture pixels, so x = 3 lies in the second one. On the surface that tile
    // starts at 8 and is 8 wide and 12 high.
    changed.at(3, 1)[2] = 200;  // in the right-hand tile of the two
    auto rects = scaled.draw(changed, 2, 2, s.get(), place, false);
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_EQ(rects[0].x, 8);
    EXPECT_EQ(rects[0].y, 0);
    EXPECT_EQ(rects[0].w, 8);
    EXPECT_EQ(rects[0].h, 12);
    // The pixel keeps its red of 31 and gains the new blue: the tile is drawn from the new
    // picture.
    EXPECT_EQ(pixel(s, 15, 11), SDL_MapRGB(s->format, 31, 0, 200));
    EXPECT_EQ(pixel(s, 0, 0), SDL_MapRGB(s->format, 0, 0, 0));
}

TEST(ScaledPicture, NeighbouringChangedTilesOfARowAreOneRectangle) {
    Surface s = make_surface(16, 12);
    ScaledPicture scaled;
    RgbImage p = picture(4, 2);
    const PictureRect place{0, 0, 16, 12};
    // Tiles of one pixel this time, each 4 wide and 6 high on the surface.
    scaled.draw(p, 1, 1, s.get(), place, true);
    RgbImage changed = picture(4, 2);
    // (1, 0) and (2, 0) touch, so they merge into one rectangle at x = 4, 8 wide. (0, 1) is on the
    // next row and stays separate.
    for (auto [x, y] : {std::pair{1, 0}, {2, 0}, {0, 1}}) changed.at(x, y)[1] = 99;
    auto rects = scaled.draw(changed, 1, 1, s.get(), place, false);
    ASSERT_EQ(rects.size(), 2u);
    EXPECT_EQ((std::array{rects[0].x, rects[0].y, rects[0].w, rects[0].h}),
              (std::array{4, 0, 8, 6}));
    EXPECT_EQ((std::array{rects[1].x, rects[1].y, rects[1].w, rects[1].h}),
              (std::array{0, 6, 4, 6}));
    EXPECT_EQ(pixel(s, 11, 5), SDL_MapRGB(s->format, 20, 99, 0));
}

// At a scale that mixes pixels, a change redraws the soft edges beside it too: what the
// window shows after many small changes is what a fresh drawing of the last picture shows.
TEST(ScaledPicture, ChangesAtAnOddScaleLeaveWhatAFreshDrawingShows) {
    const PictureRect place{3, 2, 77, 51};
    Surface changed = make_surface(83, 55), fresh = make_surface(83, 55);
    ScaledPicture scaled, once;
    std::mt19937 random(7);
    RgbImage p = picture(27, 16), kept = p;
    scaled.draw(p, 9, 16, changed.get(), place, true);
    for (int step = 0; step < 40; ++step) {
        kept.at(random() % 27, random() % 16)[random() % 3] = static_cast<std::uint8_t>(random());
        RgbImage next = kept;
        scaled.draw(next, 9, 4, changed.get(), place, false);
    }
    once.draw(kept, 9, 4, fresh.get(), place, true);
    for (int y = 0; y < 55; ++y)
        for (int x = 0; x < 83; ++x)
            ASSERT_EQ(pixel(changed, x, y), pixel(fresh, x, y)) << x << "," << y;
}

}  // namespace
}  // namespace zeph
