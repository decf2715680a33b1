// A miscompilation of GCC 12.2 (Debian 12.2.0-14, x86-64) at -O2 and -O3, also with the
// sanitizers: a loop that waits for A, B, Enter or Esc and returns on "Enter or Esc" returns on
// A and B as well. -fno-tree-vrp or -fno-tree-reassoc keeps the loop; -O1 and -Os do too, and
// so does clang. The drive dialog (install/flow.cpp) therefore returns on "not a letter".
#include "tests/install/gcc12_loop.h"

#include <gtest/gtest.h>

#include <string_view>

namespace {

std::string_view keys;

int scripted_key() {
    const int key = keys.empty() ? 27 : static_cast<unsigned char>(keys.front());
    if (!keys.empty()) keys.remove_prefix(1);
    return key;
}

struct Result {
    int key;
    char letter;
};

Result run(int (*dialog)(), std::string_view script) {
    keys = script;
    gcc12_loop::next_key = scripted_key;
    gcc12_loop::letter = '-';
    const int key = dialog();
    return {key, gcc12_loop::letter};
}

TEST(Gcc12Loop, TheDriveDialogsFormTakesTheLettersUntilEnter) {
    const Result r = run(gcc12_loop::not_a_letter, "xBA\r");
    EXPECT_EQ(r.key, 13);
    EXPECT_EQ(r.letter, 'A');
}

TEST(Gcc12Loop, TheOtherFormAsThisCompilerBuildsIt) {
    const Result r = run(gcc12_loop::enter_or_esc, "xBA\r");
    const bool kept = r.key == 13 && r.letter == 'A';
#if defined(__GNUC__) && !defined(__clang__) && __GNUC__ == 12 && __GNUC_MINOR__ == 2
    // The reproducer: if this fails, the compiler keeps the loop now.
    EXPECT_FALSE(kept) << "GCC 12.2 keeps the loop: the form in install/flow.cpp is free again";
    EXPECT_EQ(r.key, 'B');
#else
    EXPECT_TRUE(kept) << "this compiler too returns on a letter: keep install/flow.cpp's form";
#endif
}

}  // namespace
