/*
 * Checks how SDL key presses and typed text become the key words of a PC's BIOS, and how pasted
 * UTF-8 becomes keys. The table's cases run through outcome(), which feeds their events in order
 * to one KeyMap and writes the results as a string to compare. A plain letter's press gives
 * nothing by itself: the text event after it brings the character, and the map joins that to the
 * scan code of the press, so the order of events in a case matters. Pasted text goes through
 * pasted_keys() instead, without a KeyMap.
 */
#include "console/window/private/key_map.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "tests/support/case_name.h"

namespace zeph {
namespace {

// A key press as SDL reports it: scancode is the key's place on the keyboard, sym what the layout
// puts there. They differ in the German and French cases, so both are given.
struct Down {
    SDL_Scancode scancode;
    SDL_Keycode sym;
    std::uint16_t mod = KMOD_NONE;
};
// Text that SDL delivers apart from the press; one event may hold several characters.
struct Text {
    const char* utf8;
};
using Event = std::variant<Down, Text>;

// What the events amount to, written as the BIOS's words ("1E61" for a), "break" for Ctrl-Break,
// "disks", "full", "paste" and "picture" for the host's own keys.
std::string outcome(const std::vector<Event>& events) {
    // One map serves the whole list, because text takes its scan code from the press before it; a
    // fresh map for each event would give 0061 in place of 1E61.
    KeyMap map;
    std::string out;
    auto word = [&out](Key k) {
        if (!out.empty()) out += ' ';
        // Tested before the word is formatted, so a break shows by name whatever codes the key
        // carries.
        if (k.ctrl_break) {
            out += "break";
            return;
        }
        char buf[8];
        std::snprintf(buf, sizeof buf, "%04X", k.bios_word());
        out += buf;
    };
    for (const auto& e : events) {
        if (const auto* d = std::get_if<Down>(&e)) {
            auto a = map.key_down(d->scancode, d->sym, d->mod);
            // No action is the normal result for a key whose character comes with the text event,
            // and for Pause or Shift alone.
            if (!a) continue;
            if (a->kind == KeyAction::Kind::key) {
                word(a->key);
            } else {
                if (!out.empty()) out += ' ';
                using K = KeyAction::Kind;
                // The last branch takes whatever kind is not named before it, so a kind added to
                // KeyAction would read as "picture" here until it has its own branch.
                out += a->kind == K::disk_change   ? "disks"
                       : a->kind == K::full_screen ? "full"
                       : a->kind == K::paste       ? "paste"
                                                   : "picture";
            }
        } else {
            // One text may give several keys or none: é! gives 0082 0021, the euro sign nothing.
            for (Key k : map.text(std::get<Text>(e).utf8)) word(k);
        }
    }
    return out;
}

struct Case {
    const char* name;
    std::vector<Event> events;
    const char* expected;
};

class KeyMapping : public ::testing::TestWithParam<Case> {};

TEST_P(KeyMapping, GivesThePcKeyboardsCodes) {
    EXPECT_EQ(outcome(GetParam().events), GetParam().expected);
}

// AltGr is the right Alt, kept apart from kAlt because the two act differently: Alt with X gives
// 2D00 at the press, while AltGr with Q waits for the text and gives 1040 for @.
constexpr std::uint16_t kCtrl = KMOD_LCTRL, kAlt = KMOD_LALT, kShift = KMOD_LSHIFT,
                        kAltGr = KMOD_RALT, kNum = KMOD_NUM;

// The high byte of each word is the scan code, the low byte the character: keypad 8 is 4800 as a
// cursor key and 4838 with Num Lock on, when the text brings 38h. Ctrl and left Alt combinations
// act at the press, so text that follows them must add nothing, like the "a" after 1001 or the "V"
// after the second paste.
INSTANTIATE_TEST_SUITE_P(
    Keys, KeyMapping,
    ::testing::Values(
        Case{"letter_from_text", {Down{SDL_SCANCODE_A, SDLK_a}, Text{"a"}}, "1E61"},
        Case{"shifted_letter", {Down{SDL_SCANCODE_A, SDLK_a, kShift}, Text{"A"}}, "1E41"},
        Case{"space", {Down{SDL_SCANCODE_SPACE, SDLK_SPACE}, Text{" "}}, "3920"},
        // A German keyboard: the key right of L types ö (CP437 94h), at the PC's ; place.
        Case{"german_o_umlaut", {Down{SDL_SCANCODE_SEMICOLON, 0xF6}, Text{"\xC3\xB6"}}, "2794"},
        Case{
            "altgr_types_its_character", {Down{SDL_SCANCODE_Q, SDLK_q, kAltGr}, Text{"@"}}, "1040"},
        Case{
            "no_pc_character_is_dropped", {Down{SDL_SCANCODE_E, SDLK_e}, Text{"\xE2\x82\xAC"}}, ""},
        Case{"composed_text_without_key", {Text{"\xC3\xA9!"}}, "0082 0021"},
        // Overlong, surrogate, stray and cut-off bytes type nothing; the rest is typed.
        Case{"malformed_text_types_the_rest",
             {Text{"a\xE0\x81\x81"
                   "b\xED\xA0\x80"
                   "c\x80\xC3\xA9\xE2\x96"}},
             "0061 0062 0063 0082"},
        Case{"escape", {Down{SDL_SCANCODE_ESCAPE, SDLK_ESCAPE}}, "011B"},
        Case{"enter_and_keypad_enter",
             {Down{SDL_SCANCODE_RETURN, SDLK_RETURN}, Down{SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER}},
             "1C0D 1C0D"},
        Case{"ctrl_enter", {Down{SDL_SCANCODE_RETURN, SDLK_RETURN, kCtrl}}, "1C0A"},
        Case{"backspace_tab_shift_tab",
             {Down{SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE}, Down{SDL_SCANCODE_TAB, SDLK_TAB},
              Down{SDL_SCANCODE_TAB, SDLK_TAB, kShift}},
             "0E08 0F09 0F00"},
        Case{"function_keys",
             {Down{SDL_SCANCODE_F1, SDLK_F1}, Down{SDL_SCANCODE_F10, SDLK_F10},
              Down{SDL_SCANCODE_F11, SDLK_F11}, Down{SDL_SCANCODE_F12, SDLK_F12}},
             "3B00 4400 8500 8600"},
        Case{"function_keys_with_shift_ctrl_alt",
             {Down{SDL_SCANCODE_F1, SDLK_F1, kShift}, Down{SDL_SCANCODE_F2, SDLK_F2, kCtrl},
              Down{SDL_SCANCODE_F3, SDLK_F3, kAlt}, Down{SDL_SCANCODE_F12, SDLK_F12, kAlt}},
             "5400 5F00 6A00 8C00"},
        Case{"cursor_block",
             {Down{SDL_SCANCODE_UP, SDLK_UP}, Down{SDL_SCANCODE_PAGEDOWN, SDLK_PAGEDOWN},
              Down{SDL_SCANCODE_HOME, SDLK_HOME}, Down{SDL_SCANCODE_DELETE, SDLK_DELETE},
              Down{SDL_SCANCODE_INSERT, SDLK_INSERT}},
             "4800 5100 4700 5300 5200"},
        Case{"ctrl_cursor_block",
             {Down{SDL_SCANCODE_LEFT, SDLK_LEFT, kCtrl},
              Down{SDL_SCANCODE_PAGEUP, SDLK_PAGEUP, kCtrl},
              Down{SDL_SCANCODE_END, SDLK_END, kCtrl}},
             "7300 8400 7500"},
        Case{"keypad_without_num_lock_moves", {Down{SDL_SCANCODE_KP_8, SDLK_KP_8}}, "4800"},
        Case{"keypad_with_num_lock_types",
             {Down{SDL_SCANCODE_KP_8, SDLK_KP_8, kNum}, Text{"8"}},
             "4838"},
        Case{"ctrl_letter_by_the_layouts_letter",
             // A French keyboard: the key at the PC's Q place is A; Ctrl with it is Ctrl-A.
             {Down{SDL_SCANCODE_Q, SDLK_a, kCtrl}, Text{"a"}},
             "1001"},
        Case{"alt_letter_and_digit",
             {Down{SDL_SCANCODE_X, SDLK_x, kAlt}, Text{"x"}, Down{SDL_SCANCODE_1, SDLK_1, kAlt}},
             "2D00 7800"},
        Case{"ctrl_c_and_ctrl_pause_are_ctrl_break",
             {Down{SDL_SCANCODE_C, SDLK_c, kCtrl}, Down{SDL_SCANCODE_PAUSE, SDLK_PAUSE, kCtrl}},
             "break break"},
        Case{"pause_alone_is_nothing", {Down{SDL_SCANCODE_PAUSE, SDLK_PAUSE}}, ""},
        Case{"ctrl_f4_changes_disks", {Down{SDL_SCANCODE_F4, SDLK_F4, kCtrl}}, "disks"},
        Case{"alt_enter_full_screen", {Down{SDL_SCANCODE_RETURN, SDLK_RETURN, kAlt}}, "full"},
        Case{"ctrl_f5_takes_a_picture", {Down{SDL_SCANCODE_F5, SDLK_F5, kCtrl}}, "picture"},
        Case{"shift_insert_and_ctrl_shift_v_paste",
             {Down{SDL_SCANCODE_INSERT, SDLK_INSERT, kShift},
              Down{SDL_SCANCODE_V, SDLK_v, kCtrl | kShift}, Text{"V"}},
             "paste paste"},
        Case{"modifier_alone_is_nothing", {Down{SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, kShift}}, ""}),
    testing::named_by([](const auto& c) { return std::string(c.name); }));

// The pasted keys as the CP437 bytes they type; every one without a scan code.
std::string typed(std::string_view utf8) {
    std::string out;
    for (Key k : pasted_keys(utf8)) {
        EXPECT_EQ(k.bios_word() >> 8, 0);
        // Keeps the low byte as one char, so é compares as the single byte 82h and not as its two
        // UTF-8 bytes.
        out += static_cast<char>(k.bios_word() & 0xFF);
    }
    return out;
}

// A carriage return with its line feed makes one blank, not two, and a line end after the last
// word makes none.
TEST(PastedKeys, TypeEachCharacterInItsPcFormLineEndsAsBlanks) {
    const struct {
        const char* utf8;
        const char* expected;
    } cases[] = {
        {"colour\xE2\x80\x93options\xE2\x80\xA6", "colour-options..."},  // look-alikes
        {"caf\xC3\xA9 \xC2\xBD", "caf\x82 \xAB"},                        // CP437's own
        {"one\r\ntwo\tthree\n", "one two three"},  // line ends and tabs between words only
        {"\xE4\xB8\xADx\xF0\x9F\x98\x80", "x"},    // no form: left out
        {"e\xCC\x81", "e"},                        // a combining accent has no width
        {"a\x1B[1mb\x07", "a[1mb"},                // other control characters left out
        {"\xFF\xFEok", "ok"},                      // not UTF-8
    };
    for (const auto& c : cases) EXPECT_EQ(typed(c.utf8), c.expected) << c.utf8;
}

TEST(PastedKeys, AtMostTheLimit) {
    EXPECT_EQ(pasted_keys(std::string(5000, 'x')).size(), kPasteLimit);
    // The ellipsis types three dots but there is room for one, so the limit counts keys typed, not
    // characters pasted, and may cut a replacement short.
    EXPECT_EQ(pasted_keys(std::string(kPasteLimit - 1, 'x') + "\xE2\x80\xA6").size(), kPasteLimit);
}

}  // namespace
}  // namespace zeph
