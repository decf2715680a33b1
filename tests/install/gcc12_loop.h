#pragma once

// The drive dialog's key loop in two forms, built at -O2 in every build (CMakeLists.txt): its
// keys from next_key(), the last letter taken in letter. Both return Enter or Esc.
namespace gcc12_loop {

extern int (*next_key)();
extern char letter;

// "Return on Enter or Esc": GCC 12.2 at -O2 returns on A and B as well.
int enter_or_esc();
// "Return on what is not a letter", as install/flow.cpp has it.
int not_a_letter();

}  // namespace gcc12_loop
