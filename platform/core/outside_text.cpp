#include "platform/core/outside_text.h"

#include <cstdint>

#include "platform/core/utf8.h"

namespace zeph {
namespace {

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
        const auto c = static_cast<std::uint8_t>(text[i]);
        if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
            ++i;
            continue;
        }
        // Beyond ASCII a character is kept whole, unless it is a C1 control (some terminals act
        // on them); each byte of a malformed or cut character is escaped.
        const Utf8Char u = decode_utf8(text.substr(i));
        if (u.status == Utf8Char::complete && u.code >= 0xA0) {
            if (form.ascii)
                out += '?';
            else
                out.append(text.substr(i, u.length));
            i += u.length;
        } else {
            out += escaped(c);
            ++i;
        }
    }
    return out;
}

}  // namespace zeph
