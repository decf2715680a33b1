#include "viewer/keys.h"

#include "console/conio.h"

int read_key() {
    int code = getch();
    return code == 0 ? KEY_EXTENDED + getch() : code;
}
