#pragma once
// The one place where the installer shows its messages: a framed box on rows 21-23.

namespace install {

// The widest message the box shows whole; a longer one is cut to this width, ending in "...".
inline constexpr int ERROR_WIDTH = 74;

void error(const char* st);
void clearerror();
// The critical-error handler: Enter retries the failed operation, Esc ends the program.
int errortrap(int err);

}  // namespace install
