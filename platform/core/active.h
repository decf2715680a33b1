#pragma once
#include <cstdlib>

namespace zeph {

// The DOS-shaped free functions (conio, DOS files, ports) act on "the" console, drive set or
// port bus, as the programs expect of a PC. Each such device is an ordinary object; while an
// Active<T> scope lives, it is the instance the free functions reach. Scopes nest, so a unit
// test can install a fresh device and the previous one comes back when the test ends.
template <typename T>
class Active {
  public:
    explicit Active(T& device) : previous_(current_) { current_ = &device; }
    ~Active() { current_ = previous_; }
    Active(const Active&) = delete;
    Active& operator=(const Active&) = delete;

    static T* get_if() { return current_; }
    static T& get() {
        if (!current_) std::abort();  // a program call with no machine under it
        return *current_;
    }

  private:
    static inline T* current_ = nullptr;
    T* previous_;
};

}  // namespace zeph
