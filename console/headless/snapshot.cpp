/*
 * Builds the whole record in one string, with both blocks as many rows long as the screen has.
 */
#include "console/headless/private/snapshot.h"

#include "console/cp437.h"

namespace zeph {

std::string format_snapshot(const ScreenModel& s, int number) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out = "--- screen " + std::to_string(number) + " ---\n";
    for (int r = 1; r <= s.rows(); ++r) {
        for (int c = 1; c <= ScreenModel::kColumns; ++c) append_cp437(out, s.char_at(c, r));
        out += '\n';
    }
    out += "cursor " + std::to_string(s.cursor_column()) + " " + std::to_string(s.cursor_row()) +
           " " + std::to_string(s.cursor_shape()) + "\n";
    for (int r = 1; r <= s.rows(); ++r) {
        for (int c = 1; c <= ScreenModel::kColumns; ++c) {
            std::uint8_t a = s.attr_at(c, r);
            // High half first and no separators: attribute 0x1F gives 1F, and column 3 starts 4
            // characters into its line.
            out += kHex[a >> 4];
            out += kHex[a & 15];
        }
        out += '\n';
    }
    return out;
}

}  // namespace zeph
