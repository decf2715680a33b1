/*
 * Sends a string's characters one by one to the active DosPrint's callback; the terminator is not
 * sent.
 */
#include "platform/bios/dos_print.h"

#include "platform/core/active.h"

namespace zeph {

void DosPrint::print_string(const char* text) const {
    for (; *text && *text != '$'; ++text) putch_(*text);
}

}  // namespace zeph

void dos_print_string(const char* text) {
    zeph::Active<zeph::DosPrint>::get().print_string(text);
}
