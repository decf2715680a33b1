/*
 * Turns the terminal's byte stream into PC keys with scan codes. feed() appends bytes to buf_ and
 * parse() eats from its front: ASCII maps straight to a key, Esc goes to scan_escape(), a high
 * byte to scan_utf8(), and finished keys queue in ready_ for next(). An unfinished prefix stays in
 * buf_ until more bytes come or deadline() passes, when give_up_prefix() stops waiting for the
 * rest. The caller must keep calling next() with the current time, on the same clock as the
 * arrival times, or a lone Esc stays unseen.
 */
#include "console/terminal/private/key_parser.h"

#include <array>
#include <vector>

#include "console/cp437.h"
#include "platform/core/utf8.h"

namespace zeph {
namespace {

constexpr char kEsc = 0x1B;
constexpr std::size_t kMaxSequence = 24;  // longer is garbage, not a key

// The keys that come as sequences, before their modifiers are applied.
enum class Named { up, down, left, right, home, end, pgup, pgdn, ins, del, f1 };

// Modifier bits as xterm numbers them (the parameter is 1 + these).
constexpr int kShift = 1, kAlt = 2, kCtrl = 4;

// The extended scan codes one key gives alone and with each modifier.
struct Scans {
    std::uint8_t plain, shift, ctrl, alt;
};

Scans scans_of(Named k, int f_index) {
    switch (k) {
        case Named::up:
            return {scan::up, scan::up, 141, 152};
        case Named::down:
            return {scan::down, scan::down, 145, 160};
        case Named::left:
            return {scan::left, scan::left, 115, 155};
        case Named::right:
            return {scan::right, scan::right, 116, 157};
        case Named::home:
            return {scan::home, scan::home, 119, 151};
        case Named::end:
            return {scan::end, scan::end, 117, 159};
        case Named::pgup:
            return {scan::pgup, scan::pgup, 132, 153};
        case Named::pgdn:
            return {scan::pgdn, scan::pgdn, 118, 161};
        case Named::ins:
            return {scan::ins, scan::ins, 146, 162};
        case Named::del:
            return {scan::del, scan::del, 147, 163};
        case Named::f1:
            break;
    }
    // F1 to F10 run in sequence under each modifier: F5 has index 4, so Shift gives 88, Ctrl 98
    // and Alt 108. F11 and F12 lie outside those runs.
    if (f_index < 10) {
        auto i = static_cast<std::uint8_t>(f_index);
        return {static_cast<std::uint8_t>(scan::f1 + i), static_cast<std::uint8_t>(84 + i),
                static_cast<std::uint8_t>(94 + i), static_cast<std::uint8_t>(104 + i)};
    }
    return f_index == 10 ? Scans{scan::f11, 135, 137, 139} : Scans{scan::f12, 136, 138, 140};
}

// f_index: 0 for F1 .. 11 for F12 (only with Named::f1).
TerminalInput named_key(Named k, int mods, int f_index = 0) {
    if (k == Named::f1 && f_index == 3 && (mods & kCtrl)) return {Key{}, true};  // Ctrl-F4
    Scans s = scans_of(k, f_index);
    // One modifier wins, Ctrl before Alt before Shift: Ctrl-Shift-Up (mods 5) gives 141, as
    // Ctrl-Up does.
    std::uint8_t code = (mods & kCtrl)    ? s.ctrl
                        : (mods & kAlt)   ? s.alt
                        : (mods & kShift) ? s.shift
                                          : s.plain;
    return {extended_key(code), false};
}

TerminalInput fkey(int index, int mods) {
    return named_key(Named::f1, mods, index);
}

// ESC [ A, ESC O A and the like: the final letter names the key.
std::optional<TerminalInput> from_letter_final(char final, int mods) {
    // The two tables run in parallel: a letter's position in kLetters picks the key, so H, at 4,
    // is Home.
    static constexpr std::string_view kLetters = "ABCDHF";
    static constexpr Named kKeys[] = {Named::up,   Named::down, Named::right,
                                      Named::left, Named::home, Named::end};
    if (auto i = kLetters.find(final); i != std::string_view::npos)
        return named_key(kKeys[i], mods);
    if (final >= 'P' && final <= 'S') return fkey(final - 'P', mods);
    return std::nullopt;
}

// ESC [ n ~ and rxvt's ESC [ n ^ (Ctrl), ESC [ n $ (Shift), ESC [ n @ (Ctrl-Shift).
std::optional<TerminalInput> from_tilde(int n, int mods) {
    static constexpr Named kEditing[] = {Named::home, Named::ins,  Named::del,  Named::end,
                                         Named::pgup, Named::pgdn, Named::home, Named::end};
    // Home and End each have two numbers, 1 or 7 and 4 or 8.
    if (n >= 1 && n <= 8) return named_key(kEditing[n - 1], mods);
    if (n >= 11 && n <= 15) return fkey(n - 11, mods);  // F1-F5
    // The numbering skips 16 and 22, so the offset grows by one after each gap: 17 - 12 is index
    // 5, F6, and 23 - 13 is index 10, F11.
    if (n >= 17 && n <= 21) return fkey(n - 12, mods);  // F6-F10
    if (n == 23 || n == 24) return fkey(n - 13, mods);  // F11, F12
    return std::nullopt;
}

std::vector<int> parameters(std::string_view p) {
    // Starts with one zero, so callers can read the first and last number even of an empty string;
    // "1;5" gives {1, 5} and ";5" gives {0, 5}.
    std::vector<int> out(1, 0);
    for (char c : p) {
        if (c == ';') {
            out.push_back(0);
        } else if (c >= '0' && c <= '9' && out.back() < 10000) {
            out.back() = out.back() * 10 + (c - '0');
        }
    }
    return out;
}

int modifiers(const std::vector<int>& params) {
    // The second number is 1 plus the modifier bits: 5 gives 4, Ctrl. Missing, 0 and 1 all mean no
    // modifier.
    return params.size() > 1 && params[1] > 1 ? params[1] - 1 : 0;
}

std::optional<TerminalInput> decode_csi(std::string_view params, char final) {
    auto p = parameters(params);
    int mods = modifiers(p);
    switch (final) {
        case '~':
            return from_tilde(p[0], mods);
        case '^':
            return from_tilde(p[0], mods | kCtrl);
        case '$':
            return from_tilde(p[0], mods | kShift);
        case '@':
            return from_tilde(p[0], mods | kCtrl | kShift);
        case 'a':
            // rxvt marks Shift with an arrow by a lower-case final letter, so the parameters are
            // not looked at.
            return named_key(Named::up, kShift);
        case 'b':
            return named_key(Named::down, kShift);
        case 'c':
            return named_key(Named::right, kShift);
        case 'd':
            return named_key(Named::left, kShift);
        case 'Z':
            return TerminalInput{extended_key(scan::tab), false};  // Shift-Tab
        default:
            return from_letter_final(final, mods);
    }
}

std::optional<TerminalInput> decode_ss3(std::string_view params, char final) {
    // Here the modifier is the last number, alone or not: both ESC O 5 P and ESC O 1 ; 5 P give
    // Ctrl-F1.
    int mods = params.empty() ? 0 : modifiers({1, parameters(params).back()});
    if (final >= 'a' && final <= 'd') {  // rxvt: Ctrl with the arrows
        static constexpr Named arrows[] = {Named::up, Named::down, Named::right, Named::left};
        return named_key(arrows[final - 'a'], kCtrl);
    }
    if (final == 'M') return TerminalInput{key_for_byte(13), false};  // keypad Enter
    // The keypad's characters come shifted up by 64: 'p' (112) becomes '0' (48).
    if (final >= 'j' && final <= 'y') return TerminalInput{key_for_byte(final - 64), false};
    return from_letter_final(final, mods);
}

// The scan codes of the letters on a PC keyboard, for Alt with a letter.
constexpr std::array<std::uint8_t, 26> kLetterScans = {30, 48, 46, 32, 18, 33, 34, 35, 23,
                                                       36, 37, 38, 50, 49, 24, 25, 16, 19,
                                                       31, 20, 22, 47, 17, 45, 21, 44};

}  // namespace

Key key_for_byte(std::uint8_t b) {
    switch (b) {
        case 0:
            return extended_key(3);  // Ctrl-@
        case 3:
            return ctrl_break_key();
        // Terminals differ in which of these two bytes Backspace sends; both become code 8.
        case 8:
        case 127:
            return ascii_key(8, scan::backspace);
        case 9:
            return ascii_key(9, scan::tab);
        case 10:
            return ascii_key(10, scan::enter);  // Ctrl-Enter
        case 13:
            return ascii_key(13, scan::enter);
        case 27:
            return ascii_key(27, scan::esc);
        case 32:
            return ascii_key(32, scan::space);
        default:
            return ascii_key(b);
    }
}

void KeyParser::feed(std::string_view bytes, std::uint64_t arrived_us) {
    // Checked before the new bytes join buf_: a '[' that comes too long after an Esc is a key of
    // its own, not the start of a sequence.
    if (auto d = deadline(); d && arrived_us >= *d) give_up_prefix();
    buf_.append(bytes);
    last_feed_us_ = arrived_us;
    parse();
}

std::optional<std::uint64_t> KeyParser::deadline() const {
    // Dropping also has a deadline, though buf_ may be empty, so that a sequence cut short does
    // not swallow keys typed later.
    if (buf_.empty() && !dropping_) return std::nullopt;
    return last_feed_us_ + kEscTimeoutUs;
}

void KeyParser::clear() {
    buf_.clear();
    ready_.clear();
    dropping_ = false;
}

KeyParser::Scan KeyParser::scan_escape(std::size_t& length,
                                       std::optional<TerminalInput>& out) const {
    const std::string_view b = buf_;
    // These sequences go before the built-in decoding, and their order counts: the first entry
    // that matches, or that could still match with more bytes, decides.
    for (const KeySequence& s : sequences_) {
        if (b.starts_with(s.bytes)) {
            length = s.bytes.size();
            out = TerminalInput{s.key, false};
            return Scan::complete;
        }
        if (std::string_view(s.bytes).starts_with(b)) return Scan::partial;
    }
    // A lone Esc may be the key or the start of a sequence; only the next byte or the deadline
    // tells.
    if (b.size() < 2) return Scan::partial;
    const char intro = b[1];
    if (intro == '[' || intro == 'O') {
        std::size_t i = 2;
        if (intro == '[' && b.size() > 2 && b[2] == '[') {  // Linux console F1-F5: ESC [ [ A
            if (b.size() < 4) return Scan::partial;
            length = 4;
            if (b[3] >= 'A' && b[3] <= 'E') out = fkey(b[3] - 'A', 0);
            return Scan::complete;
        }
        // Skips parameter and intermediate bytes. '$' is left out because rxvt ends its Shift
        // sequences with it.
        while (i < b.size() &&
               ((b[i] >= '0' && b[i] <= '?') || (b[i] >= ' ' && b[i] < '0' && b[i] != '$')))
            ++i;
        // Tested before the partial case, so that an endless run of parameters cannot keep growing
        // buf_.
        if (i >= kMaxSequence) {
            length = i;  // the rest, up to the final byte, is dropped as it comes
            return Scan::too_long;
        }
        if (i == b.size()) return Scan::partial;
        const char final = b[i];
        if (final != '$' && (final < '@' || final > '~')) {
            length = i;  // broken off by another byte: drop what came
            return Scan::invalid;
        }
        length = i + 1;
        // For ESC [ 1 ; 5 A, i is 5 and length 6; the parameters "1;5" and the final A give
        // Ctrl-Up. An unknown sequence leaves out empty but is still complete, so parse() drops it
        // whole.
        std::string_view params = b.substr(2, i - 2);
        out = intro == '[' ? decode_csi(params, final) : decode_ss3(params, final);
        return Scan::complete;
    }
    const auto c = static_cast<unsigned char>(intro);
    // Setting bit 0x20 folds capitals to small letters, so Alt gives the same scan code for either
    // case.
    if ((c | 0x20) >= 'a' && (c | 0x20) <= 'z') {  // Alt with a letter
        length = 2;
        out = TerminalInput{extended_key(kLetterScans[(c | 0x20) - 'a']), false};
        return Scan::complete;
    }
    length = 1;  // an Esc of its own, followed by something else
    out = TerminalInput{key_for_byte(27), false};
    return Scan::complete;
}

KeyParser::Scan KeyParser::scan_utf8(std::size_t& length, std::optional<TerminalInput>& out) const {
    // A character split over reads waits for the rest, as a sequence does; a malformed byte is
    // dropped alone and what follows it is read afresh.
    const Utf8Char c = decode_utf8(buf_);
    length = c.length;
    if (c.status == Utf8Char::incomplete) return Scan::partial;
    if (c.status == Utf8Char::invalid) return Scan::invalid;
    // A character that CP437 lacks leaves out empty and is consumed without a key.
    if (auto code = cp437_from_unicode(c.code)) out = TerminalInput{ascii_key(*code), false};
    return Scan::complete;
}

void KeyParser::parse() {
    while (!buf_.empty()) {
        const auto c = static_cast<unsigned char>(buf_[0]);
        if (dropping_) {
            // Such a byte stays in buf_ and is read afresh, so an Esc here starts a new sequence.
            if (c < ' ' || c > '~') {  // not part of a sequence: the drop ends before it
                dropping_ = false;
                continue;
            }
            buf_.erase(0, 1);
            if (c >= '@' || c == '$') dropping_ = false;  // the final byte
            continue;
        }
        if (c != kEsc && c < 0x80) {
            buf_.erase(0, 1);
            ready_.push_back(TerminalInput{key_for_byte(c), false});
            continue;
        }
        std::size_t length = 1;
        std::optional<TerminalInput> out;
        Scan s = c == kEsc ? scan_escape(length, out) : scan_utf8(length, out);
        // Nothing is erased: the next feed() scans the prefix again from its first byte.
        if (s == Scan::partial) return;
        if (s == Scan::too_long) dropping_ = true;
        buf_.erase(0, length);
        if (out) ready_.push_back(*out);
    }
}

void KeyParser::give_up_prefix() {
    dropping_ = false;
    if (buf_.empty()) return;
    // Nothing more came: the Esc was typed alone; a broken character is dropped.
    const bool esc = buf_[0] == kEsc;
    // Only the first byte goes. What followed it is parsed again as ordinary input, so ESC [ left
    // alone becomes Esc and then '['.
    buf_.erase(0, 1);
    if (esc) ready_.push_back(TerminalInput{key_for_byte(27), false});
    parse();
}

std::optional<TerminalInput> KeyParser::next(std::uint64_t now_us) {
    if (ready_.empty()) {
        // The deadline matters only when no key is queued, so keys already parsed come out first
        // and in order.
        if (auto d = deadline(); d && now_us >= *d) give_up_prefix();
        if (ready_.empty()) return std::nullopt;
    }
    TerminalInput in = ready_.front();
    ready_.pop_front();
    return in;
}

}  // namespace zeph
