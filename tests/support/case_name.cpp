/*
 * Builds a test name out of free text. Depending on its kind, a character adds itself, a word, a
 * hex code or just a separator. Underscores left at the end are stripped last, once no more text
 * can follow them.
 */
#include "tests/support/case_name.h"

#include <cctype>
#include <cstdio>

namespace zeph::testing {

namespace {

// Punctuation by name, so that cases that differ only in it keep apart.
const char* word_for(char c) {
    switch (c) {
        case '\\':
            return "backslash";
        case '/':
            return "slash";
        case ':':
            return "colon";
        case '.':
            return "dot";
        case ',':
            return "comma";
        case '*':
            return "star";
        case '?':
            return "question";
        case '-':
            return "dash";
        case '_':
            return "underscore";
        case '+':
            return "plus";
        case '$':
            return "dollar";
        case '#':
            return "hash";
        case '@':
            return "at";
        case '~':
            return "tilde";
        case '"':
            return "quote";
        default:
            return nullptr;
    }
}

}  // namespace

std::string case_name(std::string_view what) {
    std::string name;
    auto separate = [&] {
        // No underscore leads the name and none is doubled, whatever separators meet.
        if (!name.empty() && name.back() != '_') name += '_';
    };
    for (char c : what) {
        // std::isalnum is undefined for a negative char, hence the unsigned value.
        auto u = static_cast<unsigned char>(c);
        if (std::isalnum(u)) {
            name += c;
        } else if (const char* word = word_for(c)) {
            separate();
            name += word;
            name += '_';
        } else if (u >= 0x80) {
            // Room for the x, two digits and the ending null.
            char hex[4];
            std::snprintf(hex, sizeof hex, "x%02X", u);
            separate();
            name += hex;
        } else {
            separate();
        }
    }
    while (!name.empty() && name.back() == '_') name.pop_back();
    // Text of spaces alone leaves nothing as well, and a test name cannot be empty.
    return name.empty() ? "empty" : name;
}

}  // namespace zeph::testing
