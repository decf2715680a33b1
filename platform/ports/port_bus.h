#pragma once
#include <cstdint>
#include <functional>
#include <map>

namespace zeph {

// The PC's I/O port space. Devices claim the ports they decode; a read of a port that no device
// claims gives 0xFF, as an open bus does.
class PortBus {
  public:
    using Reader = std::function<std::uint8_t(std::uint16_t port)>;
    using Writer = std::function<void(std::uint16_t port, std::uint8_t value)>;

    // Claims ports first..last (inclusive) for one device.
    void claim(std::uint16_t first, std::uint16_t last, Reader reader, Writer writer);
    void release(std::uint16_t first, std::uint16_t last);

    std::uint8_t in(std::uint16_t port) const;
    void out(std::uint16_t port, std::uint8_t value) const;

  private:
    struct Range {
        std::uint16_t last;
        Reader reader;
        Writer writer;
    };
    std::map<std::uint16_t, Range> ranges_;  // by first port
    const Range* find(std::uint16_t port) const;
};

}  // namespace zeph

// The programs' port instructions, on the active bus (see platform/core/active.h).
std::uint8_t inportb(std::uint16_t port);
void outportb(std::uint16_t port, std::uint8_t value);
