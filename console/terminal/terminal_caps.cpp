/*
 * Turns a terminal's terminfo entry into the TerminalCaps that drawing and key reading can go by.
 * terminal_caps looks the entry up and from_entry copies its strings and flags, expanding some
 * with sample numbers to learn whether they are the ANSI forms. A terminal that cannot show the
 * full screen gets a message in refusal, and the other fields are filled in all the same. Without
 * an entry the result is a default TerminalCaps.
 */
#include "console/terminal/private/terminal_caps.h"

namespace zeph {
namespace {

// TERM's value as a message can show it: printable ASCII, cut short.
std::string printable(std::string_view term) {
    std::string out;
    // A space becomes '?' too, and so does a byte from 80h up, whether char is signed or not.
    for (char c : term.substr(0, 40)) out += c > 32 && c < 127 ? c : '?';
    if (term.size() > 40) out += "...";
    return out;
}

struct NamedKey {
    const char* capability;
    Key key;
};

// F2 to F9 are counted on from scan::f1: kf5 is scan::f1 + 4.
constexpr NamedKey kKeys[] = {
    {"kcuu1", extended_key(scan::up)},   {"kcud1", extended_key(scan::down)},
    {"kcub1", extended_key(scan::left)}, {"kcuf1", extended_key(scan::right)},
    {"khome", extended_key(scan::home)}, {"kend", extended_key(scan::end)},
    {"kpp", extended_key(scan::pgup)},   {"knp", extended_key(scan::pgdn)},
    {"kich1", extended_key(scan::ins)},  {"kdch1", extended_key(scan::del)},
    {"kf1", extended_key(scan::f1)},     {"kf2", extended_key(scan::f1 + 1)},
    {"kf3", extended_key(scan::f1 + 2)}, {"kf4", extended_key(scan::f1 + 3)},
    {"kf5", extended_key(scan::f1 + 4)}, {"kf6", extended_key(scan::f1 + 5)},
    {"kf7", extended_key(scan::f1 + 6)}, {"kf8", extended_key(scan::f1 + 7)},
    {"kf9", extended_key(scan::f1 + 8)}, {"kf10", extended_key(scan::f10)},
    {"kf11", extended_key(scan::f11)},   {"kf12", extended_key(scan::f12)},
    {"kcbt", extended_key(scan::tab)},  // Shift-Tab
};

TerminalCaps from_entry(const TerminfoEntry& e, std::string_view term) {
    TerminalCaps c;
    c.from_entry = true;
    c.cursor_address = e.string("cup");
    if (e.flag("hc")) {
        c.refusal = "terminal: TERM=" + printable(term) +
                    " is a hard-copy terminal: it cannot show the full screen";
    } else if (c.cursor_address.empty() || e.flag("gn")) {
        c.refusal = "terminal: TERM=" + printable(term) +
                    " has no cursor addressing: it cannot show the full screen";
    }
    c.enter_alternate = e.string("smcup");
    c.leave_alternate = e.string("rmcup");
    c.autowrap_off = e.string("rmam");
    c.autowrap_on = e.string("smam");
    c.wraps_late = e.flag("xenl") || !e.flag("am");
    c.hide_cursor = e.string("civis");
    c.show_cursor = e.string("cnorm");
    const std::string shape = e.string("Ss");
    c.block_cursor = expand(shape, 1);
    c.underline_cursor = expand(shape, 3);
    // Se is taken only along with Ss: where no shape can be set, there is none to undo.
    c.default_cursor = shape.empty() ? "" : e.string("Se");
    c.clear = e.string("clear");
    c.erase_line = e.string("el");
    c.erase_in_colour = e.flag("bce");
    c.scroll_region = e.string("csr");
    c.insert_lines = e.string("il");
    c.delete_lines = e.string("dl");
    c.scroll_forward = e.string("ind");
    c.scroll_reverse = e.string("ri");
    c.save_cursor = e.string("sc");
    c.restore_cursor = e.string("rc");
    // Both or neither: a pair is dropped when switching screens uses the same saved position, as a
    // smcup of ESC 7 ESC [?47h does. The literals are split because "\x1b7" would read the 7 as
    // another hex digit.
    if (c.save_cursor !=
            "\x1b"
            "7" ||
        c.restore_cursor !=
            "\x1b"
            "8" ||
        c.enter_alternate.find(c.save_cursor) != std::string::npos ||
        c.leave_alternate.find(c.restore_cursor) != std::string::npos)
        c.save_cursor = c.restore_cursor = "";
    // Five x's must come out as one x and four repeats of it.
    c.repeats = expand(e.string("rep"), 'x', 5) == "x\x1b[4b";
    // ANSI's CUP (ESC [ row ; col H from 1) and CUF: the writer's short forms are the same.
    c.ansi_cursor =
        expand(c.cursor_address, 4, 6) == "\x1b[5;7H" && expand(e.string("cuf"), 3) == "\x1b[3C";
    // Colours: how many, when the entry sets them the ANSI way (SGR 30-37, 38;5;n), else none.
    const int colours = e.number("colors");
    // A missing number is -1 and ends as 0 here.
    c.colours = colours > 0 && expand(e.string("setaf"), 1) == "\x1b[31m" ? colours : 0;
    c.alternate_scroll = e.string("kmous").rfind("\x1b[", 0) == 0;
    for (const NamedKey& k : kKeys) {
        std::string bytes = e.string(k.capability);
        // An absent key is empty and fails the size test; a key that sends a single byte is left
        // out, since it would look like typed input.
        if (bytes.size() > 1 && bytes[0] == '\x1b') c.keys.push_back({bytes, k.key});
    }
    return c;
}

}  // namespace

TerminalCaps terminal_caps(std::string_view term, bool in_screen) {
    TerminfoEntry entry{std::string(term)};
    if (!entry.found()) return TerminalCaps{};
    TerminalCaps c = from_entry(entry, term);
    // Must follow from_entry, which sets repeats from the entry.
    if (in_screen) c.repeats = false;
    return c;
}

}  // namespace zeph
