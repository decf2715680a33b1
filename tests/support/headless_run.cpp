/*
 * Runs a Machine on a headless display fed by a key script, with its output going to a temporary
 * file that output() reads back.
 */
#include "tests/support/headless_run.h"

namespace zeph::testing {

HeadlessRun::HeadlessRun(const std::string& keys, Settings settings, Machine::Options options) {
    out_ = std::tmpfile();
    settings.display = Settings::Display::headless;
    settings.keys = keys;
    // A test never prints to the host's spooler or to LPT1.PRN in the current directory.
    if (!settings.lpt1) settings.lpt1 = "/dev/null";
    options.out = out_;
    machine_ = std::make_unique<Machine>(settings, options);
}

HeadlessRun::~HeadlessRun() {
    // The machine was given out_, so it goes before the file is closed.
    machine_.reset();
    std::fclose(out_);
}

std::string HeadlessRun::output() {
    std::fflush(out_);
    std::rewind(out_);
    std::string text;
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, out_)) > 0) text.append(buf, n);
    // Back to the end, so that what the machine prints next is appended.
    std::fseek(out_, 0, SEEK_END);
    return text;
}

std::string row_text(const ScreenModel& s, int row, int from, int to) {
    std::string t;
    for (int c = from; c <= to; ++c) t += static_cast<char>(s.char_at(c, row));
    return t;
}

}  // namespace zeph::testing
