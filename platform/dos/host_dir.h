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

// An entry of a host directory that DOS sees: its name is an 8.3 name, and it is a regular
// file or a directory that lies inside the drive.
struct Entry {
    std::string host;  // the name on the host
    std::string dos;   // its upper-case 8.3 name
    struct stat st;
};

// The seen entries of the directory rel, sorted by DOS name, one per DOS name (of two host
// names that differ only in case, the first in byte order). shadowed, when given, gets the
// DOS names that more than one host entry has. Returns 0 or -errno.
int list(int root, const RelPath& rel, std::vector<Entry>& out,
         std::vector<std::string>* shadowed = nullptr);

// The entry host of the directory dir as it is now; false when it is gone or not seen.
bool stat_entry(int root, const RelPath& dir, const std::string& host, struct stat& st);

// The DOS names of path below root, both compared as the host resolves them; empty when path
// is not root or below it, or when a name on the way is no 8.3 name.
std::optional<std::vector<std::string>> dos_names_below(const std::filesystem::path& root,
                                                        const std::filesystem::path& path);

}  // namespace zeph::host_dir
