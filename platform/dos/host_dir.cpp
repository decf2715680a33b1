#include "platform/dos/private/host_dir.h"

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>

#include "platform/dos/dos_names.h"

namespace zeph::host_dir {
namespace {

// Shared by the whole process; when false, open_beneath goes straight to the walk.
bool openat2_enabled = true;

std::string joined(const RelPath& rel) {
    if (rel.empty()) return ".";
    std::string s;
    for (const auto& n : rel) {
        if (!s.empty()) s += '/';
        s += n;
    }
    return s;
}

// Without openat2: one component at a time, never following a link. Our relative paths hold
// only names read from the directories, never "..", so this cannot climb out either.
int walk_beneath(int root, const RelPath& rel, int flags, mode_t mode) {
    if (rel.empty()) return ::openat(root, ".", flags | O_CLOEXEC, mode);
    // A duplicate, because dir closes what it holds as the walk moves on, and root still belongs
    // to the caller.
    Fd dir(::dup(root));
    if (!dir) return -errno;
    for (std::size_t i = 0; i + 1 < rel.size(); ++i) {
        // O_PATH gives a descriptor that only serves as the start of the next step, so the
        // directory need not be readable.
        Fd next(::openat(dir.get(), rel[i].c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!next) return -errno;
        dir = std::move(next);
    }
    // Only the last component gets the caller's flags, so O_CREAT can create the file but not a
    // directory on the way.
    int fd = ::openat(dir.get(), rel.back().c_str(), flags | O_NOFOLLOW | O_CLOEXEC, mode);
    return fd < 0 ? -errno : fd;
}

}  // namespace

Fd& Fd::operator=(Fd&& o) noexcept {
    // Moving an Fd to itself must not close the descriptor it is about to keep.
    if (this != &o) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = o.release();
    }
    return *this;
}

Fd::~Fd() {
    if (fd_ >= 0) ::close(fd_);
}

void use_openat2(bool on) {
    openat2_enabled = on;
}

int open_beneath(int root, const RelPath& rel, int flags, mode_t mode) {
    if (openat2_enabled) {
        open_how how{};
        how.flags = static_cast<unsigned>(flags | O_CLOEXEC);
        // The kernel refuses a mode other than 0 when nothing is to be created.
        how.mode = (flags & O_CREAT) ? mode : 0;
        // Links are followed as long as they stay below root; one that leads out fails with EXDEV.
        how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
        std::string path = joined(rel);
        long fd = ::syscall(SYS_openat2, root, path.c_str(), &how, sizeof how);
        if (fd >= 0) return static_cast<int>(fd);
        // Sandboxes that filter the call answer ENOSYS or EPERM; the walk then decides.
        if (errno != ENOSYS && errno != EPERM) return -errno;
    }
    int fd = walk_beneath(root, rel, flags, mode);
    if (fd >= 0 && (flags & O_PATH)) {
        // O_PATH with O_NOFOLLOW opens a link itself; it must not count as an entry.
        struct stat st;
        if (::fstat(fd, &st) == 0 && S_ISLNK(st.st_mode)) {
            ::close(fd);
            // The same errno that O_NOFOLLOW gives for a link when O_PATH is absent.
            return -ELOOP;
        }
    }
    return fd;
}

// An empty list means path is root itself; nullopt means it lies outside or has a part without a
// DOS name. Links are resolved on both sides first, so two spellings of one directory compare
// equal.
std::optional<std::vector<std::string>> dos_names_below(const std::filesystem::path& root,
                                                        const std::filesystem::path& path) {
    std::error_code ec;
    auto real_root = std::filesystem::weakly_canonical(root, ec);
    if (ec) return std::nullopt;
    auto real_path = std::filesystem::weakly_canonical(path, ec);
    if (ec) return std::nullopt;
    auto rel = real_path.lexically_relative(real_root);
    if (rel.empty() || *rel.begin() == "..") return std::nullopt;
    std::vector<std::string> names;
    // Must come before the loop, which would otherwise take "." for a name.
    if (rel == ".") return names;
    for (const auto& part : rel) {
        auto n = dos_names::host_entry(part.string());
        if (!n) return std::nullopt;
        names.push_back(*n);
    }
    return names;
}

}  // namespace zeph::host_dir
