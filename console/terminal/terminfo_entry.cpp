#include "console/terminal/private/terminfo_entry.h"

// term.h defines every capability's long name as a macro (tab, lines, cursor_address, ...):
// it is kept to this file.
#include <term.h>

namespace zeph {
namespace {

std::string without_padding(const char* s) {
    std::string out;
    for (; *s; ++s) {
        if (s[0] == '$' && s[1] == '<') {
            const char* end = s + 2;
            while (*end && *end != '>') ++end;
            if (*end == '>') {
                s = end;
                continue;
            }
        }
        out += *s;
    }
    return out;
}

}  // namespace

TerminfoEntry::TerminfoEntry(const std::string& name) {
    int status = 0;
    // setupterm gives 0 (OK) for an entry found.
    if (name.empty() || setupterm(name.c_str(), -1, &status) != 0) return;
    term_ = cur_term;
}

TerminfoEntry::~TerminfoEntry() {
    if (term_) del_curterm(static_cast<TERMINAL*>(term_));
}

// The tiget* calls read the current entry: this one, set again in case another was read since.
std::string TerminfoEntry::string(const char* capability) const {
    if (!term_) return {};
    set_curterm(static_cast<TERMINAL*>(term_));
    char* s = tigetstr(capability);
    if (s == nullptr || s == reinterpret_cast<char*>(-1)) return {};
    return without_padding(s);
}

bool TerminfoEntry::flag(const char* capability) const {
    if (!term_) return false;
    set_curterm(static_cast<TERMINAL*>(term_));
    return tigetflag(capability) > 0;
}

int TerminfoEntry::number(const char* capability) const {
    if (!term_) return -1;
    set_curterm(static_cast<TERMINAL*>(term_));
    const int n = tigetnum(capability);
    return n >= 0 ? n : -1;
}

std::string expand(const std::string& capability, int p1, int p2) {
    if (capability.empty()) return {};
    const char* s = tiparm(capability.c_str(), p1, p2);
    return s ? s : "";
}

}  // namespace zeph
