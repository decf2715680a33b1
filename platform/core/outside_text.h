#pragma once
// Text from outside the program (a setting's value, a file name, another program's words)
// quoted in a message: it must not reach the user's terminal as control sequences, break the
// message's one line, or drown it.
#include <cstddef>
#include <string>
#include <string_view>

namespace zeph {

struct OutsideTextForm {
    std::size_t limit = 60;  // characters kept; a longer text is cut and ends with the ellipsis
    // For the PC's screen: a character beyond ASCII shows as '?', the ellipsis as "...".
    bool ascii = false;
};

// The text with control characters (C0, DEL, C1) and bytes that are not valid UTF-8 escaped (\e,
// \n, \r, \t, \xNN), cut at `limit` characters.
std::string outside_text(std::string_view text, OutsideTextForm form = {});

}  // namespace zeph
