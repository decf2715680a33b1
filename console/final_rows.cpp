#include "console/final_rows.h"

#include "console/cp437.h"

namespace zeph {

std::string final_rows(const ScreenModel& s) {
    std::string out;
    std::string pending;  // empty rows, kept only when text follows them
    for (int r = 1; r <= s.rows(); ++r) {
        int last = ScreenModel::kColumns;
        auto blank = [](std::uint8_t ch) { return ch == ' ' || ch == 0 || ch == 255; };
        while (last >= 1 && blank(s.char_at(last, r))) --last;
        if (last == 0) {
            pending += '\n';
            continue;
        }
        out += pending;
        pending.clear();
        for (int c = 1; c <= last; ++c) append_cp437(out, s.char_at(c, r));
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
            append_cp437(out, ch);
    }
}

}  // namespace zeph
