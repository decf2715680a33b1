#include "install/screen_text.h"

#include <cctype>
#include <string_view>

#include "console/cp437.h"
#include "install/copy_engine.h"
#include "install/error_box.h"

namespace install {
namespace {

constexpr int FRAME_BAR = 0xBA;

std::string trimmed(std::string text) {
    std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The characters of row from column `from` to `to`, as UTF-8.
std::string row_text(const zeph::ScreenModel& s, int row, int from = 1,
                     int to = zeph::ScreenModel::kColumns) {
    std::string out;
    for (int c = from; c <= to; ++c) {
        std::uint8_t ch = s.char_at(c, row);
        zeph::append_cp437(out, ch == 0 || ch == 255 ? ' ' : ch);
    }
    return out;
}

// The error box's message, when the box is up: " Error " on its top edge, the message
// between the bars of row 22.
std::optional<std::string> box_message(const zeph::ScreenModel& s) {
    if (row_text(s, 21, 37, 43) != " Error ") return std::nullopt;
    int left = 1, right = zeph::ScreenModel::kColumns;
    while (left <= right && s.char_at(left, 22) != FRAME_BAR) ++left;
    while (right > left && s.char_at(right, 22) != FRAME_BAR) --right;
    if (right <= left) return std::nullopt;
    return trimmed(row_text(s, 22, left + 1, right - 1));
}

std::string without_key_prompt(std::string text) {
    constexpr std::string_view prompt = "Press any key...";
    if (text.ends_with(prompt)) text = trimmed(text.substr(0, text.size() - prompt.size()));
    return text;
}

}  // namespace

bool asks_for_disk(const zeph::ScreenModel& screen) {
    std::string prompt(DISK_PROMPT, DIGIT_POS);
    if (row_text(screen, 11, 23).starts_with(prompt)) return true;
    auto box = box_message(screen);
    return box && (*box == WRONG_DISK || *box == NO_DISK);
}

std::string question(const zeph::ScreenModel& screen) {
    if (auto box = box_message(screen)) return without_key_prompt(*box);
    // The decoder writes its messages at the cursor, each ending its line.
    if (screen.wherex() == 1 && screen.wherey() > 1)
        if (std::string above = trimmed(row_text(screen, screen.wherey() - 1)); !above.empty())
            return without_key_prompt(above);
    std::string text;
    for (int row = 7; row <= 24; ++row) {
        std::string line = trimmed(row_text(screen, row));
        if (line.empty()) continue;
        if (!text.empty()) text += ' ';
        text += line;
    }
    return without_key_prompt(text);
}

Progress progress(const zeph::ScreenModel& screen) {
    // "LABEL, N% complete" (the spinner behind it), "LABEL," while the percentage is blank,
    // "N% complete" alone, or "LABEL ...".
    std::string row = trimmed(row_text(screen, 11));
    Progress p;
    if (row.ends_with(" ...")) {
        p.label = row.substr(0, row.size() - 4);
        return p;
    }
    std::size_t comma = row.find(',');
    std::string rest = comma == std::string::npos ? row : trimmed(row.substr(comma + 1));
    std::size_t digits = 0;
    while (digits < rest.size() && std::isdigit(static_cast<unsigned char>(rest[digits]))) ++digits;
    bool percent = digits > 0 && rest.compare(digits, 10, "% complete") == 0;
    if (percent) p.percent = std::stoi(rest.substr(0, digits));
    if (comma != std::string::npos && (percent || rest.empty())) p.label = row.substr(0, comma);
    return p;
}

}  // namespace install
