#pragma once
#include <SDL.h>

#include <optional>
#include <string_view>
#include <vector>

#include "console/key.h"

namespace zeph {

// What a key typed in the window means: a key for the program, or one of the host's own (the
// disk change, full screen, a paste of the clipboard, a picture of the screen).
struct KeyAction {
    enum class Kind { key, disk_change, full_screen, paste, screenshot };
    Kind kind = Kind::key;
    Key key{};
};

// Turns the window's keyboard events into the PC keyboard's codes as the BIOS gives them. The
// keys that type a character are taken from the text input, so that other layouts type what
// their keys show; their key event only lends its scan code (the key's place on the keyboard,
// as on the PC) to the character that follows.
class KeyMap {
  public:
    // A key pressed or repeated: an action, or nothing when the text input brings the key.
    std::optional<KeyAction> key_down(SDL_Scancode scancode, SDL_Keycode sym, std::uint16_t mod);
    // Text typed (UTF-8): one key a character that the PC's character set has.
    std::vector<Key> text(std::string_view utf8);

  private:
    std::uint8_t pending_scan_ = 0;
    bool drop_text_ = false;  // the key event gave its own key already
};

// The most keys a paste types: the programs' fields are one line long.
constexpr std::size_t kPasteLimit = 1000;

// Text pasted (UTF-8) as keys: each character in its PC form, as a document's characters are
// shown; characters that have none and control characters are left out, but for line ends and
// tabs, which are blanks between words (the fields are one line).
std::vector<Key> pasted_keys(std::string_view utf8);

}  // namespace zeph
