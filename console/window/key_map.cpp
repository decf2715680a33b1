#include "console/window/private/key_map.h"

#include "console/cp437.h"
#include "platform/core/utf8.h"

namespace zeph {
namespace {

// The PC's scan code of a key by its place on the keyboard; 0 for none.
std::uint8_t pc_scan(SDL_Scancode s) {
    // SDL numbers the letters alphabetically and the PC by keyboard row, hence the table: Q is
    // entry 16 and gives 0x10.
    if (s >= SDL_SCANCODE_A && s <= SDL_SCANCODE_Z) {
        static constexpr std::uint8_t kLetters[26] = {
            0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
            0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};
        return kLetters[s - SDL_SCANCODE_A];
    }
    // SDL puts 0 after 9, as the PC does, so one sum covers the row: 1 gives 2, and 0 gives 2 + 9
    // = 0x0B.
    if (s >= SDL_SCANCODE_1 && s <= SDL_SCANCODE_0)
        return static_cast<std::uint8_t>(2 + s - SDL_SCANCODE_1);
    switch (s) {
        case SDL_SCANCODE_MINUS:
            return 0x0C;
        case SDL_SCANCODE_EQUALS:
            return 0x0D;
        case SDL_SCANCODE_LEFTBRACKET:
            return 0x1A;
        case SDL_SCANCODE_RIGHTBRACKET:
            return 0x1B;
        case SDL_SCANCODE_BACKSLASH:
        case SDL_SCANCODE_NONUSHASH:
            return 0x2B;
        case SDL_SCANCODE_SEMICOLON:
            return 0x27;
        case SDL_SCANCODE_APOSTROPHE:
            return 0x28;
        case SDL_SCANCODE_GRAVE:
            return 0x29;
        case SDL_SCANCODE_COMMA:
            return 0x33;
        case SDL_SCANCODE_PERIOD:
            return 0x34;
        case SDL_SCANCODE_SLASH:
        case SDL_SCANCODE_KP_DIVIDE:
            return 0x35;
        case SDL_SCANCODE_SPACE:
            return scan::space;
        case SDL_SCANCODE_NONUSBACKSLASH:
            return 0x56;
        case SDL_SCANCODE_KP_MULTIPLY:
            return 0x37;
        case SDL_SCANCODE_KP_MINUS:
            return 0x4A;
        case SDL_SCANCODE_KP_PLUS:
            return 0x4E;
        case SDL_SCANCODE_KP_7:
            return 0x47;
        case SDL_SCANCODE_KP_8:
            return 0x48;
        case SDL_SCANCODE_KP_9:
            return 0x49;
        case SDL_SCANCODE_KP_4:
            return 0x4B;
        case SDL_SCANCODE_KP_5:
            return 0x4C;
        case SDL_SCANCODE_KP_6:
            return 0x4D;
        case SDL_SCANCODE_KP_1:
            return 0x4F;
        case SDL_SCANCODE_KP_2:
            return 0x50;
        case SDL_SCANCODE_KP_3:
            return 0x51;
        case SDL_SCANCODE_KP_0:
            return 0x52;
        case SDL_SCANCODE_KP_PERIOD:
            return 0x53;
        default:
            return 0;
    }
}

// The cursor block, alone or on the keypad without Num Lock: its scan code plain, with Ctrl
// and with Alt (the keypad's keys have no Alt code).
struct NavKey {
    // alt is 0 for a keypad key; key_down rules out the keypad before it reads the field.
    std::uint8_t plain, ctrl, alt;
};
std::optional<NavKey> nav_key(SDL_Scancode s, bool num_lock) {
    switch (s) {
        case SDL_SCANCODE_HOME:
            return NavKey{scan::home, 0x77, 0x97};
        case SDL_SCANCODE_UP:
            return NavKey{scan::up, 0x8D, 0x98};
        case SDL_SCANCODE_PAGEUP:
            return NavKey{scan::pgup, 0x84, 0x99};
        case SDL_SCANCODE_LEFT:
            return NavKey{scan::left, 0x73, 0x9B};
        case SDL_SCANCODE_RIGHT:
            return NavKey{scan::right, 0x74, 0x9D};
        case SDL_SCANCODE_END:
            return NavKey{scan::end, 0x75, 0x9F};
        case SDL_SCANCODE_DOWN:
            return NavKey{scan::down, 0x91, 0xA0};
        case SDL_SCANCODE_PAGEDOWN:
            return NavKey{scan::pgdn, 0x76, 0xA1};
        case SDL_SCANCODE_INSERT:
            return NavKey{scan::ins, 0x92, 0xA2};
        case SDL_SCANCODE_DELETE:
            return NavKey{scan::del, 0x93, 0xA3};
        default:
            break;
    }
    // With Num Lock on, the keypad's keys go on to the later steps of key_down, and unmodified
    // ones to the text input.
    if (num_lock) return std::nullopt;
    switch (s) {
        case SDL_SCANCODE_KP_7:
            return NavKey{scan::home, 0x77, 0};
        case SDL_SCANCODE_KP_8:
            return NavKey{scan::up, 0x8D, 0};
        case SDL_SCANCODE_KP_9:
            return NavKey{scan::pgup, 0x84, 0};
        case SDL_SCANCODE_KP_4:
            return NavKey{scan::left, 0x73, 0};
        case SDL_SCANCODE_KP_6:
            return NavKey{scan::right, 0x74, 0};
        case SDL_SCANCODE_KP_1:
            return NavKey{scan::end, 0x75, 0};
        case SDL_SCANCODE_KP_2:
            return NavKey{scan::down, 0x91, 0};
        case SDL_SCANCODE_KP_3:
            return NavKey{scan::pgdn, 0x76, 0};
        case SDL_SCANCODE_KP_0:
            return NavKey{scan::ins, 0x92, 0};
        case SDL_SCANCODE_KP_PERIOD:
            return NavKey{scan::del, 0x93, 0};
        default:
            return std::nullopt;
    }
}

// F1-F12 with their Shift, Ctrl and Alt codes.
std::optional<std::uint8_t> function_key(SDL_Scancode s, bool shift, bool ctrl, bool alt) {
    if (s >= SDL_SCANCODE_F1 && s <= SDL_SCANCODE_F10) {
        const int n = s - SDL_SCANCODE_F1;
        // Alt wins over Ctrl, and Ctrl over Shift, when several are held. Shift-F3 gives 0x54 + 2
        // = 0x56.
        const int base = alt ? 0x68 : ctrl ? 0x5E : shift ? 0x54 : scan::f1;
        return static_cast<std::uint8_t>(base + n);
    }
    // These two need bases of their own. Carrying on from F10 would collide: Shift-F11 would be
    // 0x54 + 10 = 0x5E, which is Ctrl-F1.
    if (s == SDL_SCANCODE_F11 || s == SDL_SCANCODE_F12) {
        const int n = s - SDL_SCANCODE_F11;
        const int base = alt ? 0x8B : ctrl ? 0x89 : shift ? 0x87 : scan::f11;
        return static_cast<std::uint8_t>(base + n);
    }
    return std::nullopt;
}

KeyAction key_action(Key k) {
    return {KeyAction::Kind::key, k};
}

// Alt with a key of the typing block: the BIOS gives no character, only a code.
std::uint8_t alt_scan(SDL_Scancode s, std::uint8_t position) {
    // The digit row has its own run under Alt, with minus and equals right after it: 1 gives 0x78
    // and 0 gives 0x78 + 9 = 0x81.
    if (s >= SDL_SCANCODE_1 && s <= SDL_SCANCODE_0)
        return static_cast<std::uint8_t>(0x78 + s - SDL_SCANCODE_1);
    if (s == SDL_SCANCODE_MINUS) return 0x82;
    if (s == SDL_SCANCODE_EQUALS) return 0x83;
    return position;
}

// Ctrl with a key of the typing block: the control character it gives, if any.
std::optional<std::uint8_t> ctrl_char(SDL_Keycode sym) {
    // Goes by the layout's symbol, not the key's place, so Ctrl-Z is 26 wherever the layout puts
    // Z.
    if (sym >= SDLK_a && sym <= SDLK_z) return static_cast<std::uint8_t>(sym - SDLK_a + 1);
    switch (sym) {
        case SDLK_LEFTBRACKET:
            return 0x1B;
        case SDLK_BACKSLASH:
            return 0x1C;
        case SDLK_RIGHTBRACKET:
            return 0x1D;
        case SDLK_MINUS:
            return 0x1F;
        default:
            return std::nullopt;
    }
}

}  // namespace

std::optional<KeyAction> KeyMap::key_down(SDL_Scancode s, SDL_Keycode sym, std::uint16_t mod) {
    const bool shift = mod & KMOD_SHIFT, ctrl = mod & KMOD_CTRL;
    // Right Alt is AltGr on most layouts outside the US: it types characters.
    const bool alt = mod & KMOD_LALT;
    const std::uint8_t position = pc_scan(s);
    pending_scan_ = position;
    drop_text_ = false;

    if (ctrl && s == SDL_SCANCODE_F4) return KeyAction{KeyAction::Kind::disk_change, {}};
    if (ctrl && s == SDL_SCANCODE_F5) return KeyAction{KeyAction::Kind::screenshot, {}};
    // A terminal's paste keys; the program does not see Shift-Ins or Ctrl-Shift-V.
    if ((shift && !ctrl && !alt && s == SDL_SCANCODE_INSERT) || (ctrl && shift && sym == SDLK_v)) {
        drop_text_ = true;
        return KeyAction{KeyAction::Kind::paste, {}};
    }
    if (alt && (s == SDL_SCANCODE_RETURN || s == SDL_SCANCODE_KP_ENTER))
        return KeyAction{KeyAction::Kind::full_screen, {}};
    if (ctrl && (s == SDL_SCANCODE_PAUSE || sym == SDLK_c)) {
        drop_text_ = true;
        return key_action(ctrl_break_key());
    }
    if (auto f = function_key(s, shift, ctrl, alt)) return key_action(extended_key(*f));
    if (auto nav = nav_key(s, mod & KMOD_NUM)) {
        const bool keypad = s >= SDL_SCANCODE_KP_1 && s <= SDL_SCANCODE_KP_PERIOD;
        if (alt && !keypad) return key_action(extended_key(nav->alt));
        if (ctrl) return key_action(extended_key(nav->ctrl));
        // Shift on the keypad without Num Lock types its digit, as on the PC.
        if (!(keypad && shift)) return key_action(extended_key(nav->plain));
        return std::nullopt;
    }
    switch (s) {
        case SDL_SCANCODE_ESCAPE:
            return key_action(alt ? extended_key(scan::esc) : ascii_key(0x1B, scan::esc));
        case SDL_SCANCODE_RETURN:
        case SDL_SCANCODE_KP_ENTER:
            return key_action(ascii_key(ctrl ? 0x0A : 0x0D, scan::enter));
        case SDL_SCANCODE_BACKSPACE:
            if (alt) return key_action(extended_key(scan::backspace));
            return key_action(ascii_key(ctrl ? 0x7F : 0x08, scan::backspace));
        case SDL_SCANCODE_TAB:
            if (alt) return key_action(extended_key(0xA5));
            if (ctrl) return key_action(extended_key(0x94));
            return key_action(shift ? extended_key(scan::tab) : ascii_key(0x09, scan::tab));
        default:
            break;
    }
    if (position == 0 || (!ctrl && !alt)) return std::nullopt;  // the text input brings it
    drop_text_ = true;
    if (alt) return key_action(extended_key(alt_scan(s, position)));
    if (s == SDL_SCANCODE_2) return key_action(extended_key(0x03));  // Ctrl-@: NUL
    if (auto c = ctrl_char(sym)) return key_action(ascii_key(*c, position));
    drop_text_ = false;
    return std::nullopt;
}

std::vector<Key> KeyMap::text(std::string_view utf8) {
    std::vector<Key> keys;
    if (drop_text_) {
        drop_text_ = false;
        return keys;
    }
    // A malformed byte types nothing; the characters around it are typed. A character cut off
    // at the end is dropped.
    while (!utf8.empty()) {
        const Utf8Char c = decode_utf8(utf8);
        utf8.remove_prefix(c.length);
        if (c.status != Utf8Char::complete || c.code < 32 || c.code == 127) continue;
        if (auto code = cp437_from_unicode(c.code)) {
            keys.push_back(ascii_key(*code, pending_scan_));
            pending_scan_ = 0;  // one key, one character; the rest of a composed text has none
        }
    }
    return keys;
}

std::vector<Key> pasted_keys(std::string_view utf8) {
    std::vector<Key> keys;
    std::size_t blanks = 0;  // blanks of line ends and tabs not typed yet
    while (!utf8.empty() && keys.size() < kPasteLimit) {
        const Utf8Char c = decode_utf8(utf8);
        utf8.remove_prefix(c.length);
        if (c.status != Utf8Char::complete) continue;
        if (c.code == U'\n' || c.code == U'\t') ++blanks;
        if (c.code < 32 || c.code == 127) continue;
        unsigned char form[3];
        const int n = cp437_form(c.code, form);
        if (n <= 0) continue;
        // A line end or a tab is a blank between the words, none after the last.
        for (; blanks > 0 && keys.size() < kPasteLimit; --blanks) keys.push_back(ascii_key(' ', 0));
        for (int k = 0; k < n && keys.size() < kPasteLimit; ++k)
            keys.push_back(ascii_key(form[k], 0));
    }
    return keys;
}

}  // namespace zeph
