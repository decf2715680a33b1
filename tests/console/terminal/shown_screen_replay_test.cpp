// The bytes of a run of updates replayed into a small model of an ANSI terminal, which must then
// show the PC screen cell for cell: what the writer's remembered cursor, colours, scroll region
// and saved cursor stand for is checked against what a terminal does with them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "console/cp437.h"
#include "console/terminal/private/shown_screen.h"

namespace zeph {
namespace {

constexpr int kCols = ScreenModel::kColumns, kRows = ScreenModel::kRows;

// Enough of xterm for what the writer sends: UTF-8 glyphs, CR LF BS, cursor moves, SGR kept as
// its parameter text, erase in line (in the current background with bce), the scroll region
// with IND, RI, IL and DL, REP, DECSC / DECRC and pending wrap.
class TerminalModel {
  public:
    explicit TerminalModel(bool bce) : bce_(bce) { clear(); }

    struct Cell {
        std::string glyph = " ", fg, bg;
        bool blink = false;
    };
    const Cell& at(int col, int row) const { return cells_[(row - 1) * kCols + col - 1]; }

    // After a resize a terminal may have moved or dropped its saved cursor: one restored
    // before the next save fails the test.
    void lose_saved() { has_saved_ = false; }

    void feed(const std::string& bytes) {
        for (std::size_t i = 0; i < bytes.size();) i = step(bytes, i);
    }

  private:
    struct State {
        int col = 1, row = 1;
        bool pending = false;
        std::string fg, bg;
        bool blink = false;
    };
    Cell& cell(int col, int row) { return cells_[(row - 1) * kCols + col - 1]; }
    Cell blank_cell() const { return Cell{" ", "", bce_ ? s_.bg : "", false}; }
    void clear() { cells_.assign(kCols * kRows, blank_cell()); }
    void scroll_rows(int top, int bottom, bool down) {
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
        } else if (s_.row < kRows) {
            ++s_.row;
        }
    }
    void print(const std::string& glyph) {
        if (s_.pending && wrap_) {
            s_.col = 1;
            line_feed();
        }
        s_.pending = false;
        cell(s_.col, s_.row) = Cell{glyph, s_.fg, s_.bg, s_.blink};
        last_ = glyph;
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
                s_.fg.clear(), s_.bg.clear(), s_.blink = false;
            } else if (n == 5 || n == 25) {
                s_.blink = n == 5;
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
                top_ = num(0, 1), bottom_ = num(1, kRows);
                s_.row = s_.col = 1;
                break;
            case 'L':
            case 'M':
                for (int k = 0; k < num(0, 1); ++k) scroll_rows(s_.row, bottom_, final == 'L');
                s_.col = 1;
                break;
            case 'b':
                for (int k = 0; k < num(0, 1); ++k) print(last_);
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
    bool wrap_ = true;
    std::vector<Cell> cells_;
    State s_, saved_;
    bool has_saved_ = false;
    int top_ = 1, bottom_ = kRows;
    std::string last_ = " ";
};

bool blank(std::uint8_t ch) {
    return ch == ' ' || ch == 0 || ch == 255;
}

// Where the terminal differs from the PC screen: the first cell, or empty when none does.
std::string difference(const TerminalModel& t, const ScreenModel& s, ColourDepth depth) {
    for (int row = 1; row <= kRows; ++row) {
        for (int col = 1; col <= kCols; ++col) {
            if (col == kCols && row == kRows) continue;  // may be left alone
            const std::uint8_t ch = s.char_at(col, row), attr = s.attr_at(col, row);
            std::string glyph, fg, bg;
            append_cp437(glyph, ch);
            append_colour(fg, attr & 0x0F, false, depth);
            append_colour(bg, (attr >> 4) & 7, true, depth);
            const auto& c = t.at(col, row);
            const bool same = c.bg == bg && (blank(ch) ? c.glyph == " "
                                                       : c.glyph == glyph && c.fg == fg &&
                                                             c.blink == ((attr & 0x80) != 0));
            if (!same)
                return "row " + std::to_string(row) + " col " + std::to_string(col) + ": '" +
                       c.glyph + "' fg " + c.fg + " bg " + c.bg + ", want '" + glyph + "' fg " +
                       fg + " bg " + bg;
        }
    }
    return {};
}

void text(ScreenModel& s, int col, int row, std::uint8_t attr, const std::string& what) {
    for (std::size_t i = 0; i < what.size(); ++i)
        s.putcell(ScreenModel::offset(col + static_cast<int>(i), row),
                  static_cast<std::uint8_t>(what[i]), attr);
}

// A viewer's screen: a title, the page in rows 2-21, a status bar with a thumb and figures, a
// key bar; the line at the top of the page is `top`.
struct Viewer {
    ScreenModel screen;
    int top = 1;

    static std::string line(int n) {
        std::string s = std::to_string(n);
        s = std::string(4 - s.size(), ' ') + s + "  ";
        for (int k = 0; k < n % 7; ++k) s += "words ";
        if (n % 5 == 0) s += "          indented";
        return s;
    }
    void page_line(int row) {
        for (int c = 1; c <= kCols; ++c) screen.putcell(ScreenModel::offset(c, row), ' ', 0x07);
        text(screen, 1, row, 0x07, line(top + row - 2));
    }
    void status() {
        for (int c = 1; c <= kCols; ++c) screen.putcell(ScreenModel::offset(c, 24), 0xB0, 0x01);
        screen.putcell(ScreenModel::offset(2 + top % 40, 24), 0xDB, 0x01);
        text(screen, 44, 24, 0x05, std::to_string(top * 100 / 700) + "% ");
        text(screen, 60, 24, 0x05, "Line " + std::to_string(top) + "   ");
    }
    void draw_all() {
        for (int c = 1; c <= kCols; ++c) screen.putcell(ScreenModel::offset(c, 1), ' ', 0x70);
        text(screen, 3, 1, 0x70, "LICENCE.TXT");
        for (int r = 2; r <= 21; ++r) page_line(r);
        for (int c = 1; c <= kCols; ++c) {
            screen.putcell(ScreenModel::offset(c, 22), 0xC4, 0x08);
            screen.putcell(ScreenModel::offset(c, 23), ' ', 0x07);
            screen.putcell(ScreenModel::offset(c, 25), ' ', 0x30);
        }
        text(screen, 1, 25, 0x30, "F1 Print  F2 Search  F4 Colours  Esc Exit");
        status();
    }
    // A line on: the page's rows move inside the page's window, the new line is drawn.
    void move(bool down) {
        top += down ? 1 : -1;
        screen.window(1, 2, 80, 21);
        screen.gotoxy(1, 1);
        down ? screen.delline() : screen.insline();
        screen.window(1, 1, 80, 25);
        page_line(down ? 21 : 2);
        status();
    }
};

enum class Step { down, up, page, highlight, colours, redraw };

struct ReplayCase {
    const char* name;
    const char* term;  // terminfo entry
    bool drop_saving;  // the same entry without sc / rc
    ColourDepth depth;
};

class ShownScreenReplay : public ::testing::TestWithParam<ReplayCase> {};

TEST_P(ShownScreenReplay, TerminalShowsThePcScreenAfterEveryUpdate) {
    const ReplayCase& p = GetParam();
    TerminalCaps caps = terminal_caps(p.term);
    if (p.drop_saving) caps.save_cursor = caps.restore_cursor = "";
    TerminalModel term(caps.erase_in_colour);
    EscapeWriter w(p.depth, caps);
    ShownScreen shown;
    Viewer v;
    v.draw_all();
    w.raw(caps.autowrap_off);
    w.clear_screen();
    shown.update(v.screen, v.screen.take_scrolls(), w);
    term.feed(w.take());
    ASSERT_EQ(difference(term, v.screen, p.depth), "") << "first screen";

    std::vector<Step> steps(30, Step::down);
    for (Step s : {Step::up, Step::up, Step::down, Step::highlight, Step::down, Step::down,
                   Step::redraw, Step::down, Step::down, Step::page, Step::down, Step::colours,
                   Step::down, Step::up, Step::redraw, Step::up, Step::down})
        steps.push_back(s);
    std::string all;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        switch (steps[i]) {
            case Step::down:
            case Step::up:
                v.move(steps[i] == Step::down);
                break;
            case Step::page:
                v.top += 20;
                v.draw_all();
                break;
            case Step::highlight:  // a found word, yellow on the page
                text(v.screen, 7, 9, 0x0E, "words");
                text(v.screen, 60, 23, 0x4F, " Found ");
                break;
            case Step::colours:  // the page in other colours, the status bar as it was
                for (int r = 2; r <= 21; ++r)
                    for (int c = 1; c <= kCols; ++c)
                        v.screen.putcell(ScreenModel::offset(c, r), v.screen.char_at(c, r), 0x1F);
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
        term.feed(bytes);
        ASSERT_EQ(difference(term, v.screen, p.depth), "") << "step " << i << ": " << bytes;
    }
    // The saved cursor was used where the terminal has it, never where it does not.
    EXPECT_EQ(all.find("\x1b"
                       "8") != std::string::npos,
              !caps.restore_cursor.empty())
        << all;
}

INSTANTIATE_TEST_SUITE_P(
    Terminals, ShownScreenReplay,
    ::testing::Values(
        ReplayCase{"xterm256", "xterm-256color", false, ColourDepth::palette256},
        ReplayCase{"xterm256_without_saving", "xterm-256color", true, ColourDepth::palette256},
        ReplayCase{"xterm_truecolour", "xterm-256color", false, ColourDepth::truecolour},
        ReplayCase{"tmux256", "tmux-256color", false, ColourDepth::palette256},
        ReplayCase{"linux16", "linux", false, ColourDepth::ansi16},
        ReplayCase{"no_entry", "zeph-no-such-terminal", false, ColourDepth::ansi16}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zeph
