/*
 * Edits a path in a fixed-width field, always overwriting and never inserting. While keys are
 * read, the text is padded with spaces to the full width, so the cursor can stand on any cell it
 * may reach; on Enter or Esc the padding is cut off again.
 */
#include "install/line_editor.h"

#include <cstring>

#include "console/conio.h"
#include "install/screens.h"

namespace install {
namespace {

bool accepted(int key) {
    return (key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z') || key == '\\' || key == ' ' ||
           key == '_' || key == '-';
}

// Steps from the drive letter over ":\" to 3 and stops on the last cell: with lng 40, position 39
// stays 39.
int advance(int pos, int lng) {
    if (pos == 0) return 3;
    return pos < lng - 1 ? pos + 1 : pos;
}

// The space put in at the end keeps the text lng characters long.
void remove_at(char* st, int pos, int lng) {
    std::memmove(st + pos, st + pos + 1, lng - pos - 1);
    st[lng - 1] = ' ';
}

}  // namespace

int editline(int x, int y, int lng, char* st, int pos) {
    int len = static_cast<int>(std::strlen(st));
    for (int i = len; i < lng; ++i) st[i] = ' ';
    st[lng] = '\0';
    if (pos >= lng) pos = lng - 1;
    if (pos == 1 || pos == 2) pos = 3;

    int key;
    for (;;) {
        gotoxy(x, y);
        cputs(st);
        gotoxy(x + pos, y);
        key = getkey();
        if (key == KEY_ENTER || key == KEY_ESC) break;
        if (key < 255 && accepted(key)) {
            st[pos] = static_cast<char>(key);
            pos = advance(pos, lng);
        } else if (key == KEY_RIGHT) {
            pos = advance(pos, lng);
        } else if (key == KEY_LEFT) {
            if (pos == 3)
                pos = 0;
            else if (pos > 3)
                --pos;
        } else if (key == KEY_HOME) {
            pos = 0;
        } else if (key == KEY_END) {
            // "C:\ZEPH\" puts the cursor on cell 8, just after the text; a full field puts it on
            // the last cell.
            int end = lng;
            while (end > 0 && st[end - 1] == ' ') --end;
            pos = end == 0 ? 0 : (end < lng ? end : lng - 1);
            if (pos == 1 || pos == 2) pos = 3;
        } else if (key == KEY_BACKSPACE) {
            if (pos == 3) {
                pos = 0;
            } else if (pos > 3) {
                --pos;
                remove_at(st, pos, lng);
            }
        } else if (key == KEY_DEL) {
            if (pos >= 3) remove_at(st, pos, lng);
        }
    }

    // Stops at 1 so that st[end - 1] exists even for a blank field.
    int end = lng;
    while (end > 1 && st[end - 1] == ' ') --end;
    st[end] = '\0';
    if (st[end - 1] != '\\') {
        st[end] = '\\';
        st[end + 1] = '\0';
    }
    return key;
}

}  // namespace install
