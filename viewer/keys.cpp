/*
 * Folds an extended key into one number: 0, then 72, gives 328.
 */
#include "viewer/keys.h"

#include "console/conio.h"

namespace viewer {

int read_key() {
    int code = getch();
    return code == 0 ? KEY_EXTENDED + getch() : code;
}

}  // namespace viewer
