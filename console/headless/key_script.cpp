/*
 * Turns a key script into the timed steps that the headless display plays. The script is cut at
 * blanks, except inside quotes, and each token is tried as a single character, a disk change, a
 * key name, a code and a time, in that order. The time set last is stamped on every step after it,
 * so "@500 a b" puts both keys at 500'000 us. The first token that fits nothing ends the parse
 * with an error.
 */
#include "console/headless/key_script.h"

#include <charconv>
#include <map>

#include "platform/core/outside_text.h"

namespace zeph {
namespace {

// Built on first use and then shared. The string_view names point at string literals, which last
// as long as the program.
const std::map<std::string_view, Key>& named_keys() {
    static const std::map<std::string_view, Key> keys = [] {
        std::map<std::string_view, Key> k = {
            {"Esc", ascii_key(27, scan::esc)},
            {"Enter", ascii_key(13, scan::enter)},
            {"Space", ascii_key(32, scan::space)},
            {"Tab", ascii_key(9, scan::tab)},
            {"Backspace", ascii_key(8, scan::backspace)},
            {"Del", extended_key(scan::del)},
            {"Ins", extended_key(scan::ins)},
            {"Up", extended_key(scan::up)},
            {"Down", extended_key(scan::down)},
            {"Left", extended_key(scan::left)},
            {"Right", extended_key(scan::right)},
            {"Home", extended_key(scan::home)},
            {"End", extended_key(scan::end)},
            {"PgUp", extended_key(scan::pgup)},
            {"PgDn", extended_key(scan::pgdn)},
            {"F11", extended_key(scan::f11)},
            {"F12", extended_key(scan::f12)},
            {"CtrlBreak", ctrl_break_key()},
        };
        static const char* const fnames[] = {"F1", "F2", "F3", "F4", "F5",
                                             "F6", "F7", "F8", "F9", "F10"};
        // F1 to F10 have consecutive scan codes, 59 to 68; F11 and F12 (133 and 134) do not follow
        // on, so they are listed by hand above.
        for (int i = 0; i < 10; ++i)
            k[fnames[i]] = extended_key(static_cast<std::uint8_t>(scan::f1 + i));
        return k;
    }();
    return keys;
}

bool blank(char c) {
    return c == ' ' || c == '\t' || c == '\n';
}

// A wait beyond a day is a mistake, and the clock's microseconds must not wrap.
constexpr std::uint64_t MAX_WAIT_MS = 86'400'000;

// Digits only; a number too large for 64 bits is refused, not wrapped.
bool parse_number(std::string_view s, std::uint64_t& out) {
    if (s.empty()) return false;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    // from_chars succeeds on a leading number alone, so the end must be checked too: "12x" reads
    // 12, stops at x and is refused.
    return ec == std::errc() && p == s.data() + s.size();
}

// Only the space gets a scan code here, so its BIOS word is 0x3920, while 'a' gives 0x0061 with a
// zero high byte.
Key typed(char c) {
    auto a = static_cast<std::uint8_t>(c);
    return a == ' ' ? ascii_key(32, scan::space) : ascii_key(a);
}

}  // namespace

KeyScriptResult parse_key_script(std::string_view s) {
    KeyScriptResult r;
    std::uint64_t at = 0;
    std::size_t i = 0;
    auto refuse = [&](std::string_view token,
                      const char* why =
                          "is not understood; accepted: key names (Esc Enter "
                          "Space Tab Backspace Del Ins Up Down Left Right Home "
                          "End PgUp PgDn F1-F12 CtrlBreak CtrlF4), \"text\", a "
                          "single character, #N, @MS") {
        // Drops the steps read so far, so an error never comes with half a script.
        r.keys.clear();
        r.error = "ZEPH_KEYS: '" + outside_text(token) + "' " + why;
        return r;
    };
    while (i < s.size()) {
        if (blank(s[i])) {
            ++i;
            continue;
        }
        // A quote opens a text up to the next quote, blanks and all. A quote with no other
        // after it, standing alone, is the quote character.
        if (s[i] == '"') {
            auto close = s.find('"', i + 1);
            if (close != std::string_view::npos) {
                for (char c : s.substr(i + 1, close - i - 1))
                    r.keys.push_back({typed(c), at, false});
                // No blank is needed after the closing quote: "ab"Enter types a, b and then Enter.
                // An empty pair of quotes types nothing.
                i = close + 1;
                continue;
            }
            // A lone quote falls through to the token code below, where its length of 1 makes it a
            // typed character.
            bool alone = i + 1 == s.size() || blank(s[i + 1]);
            if (!alone) return refuse(s.substr(i));
        }
        std::size_t end = i;
        while (end < s.size() && !blank(s[end])) ++end;
        std::string_view token = s.substr(i, end - i);
        i = end;
        // Tested before the prefixes, so # or @ standing alone is typed as itself.
        if (token.size() == 1) {
            r.keys.push_back({typed(token[0]), at, false});
        } else if (token == "CtrlF4") {
            // The empty Key is only a filler: the display acts on the flag and does not hand this
            // step to the program.
            r.keys.push_back({Key{}, at, true});
        } else if (auto it = named_keys().find(token); it != named_keys().end()) {
            r.keys.push_back({it->second, at, false});
        } else if (token[0] == '#') {
            std::uint64_t code;
            // code is set only when parse_number succeeds, so the range test must come second.
            if (!parse_number(token.substr(1), code) || code > 255) return refuse(token);
            r.keys.push_back({ascii_key(static_cast<std::uint8_t>(code)), at, false});
        } else if (token[0] == '@') {
            std::uint64_t ms;
            if (!parse_number(token.substr(1), ms)) return refuse(token);
            if (ms > MAX_WAIT_MS)
                return refuse(token, "waits longer than a day (at most @86400000)");
            // The time is absolute and not added to the one before: in "@500 a @200 b", b is
            // stamped 200'000 us but still comes after a.
            at = ms * 1000;
        } else {
            return refuse(token);
        }
    }
    return r;
}

}  // namespace zeph
