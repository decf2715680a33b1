#include "console/terminal/shown_screen.h"

#include <gtest/gtest.h>

#include <string>

namespace zeph {
namespace {

// A screen already on the terminal, so that a test sees only the bytes of its own change.
struct Drawn {
    ScreenModel model;
    ShownScreen shown;
    EscapeWriter writer{ColourDepth::ansi16};

    Drawn() { update(); }
    std::string update() {
        shown.update(model, model.take_scrolls(), writer);
        return writer.take();
    }
};

std::size_t count(const std::string& s, const std::string& what) {
    std::size_t n = 0;
    for (auto p = s.find(what); p != std::string::npos; p = s.find(what, p + 1)) ++n;
    return n;
}

TEST(ShownScreen, FirstUpdateDrawsEveryCell) {
    ScreenModel model;
    for (int i = 0; i < ScreenModel::kBytes; i += 2) model.putcell(i, '.', 0x07);
    ShownScreen shown;
    EscapeWriter w(ColourDepth::ansi16);
    shown.update(model, {}, w);
    EXPECT_EQ(count(w.bytes(), "."), 80u * 25u);
    EXPECT_EQ(w.bytes().rfind("\x1b[?25l\x1b[1H\x1b[0;37;40m", 0), 0u);
}

TEST(ShownScreen, NothingChangedSendsNothing) {
    Drawn d;
    EXPECT_EQ(d.update(), "");
}

TEST(ShownScreen, OneChangedCellIsAMoveAndAGlyph) {
    Drawn d;
    d.model.putcell(ScreenModel::offset(10, 5), 'X', 0x07);
    EXPECT_EQ(d.update(), "\x1b[?25l\x1b[5;10HX\x1b[1H\x1b[?25h");
}

TEST(ShownScreen, ColourChangeSendsOnlyWhatDiffers) {
    Drawn d;
    d.model.putcell(ScreenModel::offset(1, 2), 'A', 0x1E);  // yellow on blue
    d.model.putcell(ScreenModel::offset(2, 2), 'B', 0x9E);  // the same, blinking
    d.model.putcell(ScreenModel::offset(3, 2), 'C', 0x07);
    EXPECT_EQ(d.update(), "\x1b[?25l\x1b[2H\x1b[93;44mA\x1b[5mB\x1b[25;37;40mC\x1b[1H\x1b[?25h");
}

TEST(ShownScreen, NearbyChangesShareOneMove) {
    Drawn d;
    d.model.putcell(ScreenModel::offset(10, 3), 'a', 0x07);
    d.model.putcell(ScreenModel::offset(13, 3), 'b', 0x07);
    std::string out = d.update();
    EXPECT_EQ(out, "\x1b[?25l\x1b[3;10Ha  b\x1b[1H\x1b[?25h");
}

TEST(ShownScreen, CursorShapeAndPosition) {
    Drawn d;
    d.model.gotoxy(5, 7);
    d.model.set_cursor_shape(1);
    EXPECT_EQ(d.update(), "\x1b[7;5H\x1b[1 q");
    d.model.set_cursor_shape(0);
    EXPECT_EQ(d.update(), "\x1b[?25l");
}

TEST(ShownScreen, WholeWidthScrollIsTheTerminalsOwnPlusOneLine) {
    Drawn d;
    for (int r = 3; r <= 22; ++r) {
        d.model.gotoxy(1, r);
        for (char c : "line " + std::to_string(r)) d.model.put(static_cast<std::uint8_t>(c));
    }
    d.update();
    d.model.window(1, 3, 80, 22);
    d.model.delline();  // at the window's top: the rows below move up
    d.model.gotoxy(1, 20);
    for (char c : std::string("new line")) d.model.put(static_cast<std::uint8_t>(c));
    d.model.window(1, 1, 80, 25);
    std::string out = d.update();
    EXPECT_NE(out.find("\x1b[3;22r\x1b[22H\n"), std::string::npos) << out;
    EXPECT_NE(out.find("new line"), std::string::npos);
    // The freed row and the cursor: about one line, not twenty.
    EXPECT_LT(out.size(), 130u) << out;

    // The region stays set: the next scroll of the same rows needs no new region; one back
    // is a reverse index on the region's first row.
    d.model.window(1, 3, 80, 22);
    d.model.delline();
    d.model.window(1, 1, 80, 25);
    out = d.update();
    EXPECT_NE(out.find("\x1b[22H\n"), std::string::npos) << out;
    EXPECT_EQ(out.find("r\x1b"), std::string::npos) << out;
    d.model.window(1, 3, 80, 22);
    d.model.insline();
    d.model.window(1, 1, 80, 25);
    EXPECT_NE(d.update().find("\x1b[3H\x1bM"), std::string::npos);
}

TEST(ShownScreen, ChangesInTheCurrentColoursGoFirst) {
    Drawn d;
    d.model.textattr(0x05);
    d.model.gotoxy(1, 24);
    d.model.put('5');
    d.update();  // the terminal is left in 05
    d.model.textattr(0x07);
    d.model.gotoxy(1, 2);
    d.model.put('t');
    d.model.textattr(0x05);
    d.model.gotoxy(1, 24);
    d.model.put('6');
    std::string out = d.update();
    EXPECT_LT(out.find('6'), out.find('t')) << out;
    EXPECT_EQ(out.find("\x1b[", out.find('6')), out.find("\x1b[2H")) << out;
}

TEST(ShownScreen, SeveralScrollsOfOneBlockGoTogether) {
    Drawn d;
    d.model.window(1, 1, 80, 25);
    d.model.gotoxy(1, 5);
    d.model.insline();
    d.model.insline();
    d.model.insline();
    EXPECT_NE(d.update().find("\x1b[5;25r\x1b[5H\x1b[3L"), std::string::npos);
}

TEST(ShownScreen, NarrowWindowScrollRedrawsItsCells) {
    Drawn d;
    d.model.putcell(ScreenModel::offset(12, 6), 'q', 0x07);
    d.update();
    d.model.window(10, 5, 20, 10);
    d.model.delline();
    std::string out = d.update();
    EXPECT_EQ(out.find("r\x1b["), std::string::npos);  // no scroll region
    EXPECT_NE(out.find("\x1b[5;12Hq"), std::string::npos) << out;
}

TEST(ShownScreen, InvalidateRedrawsAll) {
    Drawn d;
    d.shown.invalidate();
    EXPECT_GT(d.update().size(), 2000u);
}

}  // namespace
}  // namespace zeph
