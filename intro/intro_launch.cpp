#include <algorithm>
#include <cstdlib>

#include "intro/intro.h"

namespace intro {

launch_record_t launch_record;
std::array<std::uint8_t, 256> intro_prefix;

namespace {

constexpr int COMMAND_TAIL = 0x80;
constexpr int TAIL_COPY = 32;

// The command tail as DOS builds it: a length byte, the parameters after a blank each (at most
// 126 characters), a carriage return.
std::array<std::uint8_t, 128> command_tail(const zeph::ProgramArgs& args) {
    std::string text;
    for (const std::string& p : args.params) text += ' ' + p;
    text.resize(std::min<std::size_t>(text.size(), 126));
    std::array<std::uint8_t, 128> tail{};
    tail[0] = static_cast<std::uint8_t>(text.size());
    std::copy(text.begin(), text.end(), tail.begin() + 1);
    tail[1 + text.size()] = '\r';
    return tail;
}

}  // namespace

void intro_launch(const zeph::ProgramArgs& args, viewer_entry viewer) {
    launch_record = {viewer, &args};
    intro_prefix = {};
    auto tail = command_tail(args);
    std::copy_n(tail.begin(), TAIL_COPY, intro_prefix.begin() + COMMAND_TAIL);
    intro_main();
    launch_record.entry(*launch_record.prefix);
    std::abort();  // the viewer's start-up never returns
}

}  // namespace intro
