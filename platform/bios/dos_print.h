#pragma once
#include <functional>

namespace zeph {

// DOS function 09h, print string: writes the characters up to the "$" through the console's
// character output. A string without "$" ends at its terminating zero rather than running on
// through memory.
class DosPrint {
  public:
    using Putch = std::function<void(char)>;
    explicit DosPrint(Putch putch) : putch_(std::move(putch)) {}
    void print_string(const char* text) const;

  private:
    Putch putch_;
};

}  // namespace zeph

// The program's call of function 09h, on the active DosPrint.
void dos_print_string(const char* text);
