/*
 * Forwards both keyboard calls to the active console, so one must be installed first.
 */
#include "console/bios_keyboard.h"

#include "console/console.h"
#include "platform/core/active.h"

std::uint16_t bios_read_key() {
    return zeph::Active<zeph::Console>::get().bios_read_key();
}

std::optional<std::uint16_t> bios_key_waiting() {
    return zeph::Active<zeph::Console>::get().bios_peek_key();
}
