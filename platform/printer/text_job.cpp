#include "platform/printer/text_job.h"

#include <string_view>

namespace zeph {
namespace {

constexpr std::string_view kClosing = "\f\r\n";  // the form feed and line end ending a job

}  // namespace

void TextJob::add(const void* data, std::size_t size, std::string& out) {
    const auto* p = static_cast<const std::uint8_t*>(data);
    for (std::size_t i = 0; i < size; ++i) take(p[i], out);
}

void TextJob::end(std::string& out) {
    if (held_ != kClosing) release(out);
    held_.clear();
}

void TextJob::take(std::uint8_t code, std::string& out) {
    std::string next = held_ + static_cast<char>(code);
    if (next == "\r\n") {
        held_.clear();
        out += '\n';
        return;
    }
    if (next == "\r" || kClosing.starts_with(next)) {
        held_ = std::move(next);
        return;
    }
    release(out);
    if (code == '\r' || code == '\f')
        held_ = static_cast<char>(code);
    else
        glyph_(out, code);
}

// What was held is no line end or job end after all: characters, and a whole line end.
void TextJob::release(std::string& out) {
    if (held_ == kClosing) {
        glyph_(out, '\f');
        out += '\n';
    } else {
        for (char c : held_) glyph_(out, static_cast<std::uint8_t>(c));
    }
    held_.clear();
}

}  // namespace zeph
