/*
 * Turns screen rows and plain output bytes into UTF-8 text, with blank_cell deciding for both row
 * functions what counts as empty.
 */
#include "console/final_rows.h"

#include "console/cp437.h"

namespace zeph {
namespace {

// Codes 0 and 255 look like a space on the screen, so they are trimmed like one.
bool blank_cell(std::uint8_t ch) {
    return ch == ' ' || ch == 0 || ch == 255;
}

}  // namespace

std::string final_rows(const ScreenModel& s) {
    std::string out;
    std::string pending;  // empty rows, kept only when text follows them
    for (int r = 1; r <= s.rows(); ++r) {
        int last = ScreenModel::kColumns;
        while (last >= 1 && blank_cell(s.char_at(last, r))) --last;
        if (last == 0) {
            pending += '\n';
            continue;
        }
        // Text follows after all, so the rows held back are real gaps: with text in rows 1 and 4
        // only, two bare line feeds go between.
        out += pending;
        pending.clear();
        for (int c = 1; c <= last; ++c) append_cp437(out, s.char_at(c, r));
        out += '\n';
    }
    return out;
}

std::string trimmed_rows(const ScreenModel& s) {
    std::string out;
    for (int r = 1; r <= ScreenModel::kRows; ++r) {
        auto blank = [&](int c) { return blank_cell(s.char_at(c, r)); };
        int first = 1, last = ScreenModel::kColumns;
        while (last >= 1 && blank(last)) --last;
        while (first <= last && blank(first)) ++first;
        // A blank row leaves last at 0 and first at 1.
        if (first > last) continue;
        for (int c = first; c <= last; ++c) append_cp437(out, s.char_at(c, r));
        out += '\n';
    }
    return out;
}

void append_plain_byte(std::string& out, std::uint8_t ch) {
    switch (ch) {
        case 7:
        case 13:
            return;
        case 8:
        case 10:
            out += static_cast<char>(ch);
            return;
        default:
            // The remaining control codes come out as pictures, so 9 is a glyph and not a tab.
            append_cp437(out, ch);
    }
}

}  // namespace zeph
