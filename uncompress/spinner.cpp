/*
 * Draws one of four characters at a fixed place through the active host, advancing the index even
 * when nothing is drawn.
 */
#include "uncompress/private/spinner.h"

#include "platform/core/active.h"
#include "uncompress/uncompress_host.h"

namespace zeph {

void DrawSpinner(Spinner& s) {
    static const char displaystr[] = "\\|/-";
    UncompressHost* host = Active<UncompressHost>::get_if();
    if (host && host->spinner) host->spinner(SPIN_X, SPIN_Y, displaystr[s.index]);
    s.index = static_cast<std::uint16_t>((s.index + 1) % 4);
}

}  // namespace zeph
