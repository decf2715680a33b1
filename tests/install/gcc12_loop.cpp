/*
 * Both functions skip keys other than A, B, 13 and 27, store a letter and go on, or return the
 * key; they differ only in how that last choice is tested.
 */
#include "tests/install/gcc12_loop.h"

namespace gcc12_loop {

// Null until a caller sets it, which must happen before either loop runs.
int (*next_key)();
char letter;

int enter_or_esc() {
    for (;;) {
        int key = next_key();
        while (key != 'A' && key != 'B' && key != 13 && key != 27) key = next_key();
        if (key == 13 || key == 27) return key;
        letter = static_cast<char>(key);
    }
}

int not_a_letter() {
    for (;;) {
        int key = next_key();
        while (key != 'A' && key != 'B' && key != 13 && key != 27) key = next_key();
        if (key != 'A' && key != 'B') return key;
        letter = static_cast<char>(key);
    }
}

}  // namespace gcc12_loop
