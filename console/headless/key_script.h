#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "console/key.h"

namespace zeph {

// One step of a headless key script (ZEPH_KEYS).
struct ScriptKey {
    Key key;
    std::uint64_t at_us = 0;   // available once the program's clock reaches this
    bool disk_change = false;  // CtrlF4: the host's disk-change key, never seen by the program
};

struct KeyScriptResult {
    std::vector<ScriptKey> keys;
    std::string error;  // the token that was not understood, as a one-line message
};

// Tokens separated by blanks: key names (Esc, Enter, F1..F12, CtrlBreak, CtrlF4, ...), "text"
// typing each character, a single character, #N for the key with code N, and @MS deferring the
// keys after it until the clock reaches MS milliseconds.
KeyScriptResult parse_key_script(std::string_view script);

}  // namespace zeph
