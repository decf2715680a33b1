/*
 * Turns a program's exit into a C++ exception that carries its status.
 */
#include "platform/core/program_exit.h"

namespace zeph {

void dos_exit(int status) {
    throw ProgramExit{status};
}

}  // namespace zeph
