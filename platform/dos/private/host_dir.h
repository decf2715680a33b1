#pragma once
#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// Access to the host files of one drive, never leaving the drive's directory: every path is
// opened relative to the drive's root and resolved beneath it, so neither ".." nor a symbolic
// link reaches outside. Results are a value or a negative errno.
namespace zeph::host_dir {

// An owned file descriptor.
class Fd {
  public:
    Fd() = default;
    explicit Fd(int fd) : fd_(fd) {}
    Fd(Fd&& o) noexcept : fd_(o.release()) {}
    Fd& operator=(Fd&& o) noexcept;
    ~Fd();
    int get() const { return fd_; }
    int release() {
        int f = fd_;
        fd_ = -1;
        return f;
    }
    explicit operator bool() const { return fd_ >= 0; }

  private:
    int fd_ = -1;
};

// Host names from the root down; empty is the root itself.
using RelPath = std::vector<std::string>;

// Opens rel beneath root (a directory descriptor). Links inside the drive are followed; a
// link that leads out of it, or an absolute one, is refused. Returns the descriptor or -errno.
int open_beneath(int root, const RelPath& rel, int flags, mode_t mode = 0);

// For tests: resolve without openat2 as on kernels that lack it (every link is then refused).
void use_openat2(bool on);

// The DOS names of path below root, both compared as the host resolves them; empty when path
// is not root or below it, or when a name on the way is no 8.3 name.
std::optional<std::vector<std::string>> dos_names_below(const std::filesystem::path& root,
                                                        const std::filesystem::path& path);

}  // namespace zeph::host_dir
