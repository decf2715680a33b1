/*
 * Normalises DOS names and paths purely as text. Names from a host directory and names from a
 * program both pass through canonical, so afterwards they can be compared as plain strings;
 * matches expects names in that form. parse_path resolves a path name by name against the current
 * directory of its drive, and path_text turns the outcome back into text.
 */
#include "platform/dos/dos_names.h"

#include <cstring>

namespace zeph::dos_names {
namespace {

// The test for '\0' is needed because strchr also finds the end of its string and would accept
// that character.
bool valid_char(char c) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
    // Bytes above 127 would need the code page of the host names; none of ours has them.
    return c != '\0' && std::strchr("!#$%&'()-@^_`{}~", c) != nullptr;
}

char upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// One part (name or extension): trailing blanks dropped, upper-cased, checked.
std::optional<std::string> part(std::string_view s, std::size_t max, bool wildcards) {
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    // A '*' ends its part, so "A*BC" becomes "A*". The length is checked on what is left, the '*'
    // included: "ABCDEFGH*" has 9 characters and is refused as a name part. A blank inside a part
    // is refused by valid_char.
    std::string out;
    for (char c : s) {
        if (wildcards && c == '*') {
            out += '*';
            break;
        }
        if (!(wildcards && c == '?') && !valid_char(c)) return std::nullopt;
        out += upper(c);
    }
    if (out.size() > max) return std::nullopt;
    return out;
}

// The blank-padded 11-character field form; '*' fills its part with '?'.
std::string fields(std::string_view name) {
    // "A*.C" becomes 'A', seven '?', 'C' and two blanks.
    std::string f(11, ' ');
    auto dot = name.find('.');
    auto fill = [&](std::string_view p, std::size_t at, std::size_t width) {
        for (std::size_t i = 0; i < p.size() && i < width; ++i) {
            if (p[i] == '*') {
                for (std::size_t j = i; j < width; ++j) f[at + j] = '?';
                return;
            }
            f[at + i] = p[i];
        }
    };
    fill(name.substr(0, dot), 0, 8);
    if (dot != std::string_view::npos) fill(name.substr(dot + 1), 8, 3);
    return f;
}

}  // namespace

std::optional<std::string> canonical(std::string_view name, bool wildcards) {
    auto dot = name.find('.');
    auto base = part(name.substr(0, dot), 8, wildcards);
    // A name needs a base, so ".TXT" is refused, and so are "." and "..", which parse_path
    // therefore handles before it calls this.
    if (!base || base->empty()) return std::nullopt;
    if (dot == std::string_view::npos) return base;
    auto ext_text = name.substr(dot + 1);
    if (ext_text.find('.') != std::string_view::npos) return std::nullopt;
    auto ext = part(ext_text, 3, wildcards);
    if (!ext) return std::nullopt;
    // An empty extension loses its dot: "MAP." gives "MAP".
    return ext->empty() ? *base : *base + "." + *ext;
}

std::optional<std::string> host_entry(std::string_view host_name) {
    auto c = canonical(host_name);
    // A shorter result means that canonical dropped something, as with "MAP." (4 characters
    // against 3). Such a name is refused, while "map.dat" is accepted as "MAP.DAT".
    if (!c || c->size() != host_name.size()) return std::nullopt;
    for (std::size_t i = 0; i < c->size(); ++i) {
        if ((*c)[i] != upper(host_name[i])) return std::nullopt;
    }
    return c;
}

bool matches(std::string_view pattern, std::string_view name) {
    std::string p = fields(pattern), n = fields(name);
    // A pattern without a dot has a blank extension field, so "*" matches "README" but not
    // "A.TXT"; "*.*" matches both.
    for (std::size_t i = 0; i < 11; ++i) {
        if (p[i] != '?' && p[i] != n[i]) return false;
    }
    return true;
}

// With C:\GAMES current, "..\DOS\A?.TXT" goes from {GAMES} to {}, then {DOS}, then {DOS, A?.TXT}
// when wildcards are allowed. On an error the path may hold the names resolved so far.
// current_drive is used as an index and must lie in 0 to 25.
ParsedPath parse_path(std::string_view text, int current_drive, const CurrentDirs& current_dirs,
                      bool wildcards) {
    ParsedPath r;
    r.path.drive = current_drive;
    if (text.size() >= 2 && text[1] == ':') {
        char d = upper(text[0]);
        if (d < 'A' || d > 'Z') {
            r.error = PathError::invalid_drive;
            return r;
        }
        r.path.drive = d - 'A';
        text.remove_prefix(2);
    }
    auto& names = r.path.names;
    auto is_sep = [](char c) { return c == '\\' || c == '/'; };
    if (!text.empty() && is_sep(text[0])) {
        text.remove_prefix(1);
    } else {
        // Taken from the drive just parsed, so "D:FOO" starts in D's current directory even while
        // C is current.
        names = current_dirs[r.path.drive];
    }
    // "C:" alone is the drive's current directory and "C:\" its root; neither is an error.
    if (text.empty()) return r;
    while (true) {
        std::size_t end = 0;
        while (end < text.size() && !is_sep(text[end])) ++end;
        std::string_view name = text.substr(0, end);
        bool last = end == text.size();
        if (name == "..") {
            if (!names.empty()) names.pop_back();
        } else if (name != ".") {
            // Wildcards count in the last name only; a '*' further up gives bad_path. A doubled
            // separator yields an empty name, which canonical refuses too.
            auto c = canonical(name, wildcards && last);
            if (!c) {
                r.error = last ? PathError::bad_name : PathError::bad_path;
                return r;
            }
            names.push_back(*c);
        }
        if (last) return r;
        text.remove_prefix(end + 1);
        if (text.empty()) {
            // "C:\GAMES\" names no entry: DOS refuses a trailing backslash.
            r.error = PathError::bad_path;
            return r;
        }
    }
}

std::string path_text(int drive, const std::vector<std::string>& names) {
    std::string s(1, static_cast<char>('A' + drive));
    s += ":";
    // The root alone ends with a backslash; the loop below puts one before each name and none at
    // the end.
    if (names.empty()) return s + "\\";
    for (const auto& n : names) s += "\\" + n;
    return s;
}

}  // namespace zeph::dos_names
