#pragma once
#include <cstdio>
#include <memory>
#include <string>

#include "console/headless/headless_display.h"
#include "machine/machine.h"

namespace zeph::testing {

// A headless machine for a unit test: a key script, optional snapshot file, and the plain
// output captured. run() gives the program's exit status.
class HeadlessRun {
  public:
    explicit HeadlessRun(const std::string& keys, Settings settings = {},
                         Machine::Options options = {});
    ~HeadlessRun();

    template <typename F>
    int run(F&& body) {
        return machine_->run([&] {
            if constexpr (std::is_void_v<decltype(body())>) {
                body();
                return 0;
            } else {
                return body();
            }
        });
    }

    std::string output();  // plain lines and final rows so far
    Machine& machine() { return *machine_; }
    HeadlessDisplay& display() { return *machine_->headless(); }
    ScreenModel& screen() { return machine_->console().screen(); }
    Clock& clock() { return machine_->clock(); }

  private:
    std::FILE* out_;
    std::unique_ptr<Machine> machine_;
};

// The text of one screen row (CP437 bytes as they are), columns from..to.
std::string row_text(const ScreenModel& s, int row, int from = 1, int to = 80);

}  // namespace zeph::testing
