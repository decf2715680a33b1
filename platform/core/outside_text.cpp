#include "platform/core/outside_text.h"

#include <cstdint>

namespace zeph {
namespace {

// Length of the valid UTF-8 sequence at the start of s, 0 when there is none (overlong forms,
// surrogates and code points above U+10FFFF are invalid) or it encodes a C1 control.
std::size_t utf8_sequence(std::string_view s) {
    auto b = [&](std::size_t i) { return static_cast<std::uint8_t>(s[i]); };
    std::uint8_t lead = b(0);
    std::size_t n = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
    if (n == 0 || lead > 0xF4 || s.size() < n) return 0;
    for (std::size_t i = 1; i < n; ++i)
        if ((b(i) & 0xC0) != 0x80) return 0;
    if (lead == 0xE0 && b(1) < 0xA0) return 0;
    if (lead == 0xED && b(1) >= 0xA0) return 0;
    if (lead == 0xF0 && b(1) < 0x90) return 0;
    if (lead == 0xF4 && b(1) >= 0x90) return 0;
    if (lead == 0xC2 && b(1) < 0xA0) return 0;  // C1 controls: some terminals act on them
    return n;
}

std::string escaped(std::uint8_t c) {
    switch (c) {
        case 0x1B:
            return "\\e";
        case '\n':
            return "\\n";
        case '\r':
            return "\\r";
        case '\t':
            return "\\t";
        default:
            break;
    }
    static const char hex[] = "0123456789abcdef";
    return {'\\', 'x', hex[c >> 4], hex[c & 15]};
}

}  // namespace

std::string outside_text(std::string_view text, OutsideTextForm form) {
    std::string out;
    std::size_t shown = 0;
    for (std::size_t i = 0; i < text.size(); ++shown) {
        if (shown == form.limit) return out + (form.ascii ? "..." : "\u2026");
        auto c = static_cast<std::uint8_t>(text[i]);
        std::size_t n = c >= 0x80 ? utf8_sequence(text.substr(i)) : 0;
        if (n > 0) {
            if (form.ascii)
                out += '?';
            else
                out.append(text.substr(i, n));
            i += n;
        } else if (c < 0x20 || c >= 0x7F) {
            out += escaped(c);
            ++i;
        } else {
            out += static_cast<char>(c);
            ++i;
        }
    }
    return out;
}

}  // namespace zeph
