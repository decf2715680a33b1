/*
 * Routes port reads and writes to the device whose claimed range holds the port. The ranges are
 * kept from overlapping, so a lookup has one candidate to check.
 */
#include "platform/ports/port_bus.h"

#include "platform/core/active.h"

namespace zeph {

void PortBus::claim(std::uint16_t first, std::uint16_t last, Reader reader, Writer writer) {
    release(first, last);
    ranges_[first] = Range{last, std::move(reader), std::move(writer)};
}

// Overlap is enough: releasing 389h alone drops a whole claim of 388h to 389h.
void PortBus::release(std::uint16_t first, std::uint16_t last) {
    for (auto it = ranges_.begin(); it != ranges_.end();) {
        if (it->first <= last && it->second.last >= first) {
            it = ranges_.erase(it);
        } else {
            ++it;
        }
    }
}

const PortBus::Range* PortBus::find(std::uint16_t port) const {
    // For port 389h this finds the first range starting above it; one step back gives a range
    // starting at 388h.
    auto it = ranges_.upper_bound(port);
    if (it == ranges_.begin()) return nullptr;
    --it;
    return port <= it->second.last ? &it->second : nullptr;
}

std::uint8_t PortBus::in(std::uint16_t port) const {
    const Range* r = find(port);
    return r && r->reader ? r->reader(port) : 0xFF;
}

void PortBus::out(std::uint16_t port, std::uint8_t value) const {
    const Range* r = find(port);
    if (r && r->writer) r->writer(port, value);
}

}  // namespace zeph

std::uint8_t inportb(std::uint16_t port) {
    return zeph::Active<zeph::PortBus>::get().in(port);
}

void outportb(std::uint16_t port, std::uint8_t value) {
    zeph::Active<zeph::PortBus>::get().out(port, value);
}
