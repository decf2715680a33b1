#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace zeph {

// The UTF-8 form of the glyph a CP437 code shows on the screen, appended to out.
using GlyphWriter = void (*)(std::string& out, std::uint8_t code);

// A print job as a text file of today: every code as the character the screen shows for it
// (box lines as box lines, é as é, a tab as ○), CR LF as LF, and the job's closing form feed
// and line end dropped, since a spooler ends its last page itself. A CR or a form feed is held
// until what follows shows whether it ends a line or the job.
class TextJob {
  public:
    explicit TextJob(GlyphWriter glyph) : glyph_(glyph) {}
    // Appends the text of the bytes, as far as it is known, to out.
    void add(const void* data, std::size_t size, std::string& out);
    // The job is complete: appends what was held back, and starts the next job afresh.
    void end(std::string& out);
    // The job was dropped: what was held goes nowhere.
    void drop() { held_.clear(); }

  private:
    void take(std::uint8_t code, std::string& out);
    void release(std::string& out);

    GlyphWriter glyph_;
    std::string held_;  // "\r", or the start of "\f\r\n"
};

}  // namespace zeph
