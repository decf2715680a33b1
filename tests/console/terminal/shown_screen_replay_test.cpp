// The bytes of a run of updates replayed into a small model of an ANSI terminal, which must then
// show the PC screen cell for cell: what the writer's remembered cursor, colours, scroll region
// and saved cursor stand for is checked against what a terminal does with them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

#include "console/cp437.h"
#include "console/terminal/private/shown_screen.h"

namespace zeph {
namespace {

constexpr int kCols = ScreenModel::kColumns, kRows = ScreenModel::kRows;

// The style an SGR parameter sets (1-8) or, 20 more, resets; 0 for another.
int style_of(int n) {
    switch (n) {
        case 1:
        case 2:  // 22 resets bold
            return 1;
        case 4:
            return 2;
        case 5:
            return 4;
        case 7:
            return 8;
        case 8:
            return 16;
        default:
            return 0;
    }
}

// Enough of xterm for what the writer sends: UTF-8 glyphs, CR LF BS, cursor moves, SGR kept as
// its parameter text, erase in line (in the current background with bce), the scroll region
// with IND, RI, IL and DL, REP, DECSC / DECRC and pending wrap. REP repeats an ASCII character
// only, as tmux does: after any other it does nothing.
class TerminalModel {
  public:
    // rows: the terminal's height; the PC screen is at its top-left.
    explicit TerminalModel(bool bce, int rows = kRows) : bce_(bce), rows_(rows), bottom_(rows) {
        clear();
    }

    // SGR's styles, the monochrome display's whole means.
    enum Style { kBold = 1, kUnderline = 2, kBlink = 4, kReverse = 8, kHidden = 16 };
    struct Cell {
        std::string glyph = " ", fg, bg;
        int style = 0;
    };
    const Cell& at(int col, int row) const { return cells_[(row - 1) * kCols + col - 1]; }

    // How often it moved the rows of its scroll region, up (a line fed in at the bottom) and
    // down.
    int scrolls_up() const { return scrolls_[0]; }
    int scrolls_down() const { return scrolls_[1]; }

    // After a resize a terminal may have moved or dropped its saved cursor: one restored
    // before the next save fails the test.
    void lose_saved() { has_saved_ = false; }

    // Cursor, colours, region and wrap mode carry over from one call to the next, but a
    // half-received sequence does not: each string must end on a sequence boundary.
    void feed(const std::string& bytes) {
        for (std::size_t i = 0; i < bytes.size();) i = step(bytes, i);
    }

  private:
    struct State {
        int col = 1, row = 1;
        bool pending = false;
        std::string fg, bg;
        int style = 0;
    };
    Cell& cell(int col, int row) { return cells_[(row - 1) * kCols + col - 1]; }
    Cell blank_cell() const { return Cell{" ", "", bce_ ? s_.bg : "", 0}; }
    void clear() { cells_.assign(kCols * rows_, blank_cell()); }
    void scroll_rows(int top, int bottom, bool down) {
        ++scrolls_[down];
        if (down) {
            for (int r = bottom; r > top; --r)
                for (int c = 1; c <= kCols; ++c) cell(c, r) = cell(c, r - 1);
            for (int c = 1; c <= kCols; ++c) cell(c, top) = blank_cell();
        } else {
            for (int r = top; r < bottom; ++r)
                for (int c = 1; c <= kCols; ++c) cell(c, r) = cell(c, r + 1);
            for (int c = 1; c <= kCols; ++c) cell(c, bottom) = blank_cell();
        }
    }
    void line_feed() {
        s_.pending = false;
        if (s_.row == bottom_) {
            scroll_rows(top_, bottom_, false);
        } else if (s_.row < rows_) {
            ++s_.row;
        }
    }
    void print(const std::string& glyph) {
        if (s_.pending && wrap_) {
            s_.col = 1;
            line_feed();
        }
        s_.pending = false;
        cell(s_.col, s_.row) = Cell{glyph, s_.fg, s_.bg, s_.style};
        last_ = glyph.size() == 1 ? glyph : "";
        if (s_.col == kCols) {
            s_.pending = wrap_;
        } else {
            ++s_.col;
        }
    }
    void sgr(const std::vector<std::string>& p) {
        for (std::size_t i = 0; i < p.size(); ++i) {
            const int n = p[i].empty() ? 0 : std::stoi(p[i]);
            if (n == 0) {
                s_.fg.clear(), s_.bg.clear(), s_.style = 0;
            } else if (const int style = style_of(n % 20); style != 0 && n < 30) {
                s_.style = n < 20 ? s_.style | style : s_.style & ~style;
            } else if ((n == 38 || n == 48) && i + 2 < p.size() && p[i + 1] == "5") {
                (n == 38 ? s_.fg : s_.bg) = p[i] + ";5;" + p[i + 2];
                i += 2;
            } else if ((n == 38 || n == 48) && i + 4 < p.size() && p[i + 1] == "2") {
                (n == 38 ? s_.fg : s_.bg) =
                    p[i] + ";2;" + p[i + 2] + ';' + p[i + 3] + ';' + p[i + 4];
                i += 4;
            } else if ((n >= 30 && n <= 37) || (n >= 90 && n <= 97)) {
                s_.fg = p[i];
            } else if ((n >= 40 && n <= 47) || (n >= 100 && n <= 107)) {
                s_.bg = p[i];
            } else {
                ADD_FAILURE() << "SGR " << n << " not modelled";
            }
        }
    }
    std::size_t csi(const std::string& b, std::size_t i) {
        bool question = false;
        if (b[i] == '?') question = true, ++i;
        std::vector<std::string> p(1);
        while (i < b.size() && (std::isdigit(static_cast<unsigned char>(b[i])) || b[i] == ';')) {
            if (b[i] == ';') {
                p.emplace_back();
            } else {
                p.back() += b[i];
            }
            ++i;
        }
        if (b[i] == ' ') return i + 2;  // cursor shape
        const char final = b[i];
        auto num = [&](std::size_t k, int fallback) {
            return k < p.size() && !p[k].empty() ? std::stoi(p[k]) : fallback;
        };
        if (question) {
            if (num(0, 0) == 7) wrap_ = final == 'h';
            return i + 1;
        }
        if (final != 'm') s_.pending = false;
        switch (final) {
            case 'H':
                s_.row = num(0, 1), s_.col = num(1, 1);
                break;
            case 'C':
                s_.col = std::min(kCols, s_.col + num(0, 1));
                break;
            case 'D':
                s_.col = std::max(1, s_.col - num(0, 1));
                break;
            case 'K':
                for (int c = s_.col; c <= kCols; ++c) cell(c, s_.row) = blank_cell();
                break;
            case 'J':
                clear();
                break;
            case 'r':
                top_ = num(0, 1), bottom_ = num(1, rows_);
                s_.row = s_.col = 1;
                break;
            case 'L':
            case 'M':
                for (int k = 0; k < num(0, 1); ++k) scroll_rows(s_.row, bottom_, final == 'L');
                s_.col = 1;
                break;
            case 'b':
                for (int k = 0; !last_.empty() && k < num(0, 1); ++k) print(last_);
                break;
            case 'm':
                sgr(p);
                break;
            case 't':  // window title stack
            case 'h':  // modes (tmux's cnorm sets 34)
            case 'l':
                break;
            default:
                ADD_FAILURE() << "CSI " << final << " not modelled";
        }
        return i + 1;
    }
    std::size_t step(const std::string& b, std::size_t i) {
        const unsigned char c = static_cast<unsigned char>(b[i]);
        if (c == '\x1b') {
            switch (b[i + 1]) {
                case '[':
                    return csi(b, i + 2);
                case '7':
                    saved_ = s_, has_saved_ = true;
                    return i + 2;
                case '8':
                    EXPECT_TRUE(has_saved_) << "restore before any save";
                    s_ = saved_;
                    return i + 2;
                case 'M':
                    s_.pending = false;
                    if (s_.row == top_) {
                        scroll_rows(top_, bottom_, true);
                    } else if (s_.row > 1) {
                        --s_.row;
                    }
                    return i + 2;
                default:
                    ADD_FAILURE() << "ESC " << b[i + 1] << " not modelled";
                    return i + 2;
            }
        }
        if (c == '\r') {
            s_.col = 1, s_.pending = false;
        } else if (c == '\n') {
            line_feed();
        } else if (c == '\b') {
            if (s_.col > 1) --s_.col;
            s_.pending = false;
        } else if (c >= 0x20) {
            std::size_t n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
            print(b.substr(i, n));
            return i + n;
        }
        return i + 1;
    }

    bool bce_;
    int rows_;
    bool wrap_ = true;
    std::vector<Cell> cells_;
    State s_, saved_;
    bool has_saved_ = false;
    int top_ = 1, bottom_;
    int scrolls_[2] = {0, 0};
    std::string last_ = " ";
};

// The codes that are compared as an empty cell: space, 0 and 255.
bool blank(std::uint8_t ch) {
    return ch == ' ' || ch == 0 || ch == 255;
}

// The styles of an SGR sequence's parameters ("0;1;4").
int styles(const std::string& params) {
    int out = 0;
    for (std::size_t i = 0; i < params.size();) {
        const std::size_t end = std::min(params.find(';', i), params.size());
        out |= style_of(std::stoi(params.substr(i, end - i)));
        i = end + 1;
    }
    return out;
}

// Where the terminal differs from the PC screen: the first cell, or empty when none does.
std::string difference(const TerminalModel& t, const ScreenModel& s, ColourDepth depth) {
    const bool mono = depth == ColourDepth::monochrome;
    std::string fgs[16], bgs[8];
    for (int c = 0; c < 16; ++c) {
        append_colour(fgs[c], c, false, depth);
        if (c < 8) append_colour(bgs[c], c, true, depth);
    }
    for (int row = 1; row <= kRows; ++row) {
        for (int col = 1; col <= kCols; ++col) {
            if (col == kCols && row == kRows) continue;  // may be left alone
            const std::uint8_t ch = s.char_at(col, row), attr = s.attr_at(col, row);
            std::string glyph;
            append_cp437(glyph, ch);
            const std::string &fg = fgs[attr & 0x0F], &bg = bgs[(attr >> 4) & 7];
            const int style =
                mono ? styles(monochrome_sgr(attr)) : (attr & 0x80 ? TerminalModel::kBlink : 0);
            const auto& c = t.at(col, row);
            // A blank shows its background, in monochrome reverse video or none.
            const bool same =
                c.bg == bg &&
                (blank(ch) ? c.glyph == " " && (!mono || (c.style & TerminalModel::kReverse) ==
                                                             (style & TerminalModel::kReverse))
                           : c.glyph == glyph && c.fg == fg && c.style == style);
            if (!same)
                return "row " + std::to_string(row) + " col " + std::to_string(col) + ": '" +
                       c.glyph + "' fg " + c.fg + " bg " + c.bg + " style " +
                       std::to_string(c.style) + ", want '" + glyph + "' fg " + fg + " bg " + bg +
                       " style " + std::to_string(style);
        }
    }
    return {};
}

void text(ScreenModel& s, int col, int row, std::uint8_t attr, const std::string& what) {
    for (std::size_t i = 0; i < what.size(); ++i)
        s.putcell(ScreenModel::offset(col + static_cast<int>(i), row),
                  static_cast<std::uint8_t>(what[i]), attr);
}

// Where a viewer keeps its parts: the page's rows, the status figures' row, the key bar's.
struct Layout {
    int page_top, page_bottom, status, keys;
};
constexpr Layout kStandard{2, 21, 24, 25};
// The page down to the screen's last row, whose bottom-right cell a scroll moves too.
constexpr Layout kPageAtTheBottom{4, 25, 2, 3};

// A viewer's screen: a title, the page, a status bar with a thumb and figures, a key bar; the
// line at the top of the page is `top`. Some lines hold a highlighted word, some are in other
// colours from end to end, so that the rows scrolled in need their own colours.
struct Viewer {
    Layout at = kStandard;
    ScreenModel screen;
    int top = 1;
    std::uint8_t page_attr = 0x07;

    int height() const { return at.page_bottom - at.page_top + 1; }
    static std::string line(int n) {
        std::string s = std::to_string(n);
        s = std::string(4 - s.size(), ' ') + s + "  ";
        for (int k = 0; k < n % 7; ++k) s += "words ";
        if (n % 5 == 0) s += "          indented";
        return s;
    }
    void page_line(int row) {
        const int n = top + row - at.page_top;
        const std::uint8_t attr = n % 13 == 6 ? 0xCE : page_attr;  // blinking yellow on red
        for (int c = 1; c <= kCols; ++c) screen.putcell(ScreenModel::offset(c, row), ' ', attr);
        text(screen, 1, row, attr, line(n));
        if (n % 11 == 4) text(screen, 7, row, 0x0E, "words");
    }
    void status() {
        for (int c = 1; c <= kCols; ++c)
            screen.putcell(ScreenModel::offset(c, at.status), 0xB0, 0x01);
        screen.putcell(ScreenModel::offset(2 + top % 40, at.status), 0xDB, 0x01);
        text(screen, 44, at.status, 0x05, std::to_string(top * 100 / 700) + "% ");
        text(screen, 60, at.status, 0x05, "Line " + std::to_string(top) + "   ");
    }
    void draw_page() {
        for (int r = at.page_top; r <= at.page_bottom; ++r) page_line(r);
    }
    void draw_all() {
        for (int r = 1; r <= kRows; ++r)
            for (int c = 1; c <= kCols; ++c) screen.putcell(ScreenModel::offset(c, r), ' ', 0x07);
        for (int c = 1; c <= kCols; ++c) screen.putcell(ScreenModel::offset(c, 1), ' ', 0x70);
        text(screen, 3, 1, 0x70, "LICENCE.TXT");
        draw_page();
        for (int c = 1; c <= kCols; ++c) {
            if (at.page_bottom + 1 < at.status)
                screen.putcell(ScreenModel::offset(c, at.page_bottom + 1), 0xC4, 0x08);
            screen.putcell(ScreenModel::offset(c, at.keys), ' ', 0x30);
        }
        text(screen, 1, at.keys, 0x30, "F1 Print  F2 Search  F4 Colours  Esc Exit");
        status();
    }
    // A line on: the page's rows move inside the page's window, the new line is drawn.
    void move(bool down) {
        top += down ? 1 : -1;
        screen.window(1, at.page_top, 80, at.page_bottom);
        screen.gotoxy(1, 1);
        down ? screen.delline() : screen.insline();
        screen.window(1, 1, 80, 25);
        page_line(down ? at.page_bottom : at.page_top);
        status();
    }
    // The page drawn again at another line, as a page or a jump draws it: nothing says how
    // the rows moved.
    void jump(int lines) {
        top += lines;
        draw_page();
        status();
    }
};

// What the viewer does between two updates.
enum class Step {
    down,
    up,
    page_down,
    page_up,
    on_7,     // a page that keeps 13 of its lines at other rows
    back_7,   // the same the other way
    on_15,    // keeps 5
    back_19,  // keeps 1
    highlight,
    colours,
    redraw
};

// A walk through everything a user does, the redraws taking the terminal's state away.
const std::vector<Step>& walk() {
    static const std::vector<Step> steps = [] {
        std::vector<Step> s(30, Step::down);
        for (Step k :
             {Step::up,      Step::up,      Step::down,      Step::highlight, Step::down,
              Step::down,    Step::redraw,  Step::down,      Step::down,      Step::page_down,
              Step::down,    Step::colours, Step::down,      Step::up,        Step::redraw,
              Step::up,      Step::down,    Step::page_down, Step::page_down, Step::page_up,
              Step::on_7,    Step::on_7,    Step::back_7,    Step::down,      Step::on_15,
              Step::back_19, Step::page_up, Step::highlight, Step::page_down, Step::redraw,
              Step::page_up, Step::back_7,  Step::up,        Step::page_down, Step::colours,
              Step::page_up, Step::on_15,   Step::page_down})
            s.push_back(k);
        return s;
    }();
    return steps;
}

struct ReplayCase {
    const char* name;
    const char* term;  // terminfo entry
    bool drop_saving;  // the same entry without sc / rc
    ColourDepth depth;
    bool drop_region = false;  // the same entry without csr: no scrolling at all
    Layout layout = kStandard;
    int terminal_rows = kRows;  // a taller terminal has rows below the PC screen
};

class ShownScreenReplay : public ::testing::TestWithParam<ReplayCase> {};

TEST_P(ShownScreenReplay, TerminalShowsThePcScreenAfterEveryUpdate) {
    const ReplayCase& p = GetParam();
    TerminalCaps caps = terminal_caps(p.term);
    if (p.drop_saving) caps.save_cursor = caps.restore_cursor = "";
    if (p.drop_region) caps.scroll_region = "";
    TerminalModel term(caps.erase_in_colour, p.terminal_rows);
    EscapeWriter w(p.depth, caps);
    ShownScreen shown;
    Viewer v;
    v.at = p.layout;
    v.draw_all();
    w.raw(caps.autowrap_off);
    w.clear_screen();
    shown.update(v.screen, v.screen.take_scrolls(), w);
    term.feed(w.take());
    ASSERT_EQ(difference(term, v.screen, p.depth), "") << "first screen";

    std::string all;
    int jumps_up = 0, jumps_down = 0;  // scrolls while the page was drawn anew
    const std::vector<Step>& steps = walk();
    for (std::size_t i = 0; i < steps.size(); ++i) {
        switch (steps[i]) {
            case Step::down:
            case Step::up:
                v.move(steps[i] == Step::down);
                break;
            case Step::page_down:
                v.jump(v.height());
                break;
            case Step::page_up:
                v.jump(-v.height());
                break;
            case Step::on_7:
                v.jump(7);
                break;
            case Step::back_7:
                v.jump(-7);
                break;
            case Step::on_15:
                v.jump(15);
                break;
            case Step::back_19:
                v.jump(-19);
                break;
            case Step::highlight:  // a found word, yellow on the page
                text(v.screen, 7, v.at.page_top + 7, 0x0E, "words");
                text(v.screen, 60, v.at.keys, 0x4F, " Found ");
                break;
            case Step::colours:  // the page in other colours, the status bar as it was
                v.page_attr = v.page_attr == 0x07 ? 0x1F : 0x07;
                for (int r = v.at.page_top; r <= v.at.page_bottom; ++r)
                    for (int c = 1; c <= kCols; ++c)
                        v.screen.putcell(ScreenModel::offset(c, r), v.screen.char_at(c, r),
                                         v.page_attr);
                break;
            case Step::redraw:  // a resize or a resume: the terminal's state is not known
                w.forget();
                term.lose_saved();
                w.clear_screen();
                shown.invalidate();
                break;
        }
        shown.update(v.screen, v.screen.take_scrolls(), w);
        const std::string bytes = w.take();
        all += bytes;
        const int up = term.scrolls_up(), down = term.scrolls_down();
        term.feed(bytes);
        if (steps[i] != Step::down && steps[i] != Step::up) {
            jumps_up += term.scrolls_up() - up;
            jumps_down += term.scrolls_down() - down;
        }
        ASSERT_EQ(difference(term, v.screen, p.depth), "") << "step " << i << ": " << bytes;
    }
    // The saved cursor was used where the terminal has it (it is saved after a scroll), never
    // where it does not.
    EXPECT_EQ(all.find("\x1b"
                       "8") != std::string::npos,
              !caps.restore_cursor.empty() && !caps.scroll_region.empty())
        << all;
    // The pages drawn anew were scrolled where the terminal can, both ways (a page that keeps
    // rows above or below), and nothing was scrolled where it cannot.
    if (caps.scroll_region.empty()) {
        EXPECT_EQ(term.scrolls_up() + term.scrolls_down(), 0);
    } else {
        EXPECT_GT(jumps_up, 0);
        EXPECT_GT(jumps_down, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Terminals, ShownScreenReplay,
    ::testing::Values(
        ReplayCase{"xterm256", "xterm-256color", false, ColourDepth::palette256},
        ReplayCase{"xterm256_without_saving", "xterm-256color", true, ColourDepth::palette256},
        ReplayCase{"xterm_truecolour", "xterm-256color", false, ColourDepth::truecolour},
        ReplayCase{"tmux256", "tmux-256color", false, ColourDepth::palette256},
        ReplayCase{"linux16", "linux", false, ColourDepth::ansi16},
        ReplayCase{"no_entry", "zeph-no-such-terminal", false, ColourDepth::ansi16},
        ReplayCase{"xterm256_without_scroll_region", "xterm-256color", false,
                   ColourDepth::palette256, true},
        ReplayCase{"xterm256_page_at_the_bottom", "xterm-256color", false, ColourDepth::palette256,
                   false, kPageAtTheBottom},
        ReplayCase{"linux16_page_at_the_bottom", "linux", false, ColourDepth::ansi16, false,
                   kPageAtTheBottom},
        ReplayCase{"xterm256_tall", "xterm-256color", false, ColourDepth::palette256, false,
                   kStandard, 40},
        ReplayCase{"xterm256_tall_page_at_the_bottom", "xterm-256color", false,
                   ColourDepth::palette256, false, kPageAtTheBottom, 40},
        ReplayCase{"monochrome", "xterm-256color", false, ColourDepth::monochrome}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zeph
