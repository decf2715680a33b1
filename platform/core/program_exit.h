#pragma once
// How a DOS-style program ends on the host.
//
// The programs call dos_exit() from deep inside their flow (the help screen, an abort in the
// critical-error handler). It throws ProgramExit, which run_program() catches at the top: the
// stack unwinds, files close, and the display restores the terminal before the process ends.
// Unit tests catch it the same way to read the exit status. Never catch(...) without rethrowing.

namespace zeph {

struct ProgramExit {
    int status;
};

[[noreturn]] void dos_exit(int status);

}  // namespace zeph
