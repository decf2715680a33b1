/*
 * Global text-console functions that forward to the active Console, its screen model and the
 * active PcSpeaker, looked up anew on each call. Operations that move the cursor or alter cells in
 * place go through scr(), which prepares the console first. Window, colour and cursor-shape
 * settings and plain queries reach the screen model directly, while text goes through the
 * console's own put and write.
 */
#include "console/conio.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "console/console.h"
#include "platform/core/active.h"
#include "platform/speaker/pc_speaker.h"

namespace {

zeph::Console& con() {
    return zeph::Active<zeph::Console>::get();
}

// Both steps run before the caller's change, because the reference is returned only afterwards.
// Fetch it afresh for each operation; a kept reference would skip them.
zeph::ScreenModel& scr() {
    con().full_screen_op();
    con().keep_shown();  // what the calls before this one changed
    return con().screen();
}

}  // namespace

// Setting the window and the colours is no full-screen operation: a program does both before
// writing plain lines.
void window(int l, int t, int r, int b) {
    con().screen().window(l, t, r, b);
}
void gotoxy(int x, int y) {
    scr().gotoxy(x, y);
}
int wherex() {
    // Only reads the position, so it bypasses scr() and doesn't count as a full-screen operation.
    return con().screen().wherex();
}
int wherey() {
    return con().screen().wherey();
}
void clrscr() {
    scr().clrscr();
}
void clreol() {
    scr().clreol();
}
void insline() {
    scr().insline();
}
void delline() {
    scr().delline();
}
void textcolor(int c) {
    con().screen().textcolor(c);
}
void textbackground(int c) {
    con().screen().textbackground(c);
}
void textattr(int a) {
    con().screen().textattr(a);
}

void gettextinfo(text_info* info) {
    const auto& s = con().screen();
    const auto& w = s.window_rect();
    info->winleft = static_cast<unsigned char>(w.left);
    info->wintop = static_cast<unsigned char>(w.top);
    info->winright = static_cast<unsigned char>(w.right);
    info->winbottom = static_cast<unsigned char>(w.bottom);
    info->attribute = s.attribute();
    info->normattr = 0x07;
    info->currmode = s.rows() == zeph::ScreenModel::kRows ? 3 : 64;  // 80x25 colour, or C4350
    info->screenheight = static_cast<unsigned char>(s.rows());
    info->screenwidth = zeph::ScreenModel::kColumns;
    info->curx = static_cast<unsigned char>(s.wherex());
    info->cury = static_cast<unsigned char>(s.wherey());
}

int putch(int ch) {
    con().put(static_cast<std::uint8_t>(ch));
    // The result is in 0..255, so putch(-1) returns 255.
    return static_cast<std::uint8_t>(ch);
}

int cputs(const char* text) {
    con().write(text);
    return 0;
}

int cprintf(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    // The first pass only measures and uses up `copy`, leaving `args` for the second. For "%d"
    // with 42, n is 2: the buffer gets 3 bytes for the terminator, then shrinks to 2 so the zero
    // isn't written. An empty or failed format writes nothing, and n is returned as it is.
    int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (n > 0) {
        std::string buf(static_cast<std::size_t>(n) + 1, '\0');
        std::vsnprintf(buf.data(), buf.size(), format, args);
        buf.resize(static_cast<std::size_t>(n));
        con().write(buf);
    }
    va_end(args);
    return n;
}

void putcell(unsigned offset, unsigned char ch, unsigned char attribute) {
    scr().putcell(offset, ch, attribute);
}

// Coordinates are 1-based, inclusive and relative to the whole screen, not the window. A rectangle
// that doesn't fit returns 0 with the destination untouched.
int gettext(int l, int t, int r, int b, void* destination) {
    using zeph::ScreenModel;
    const auto& screen = con().screen();
    if (l < 1 || t < 1 || r > ScreenModel::kColumns || b > screen.rows() || l > r || t > b)
        return 0;
    const auto& cells = screen.bytes();
    auto* out = static_cast<unsigned char*>(destination);
    for (int row = t; row <= b; ++row) {
        // Two bytes per cell: columns 1 to 10 take 20 bytes a row, so two rows need 40 in the
        // destination.
        const int width = (r - l + 1) * 2;
        std::memcpy(out, &cells[ScreenModel::offset(l, row)], width);
        out += width;
    }
    return 1;
}

void _setcursortype(int shape) {
    con().screen().set_cursor_shape(shape);
}

int getch() {
    return con().getch();
}
int kbhit() {
    return con().kbhit() ? 1 : 0;
}

void follow_display_rows(int on) {
    con().follow_display_rows(on != 0);
}
int screen_rows_changed() {
    return con().rows_changed() ? 1 : 0;
}
int wait_key_or_rows() {
    return con().wait_key_or_rows() ? 1 : 0;
}

void delay(unsigned ms) {
    con().delay(ms);
}
void waited_outside(std::uint64_t us) {
    con().clock().waited_outside(us);
}
// The speaker is looked up separately from the console, so it must be active in its own right.
void sound(unsigned hz) {
    zeph::Active<zeph::PcSpeaker>::get().sound(hz);
}
void nosound() {
    zeph::Active<zeph::PcSpeaker>::get().nosound();
}

void setcbrk(int on) {
    con().set_break_check(on != 0);
}
int getcbrk() {
    return con().break_check() ? 1 : 0;
}
