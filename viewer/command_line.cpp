#include "viewer/command_line.h"

#include <cstdio>
#include <cstring>

#include "console/conio.h"
#include "platform/core/outside_text.h"
#include "platform/core/program_exit.h"
#include "viewer/help_screen.h"
#include "viewer/line_store.h"
#include "viewer/viewer_state.h"

namespace viewer {

namespace {

constexpr int MAX_PARAMS = 3;
constexpr std::size_t MAX_PATH_LENGTH = 255;
constexpr unsigned TOO_MANY_PAUSE_MS = 2000;

[[noreturn]] void help_and_exit() {
    show_help();
    zeph::dos_exit(1);
}

// A file, a device or a pipe with a writer (miravel <(command)), kept for the loading; else
// why not in reason.
bool opens_for_reading(const char* path, std::string& reason) {
    line_store* store = open_document(path, reason);
    if (!store) return false;
    hand_over_document(path, store);
    return true;
}

int colour_param(const std::vector<std::string>& params, std::size_t index, long highest,
                 int fallback) {
    if (params.size() <= index) return fallback;
    std::optional<long> n = read_number(params[index]);
    // With highest 15 and fallback 7, "16" and "red" both give 7, while "$F" gives 15.
    if (!n || *n < 0 || *n > highest) return fallback;
    return static_cast<int>(*n);
}

}  // namespace

std::optional<long> read_number(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    int base = 10;
    // The sign stands before the $: "-$1F" gives -31, but "$-1F" is refused at its minus.
    if (i < text.size() && text[i] == '$') {
        base = 16;
        ++i;
    }
    if (i == text.size()) return std::nullopt;
    // Anything beyond this is out of every range the viewer reads.
    constexpr long LIMIT = 1L << 30;
    long value = 0;
    for (; i < text.size(); ++i) {
        char c = text[i];
        int digit;
        if (c >= '0' && c <= '9') {
            digit = c - '0';
        } else if (base == 16 && c >= 'a' && c <= 'f') {
            digit = c - 'a' + 10;
        } else if (base == 16 && c >= 'A' && c <= 'F') {
            digit = c - 'A' + 10;
        } else {
            return std::nullopt;
        }
        if (digit >= base) return std::nullopt;
        // Once value reaches LIMIT, later digits are still checked but no longer added, so a stray
        // letter refuses even a very long number.
        if (value < LIMIT) value = value * base + digit;
    }
    return negative ? -value : value;
}

void parse_command_line(const std::vector<std::string>& given) {
    // "cmd | miravel": the document is standard input, as "miravel -" would read it.
    const std::vector<std::string> params =
        given.empty() && standard_input_is_a_document() ? std::vector<std::string>{"-"} : given;
    if (params.empty()) help_and_exit();
    if (params.size() > MAX_PARAMS) {
        cputs("\r\nError: Too many parameters!\r\n");
        delay(TOO_MANY_PAUSE_MS);
        cputs("\r\n");
        help_and_exit();
    }
    if (params[0] == "?" || params[0] == "/?") help_and_exit();

    std::string path = params[0].substr(0, MAX_PATH_LENGTH);
    std::memcpy(viewer_state.document_path, path.c_str(), path.size() + 1);
    std::string reason;
    if (!opens_for_reading(viewer_state.document_path, reason)) {
        cputs("\r\nError: Bad filename or path\r\n");
        // The DOS message names nothing; a Linux user is told which file and why.
        std::fprintf(stderr, "miravel: %s: %s\n",
                     zeph::outside_text(viewer_state.document_path, {255, false}).c_str(),
                     reason.c_str());
        zeph::dos_exit(1);
    }
    viewer_state.text_fg = static_cast<std::uint8_t>(colour_param(params, 1, 15, 7));
    viewer_state.text_bg = static_cast<std::uint8_t>(colour_param(params, 2, 7, 0));
}

}  // namespace viewer
