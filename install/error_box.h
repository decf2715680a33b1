#pragma once
// The one place where the installer shows its messages: a framed box on rows 21-23.

namespace install {

// The widest message the box shows whole; a longer one is cut to this width, ending in "...".
inline constexpr int ERROR_WIDTH = 74;

// The critical-error handler's message for a drive that is not ready.
inline constexpr char NO_DISK[] = "Make sure the disk is firmly in the drive";

void error(const char* st);
void clearerror();
// The critical-error handler: Enter retries the failed operation, Esc ends the program.
int errortrap(int err);

}  // namespace install
