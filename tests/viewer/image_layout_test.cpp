// Each packed image drawn on a screen of marks and compared cell by cell with its layout,
// written here from the layout elements (panels, fields, labels), not from the image bytes.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>

#include "tests/support/headless_run.h"
#include "viewer/screen_image.h"

namespace viewer {
namespace {

using zeph::ScreenModel;

// Every cell gets this pair before the drawing, so a cell the image wrongly skips or wrongly
// overwrites can be told from the rest.
constexpr unsigned char MARK = 0xFA, MARK_ATTR = 0x5A;
constexpr int WHITE = 15, GREY = 7, DARK_GREY = 8, BLACK = 0;

// What a cell must show. A blank shows only its background; a solid cell is character 219 in
// the colour, or a blank on it.
struct Want {
    // The default is untouched: a cell that no layout call names must still hold the mark.
    enum Kind { untouched, exact, solid } kind = untouched;
    unsigned char ch = 0, attr = 0;
};

class Layout {
  public:
    // Rows and columns count from 1, as on the screen: row 25, column 80 is index 24 * 80 + 79 =
    // 1999, the last cell. A later call replaces what an earlier one set, so layouts put panels
    // first and texts after them.
    Want& at(int row, int col) { return cells_[(row - 1) * 80 + (col - 1)]; }
    void exact(int row, int col, unsigned char ch, unsigned char attr) {
        at(row, col) = {Want::exact, ch, attr};
    }
    // Here attr holds a bare colour number from 0 to 15, not a full attribute; matches() reads it
    // that way for solid cells.
    void solid(int row, int col, int colour) {
        at(row, col) = {Want::solid, 219, static_cast<unsigned char>(colour)};
    }
    // Both ends are included, and a range whose end lies before its start sets nothing.
    void solid(int top, int bottom, int left, int right, int colour) {
        for (int r = top; r <= bottom; ++r)
            for (int c = left; c <= right; ++c) solid(r, c, colour);
    }
    // Light comes from the top left. 223 is the upper half block and 220 the lower one, so 0x7F
    // with 223 gives a white upper half over grey, and 0x78 with 220 a dark grey lower half under
    // grey. The side columns are full cells: white on the left, dark grey on the right.
    void raised_panel(int top, int bottom, int left, int right) {
        solid(top, left, WHITE);
        for (int c = left + 1; c < right; ++c) exact(top, c, 223, 0x7F);
        exact(top, right, 220, 0x78);
        for (int r = top + 1; r < bottom; ++r) {
            solid(r, left, WHITE);
            solid(r, r, left + 1, right - 1, GREY);
            solid(r, right, DARK_GREY);
        }
        exact(bottom, left, 223, 0x7F);
        for (int c = left + 1; c < right; ++c) exact(bottom, c, 220, 0x78);
        solid(bottom, right, DARK_GREY);
    }
    // The shading is the reverse of a panel's: 221, the left half block, is dark grey on black at
    // the left edge, and 222, the right half block, is white on black at the right edge.
    void sunken_field(int row, int left, int right) {
        exact(row, left, 221, 0x08);
        solid(row, row, left + 1, right - 1, BLACK);
        exact(row, right, 222, 0x0F);
    }
    // There is no wrapping: a text that passed column 80 would go on in column 1 of the next row,
    // so callers choose a column that leaves room.
    void text(int row, int col, const std::string& s, unsigned char attr) {
        for (char ch : s) exact(row, col++, static_cast<unsigned char>(ch), attr);
    }
    // The high digit 7 is the grey of the panel; fg 5 gives 0x75.
    void label(int row, int col, const std::string& s, int fg = BLACK) {
        text(row, col, s, static_cast<unsigned char>(0x70 | fg));
    }
    void key_cap(int row, int left, int right, int key_col, const std::string& key, int action_col,
                 const std::string& action) {
        // The field comes first, because its black inside would otherwise replace the texts. With
        // an empty action, action_col is not used and callers pass 0.
        sunken_field(row, left, right);
        text(row, key_col, key, 0x05);
        if (!action.empty()) text(row, action_col, action, 0x07);
    }

    // Gives a message for every cell of s that does not match.
    std::string compare(const ScreenModel& s) const {
        // All differing cells are gathered instead of stopping at the first, so one failure shows
        // the whole shape of a shift or a wrong colour.
        std::string faults;
        for (int r = 1; r <= 25; ++r) {
            for (int c = 1; c <= 80; ++c) {
                const Want& w = cells_[(r - 1) * 80 + (c - 1)];
                // ScreenModel takes the column first, the layout the row first.
                unsigned char ch = s.char_at(c, r), a = s.attr_at(c, r);
                if (!matches(w, ch, a))
                    faults += "row " + std::to_string(r) + " column " + std::to_string(c) +
                              ": char " + std::to_string(ch) + " attr " + std::to_string(a) + "\n";
            }
        }
        return faults;
    }

  private:
    static bool matches(const Want& w, unsigned char ch, unsigned char a) {
        switch (w.kind) {
            case Want::untouched:
                return ch == MARK && a == MARK_ATTR;
            case Want::exact:
                if (ch != w.ch) return false;
                // A blank shows no foreground, so the low digit may differ: 0x70 and 0x75 look the
                // same here.
                if (ch == ' ') return (a & 0xF0) == (w.attr & 0xF0);
                return a == w.attr;
            case Want::solid:
                // With bit 7 set, the high digit is no longer a plain background colour from 0 to
                // 7, so the cell is refused whichever character it holds.
                if (a & 0x80) return false;
                // A full block covers its background, so only the foreground digit counts.
                if (ch == 219) return (a & 0x0F) == w.attr;
                // A blank can show only the background colours 0 to 7. Grey (7) may therefore be a
                // blank with 0x70 or a block with 0x07, but white (15) has to be a block.
                return ch == ' ' && w.attr < 8 && (a >> 4) == w.attr;
        }
        return false;
    }
    std::array<Want, 2000> cells_{};
};

// length is the real size of the array and stored_length the size written down in the table; row
// and col say where the image's top left cell goes.
struct ImageCase {
    const char* name;
    const unsigned char* image;
    std::size_t length, stored_length;
    int row, col;
    std::function<void(Layout&)> layout;
};

// The full-width panel shared by the four cases that fill rows 23 to 25 with a single panel.
void bottom_bar(Layout& l) {
    l.raised_panel(23, 25, 1, 80);
}

const ImageCase cases[] = {
    {"function_bar", image_function_bar, sizeof image_function_bar, 66, 1, 1,
     [](Layout& l) {
         l.solid(1, 1, 1, 80, GREY);
         // Each key text is three characters with its blank, so the word starts at col + 3: "F1 "
         // at 7, "Print" at 10.
         const struct {
             int col;
             const char *key, *word;
         } keys[] = {{7, "F1 ", "Print"},
                     {24, "F2 ", "Search"},
                     {41, "F3 ", "Search Options"},
                     {66, "F4 ", "Colors"}};
         for (const auto& k : keys) {
             l.text(1, k.col, k.key, 0x74);
             l.label(1, k.col + 3, k.word);
         }
     }},
    {"status_bar", image_status_bar, sizeof image_status_bar, 121, 23, 1,
     [](Layout& l) {
         l.raised_panel(23, 25, 1, 52);
         // The gap between the panels belongs to the image and must be painted black; leaving it
         // out here would demand that the marks survive.
         l.solid(23, 25, 53, 55, BLACK);
         l.raised_panel(23, 25, 56, 80);
         l.label(24, 4, "Percent Read");
         l.sunken_field(24, 18, 39);
         l.sunken_field(24, 42, 48);
         l.label(24, 50, "%");
         l.sunken_field(24, 59, 66);
         l.label(24, 68, "/");
         l.sunken_field(24, 70, 77);
     }},
    {"colours_bar", image_colours_bar, sizeof image_colours_bar, 105, 23, 1,
     [](Layout& l) {
         bottom_bar(l);
         l.label(24, 4, "\x1e");
         l.label(24, 6, "\x1f");
         l.label(24, 9, "Change Foreground Color");
         l.label(24, 35, "\x11");
         l.label(24, 37, "\x10");
         l.label(24, 39, "Change Background Color");
         l.label(24, 68, "F10 Save");
     }},
    {"print_status", image_print_status, sizeof image_print_status, 284, 1, 1,
     [](Layout& l) {
         // Black beside the title is drawn, while the rows between the panels (4, 8 and 12) are
         // not named and must keep their marks.
         l.solid(1, 3, 1, 30, BLACK);
         l.raised_panel(1, 3, 31, 48);
         l.label(2, 34, "Print Status");
         l.raised_panel(5, 7, 1, 54);
         l.label(6, 4, "Currently Printing Line");
         l.sunken_field(6, 29, 36);
         l.label(6, 39, "of");
         l.sunken_field(6, 43, 50);
         l.raised_panel(9, 11, 1, 58);
         l.label(10, 4, "Percent Complete");
         l.sunken_field(10, 22, 43);
         l.sunken_field(10, 46, 52);
         l.label(10, 55, "%");
         l.solid(13, 15, 1, 17, BLACK);
         l.raised_panel(13, 15, 18, 61);
         l.label(14, 21, "Press ESC to quit printing at any time");
     }},
    {"search_input", image_search_input, sizeof image_search_input, 53, 23, 1,
     [](Layout& l) {
         bottom_bar(l);
         l.label(24, 4, "Search for");
         l.sunken_field(24, 16, 77);
     }},
    {"search_status", image_search_status, sizeof image_search_status, 116, 23, 1,
     [](Layout& l) {
         bottom_bar(l);
         l.label(24, 4, "Search Status");
         l.sunken_field(24, 19, 27);
         l.label(24, 30, "Occurrences");
         l.key_cap(24, 43, 54, 45, "ESC", 49, "Quit");
         l.key_cap(24, 57, 78, 59, "Space Bar", 69, "Continue");
     }},
    {"search_complete", image_search_complete, sizeof image_search_complete, 111, 23, 1,
     [](Layout& l) {
         bottom_bar(l);
         l.label(24, 4, "Search Complete!");
         l.sunken_field(24, 22, 30);
         l.label(24, 33, "Total Occurrences");
         // The key stands between two words, so the action stays empty and both words are placed
         // by hand: "Press" in 55 to 59, "ESC" in 61 to 63, "to continue" from 65.
         l.key_cap(24, 53, 77, 61, "ESC", 0, "");
         l.text(24, 55, "Press", 0x07);
         l.text(24, 65, "to continue", 0x07);
     }},
    {"search_options", image_search_options, sizeof image_search_options, 553, 3, 19,
     [](Layout& l) {
         l.solid(3, 5, 19, 30, BLACK);
         l.raised_panel(3, 5, 31, 50);
         l.label(4, 34, "Search Options");
         // This box begins and ends halfway down a row: lower half blocks on black in row 6, upper
         // half blocks on black in row 18. A raised_panel has grey behind its half blocks, so it
         // cannot describe these edges.
         for (int c = 19; c <= 61; ++c) l.exact(6, c, 220, 0x0F);
         l.exact(6, 62, 220, 0x07);
         for (int r = 7; r <= 17; ++r) {
             l.solid(r, 19, WHITE);
             l.solid(r, r, 20, 61, GREY);
             l.solid(r, 62, DARK_GREY);
         }
         const char* options[] = {"Case sensitivity", "Search from beginning to end",
                                  "Search from beginning to cursor", "Search from cursor to end",
                                  "Search entire word"};
         // The options stand on every second row, 8 to 16; the first one has colour 5, the others
         // black.
         for (int i = 0; i < 5; ++i) {
             int row = 8 + 2 * i;
             l.sunken_field(row, 22, 26);
             l.label(row, 29, options[i], i == 0 ? 5 : BLACK);
         }
         l.exact(18, 19, 223, 0x07);
         for (int c = 20; c <= 62; ++c) l.exact(18, c, 223, 0x08);
         l.raised_panel(19, 23, 19, 62);
         const char* keys[] = {"Space", "ESC", "F10"};
         const char* actions[] = {"Toggle choices", "Exit & discard all changes",
                                  "Exit & save all changes"};
         for (int i = 0; i < 3; ++i) {
             // The action has a sunken field of its own, so the key cap is drawn without one.
             l.key_cap(20 + i, 21, 29, 23, keys[i], 0, "");
             l.sunken_field(20 + i, 32, 60);
             l.text(20 + i, 34, actions[i], 0x07);
         }
     }},
};

class Images : public ::testing::TestWithParam<ImageCase> {};

TEST_P(Images, DrawTheirLayoutCellByCell) {
    const ImageCase& c = GetParam();
    // A changed array size is reported by itself, apart from any cell that differs.
    EXPECT_EQ(c.length, c.stored_length);
    zeph::testing::HeadlessRun run("");
    auto& cells = run.screen().bytes();
    // The screen memory holds pairs of bytes, the character and then its attribute.
    for (std::size_t i = 0; i < cells.size(); i += 2) {
        cells[i] = MARK;
        cells[i + 1] = MARK_ATTR;
    }
    run.run([&] {
        draw_screen_image(c.image, screen_offset(c.row, c.col),
                          static_cast<std::uint16_t>(c.length));
    });
    Layout expected;
    c.layout(expected);
    // Comparing with an empty string makes the test print the list of differing cells when it
    // fails.
    EXPECT_EQ(expected.compare(run.screen()), "");
}

// The names become part of the test names, where GoogleTest accepts only letters, digits and
// underscores, and each must be unique.
INSTANTIATE_TEST_SUITE_P(Viewer, Images, ::testing::ValuesIn(cases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace viewer
