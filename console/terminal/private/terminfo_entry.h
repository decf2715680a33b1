#pragma once
#include <string>

namespace zeph {

// A terminal's terminfo entry, read with ncurses' libtinfo and let go again when this ends (no
// library state is left behind). String capabilities come without their padding delays
// ($<5>): terminals of today need none.
class TerminfoEntry {
  public:
    // Reads the entry of name; found() is false when terminfo has none.
    explicit TerminfoEntry(const std::string& name);
    ~TerminfoEntry();
    TerminfoEntry(const TerminfoEntry&) = delete;
    TerminfoEntry& operator=(const TerminfoEntry&) = delete;

    bool found() const { return term_ != nullptr; }
    // Empty when the entry lacks it.
    std::string string(const char* capability) const;
    bool flag(const char* capability) const;
    // -1 when the entry lacks it.
    int number(const char* capability) const;

  private:
    void* term_ = nullptr;
};

// A parameterised capability (terminfo's %p1%d language) with its parameters filled in.
std::string expand(const std::string& capability, int p1, int p2 = 0);

}  // namespace zeph
