// The handle calls of the drives: binary open, create, read, write, seek, close.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

#include "platform/dos/drives.h"

namespace zeph {
namespace {

// DOS gives a process 20 handles; 0-4 are its standard devices.
constexpr int first_handle = 5;
constexpr int handle_limit = 20;

}  // namespace

// O_NONBLOCK keeps a fifo from hanging the open; only regular files are taken.
Drives::Step Drives::open_regular(int root, const host_dir::RelPath& rel, int flags,
                                  host_dir::Fd& out) {
    host_dir::Fd fd(host_dir::open_beneath(root, rel, flags | O_NONBLOCK, 0666));
    if (!fd) return {0, -fd.get(), 0};
    struct stat st;
    if (::fstat(fd.get(), &st) != 0) return {0, errno, 0};
    if (!S_ISREG(st.st_mode)) return {0, 0, dos::err_access_denied};
    ::fcntl(fd.get(), F_SETFL, ::fcntl(fd.get(), F_GETFL) & ~O_NONBLOCK);
    out = std::move(fd);
    return {};
}

bool Drives::held_open(int fd) const {
    struct stat st, other;
    if (::fstat(fd, &st) != 0) return false;
    for (const auto& [h, held] : handles_)
        if (!held.image && ::fstat(held.fd.get(), &other) == 0 && other.st_dev == st.st_dev &&
            other.st_ino == st.st_ino)
            return true;
    return false;
}

Drives::Handle* Drives::handle(int h) {
    auto it = handles_.find(h);
    return it == handles_.end() ? nullptr : &it->second;
}

int Drives::new_handle(Handle handle) {
    for (int h = first_handle; h < handle_limit; ++h) {
        if (!handles_.count(h)) {
            handles_.emplace(h, std::move(handle));
            return h;
        }
    }
    return fail(dos::err_too_many_open);
}

int Drives::open(const std::string& path, int access, bool append) {
    static constexpr int modes[] = {O_RDONLY, O_WRONLY, O_RDWR};
    if (access < 0 || access > 2) return fail(dos::err_invalid_access);
    if (handles_.size() >= handle_limit - first_handle) return fail(dos::err_too_many_open);
    dos_names::Path p;
    if (!parse_entry(path, p)) return -1;
    const auto& names = p.names;
    Handle opened{{}, p.drive, append, names};
    long r = attempt(
        p.drive, access == 0 ? Access::read : Access::write,
        [&](int root) {
            opened.image = nullptr;  // a retry may find a directory where an image was
            host_dir::RelPath rel;
            if (Step s = resolve_parent(root, names, rel); s.failed()) return s;
            host_dir::Entry e;
            if (int r = dirs_.find(root, rel, names.back(), e); r < 0) return Step{0, -r, 0};
            if (S_ISDIR(e.st.st_mode)) return Step{0, 0, dos::err_access_denied};
            rel.push_back(e.host);
            return open_regular(root, rel, modes[access], opened.fd);
        },
        [&](const ImagePtr& image) {
            fat::Entry e;
            if (Step s = image_failure(image->find(names, e)); s.failed()) return s;
            if (e.attrib & dos::attr_directory) return Step{0, 0, dos::err_access_denied};
            opened.image = image;
            return image_failure(image->open_file(e, opened.file));
        },
        true);
    if (r < 0) return -1;
    return new_handle(std::move(opened));
}

int Drives::creat(const std::string& path, bool append) {
    if (handles_.size() >= handle_limit - first_handle) return fail(dos::err_too_many_open);
    dos_names::Path p;
    if (!parse_entry(path, p)) return -1;
    const auto& names = p.names;
    host_dir::Fd fd;
    long r = attempt(p.drive, Access::write, [&](int root) {
        host_dir::RelPath rel;
        if (Step s = resolve_parent(root, names, rel); s.failed()) return s;
        host_dir::Entry e;
        int r = dirs_.find(root, rel, names.back(), e);
        // Access denied, as DOS has it; the host's reason is kept for the failure's line.
        if (r == 0 && S_ISDIR(e.st.st_mode)) return Step{0, EISDIR, 0};
        if (r < 0 && r != -ENOENT) return Step{0, -r, 0};
        // An existing file keeps its host name; a new one gets the upper-case 8.3 name.
        const std::string& host = r == 0 ? e.host : names.back();
        rel.push_back(host);
        Step s = open_regular(root, rel, O_RDWR | O_CREAT, fd);
        rel.pop_back();
        // Two letters may map the same host directory (a disk inside the target): emptying a
        // file that is open, the copy's source, would lose it.
        if (!s.failed() && r == 0 && held_open(fd.get())) s = {0, 0, dos::err_sharing_violation};
        if (!s.failed() && ::ftruncate(fd.get(), 0) != 0) s = {0, errno, 0};
        if (s.failed()) fd = {};
        if (r != 0) dirs_.changed(root, rel, host);
        return s;
    });
    if (r < 0) return -1;
    return new_handle({std::move(fd), p.drive, append, names});
}

long Drives::read(int h, void* buf, unsigned count) {
    std::size_t n = std::min<std::size_t>(count, INT_MAX);
    return attempt_handle(h, Access::read, [&](Handle& hd) -> Step {
        if (hd.image) {
            std::uint32_t got = 0;
            auto want = static_cast<std::uint32_t>(n);
            if (Step s = image_failure(hd.image->read(hd.file, hd.position, buf, want, got));
                s.failed())
                return s;
            hd.position += got;
            return {got, 0, 0};
        }
        ssize_t got;
        do {
            got = ::read(hd.fd.get(), buf, n);
        } while (got < 0 && errno == EINTR);
        if (got < 0 && errno == EBADF) return {0, 0, dos::err_access_denied};  // write-only
        if (got < 0) return {0, errno, 0};
        return {got, 0, 0};
    });
}

long Drives::write(int h, const void* buf, unsigned count) {
    std::size_t n = std::min<std::size_t>(count, INT_MAX);
    return attempt_handle(h, Access::write, [&](Handle& hd) -> Step {
        if (hd.image) return {0, 0, 0, dos::critical_write_protect};
        if (hd.append && ::lseek(hd.fd.get(), 0, SEEK_END) < 0) return {0, errno, 0};
        const char* p = static_cast<const char*>(buf);
        std::size_t done = 0;
        while (done < n) {
            ssize_t put = ::write(hd.fd.get(), p + done, n - done);
            if (put < 0 && errno == EINTR) continue;
            // A full disk (or quota, or file-size limit): DOS reports a short count.
            if (put < 0 && (errno == ENOSPC || errno == EDQUOT || errno == EFBIG)) {
                note_failure(errno, -1);
                break;
            }
            if (put < 0 && done == 0) {
                if (errno == EBADF) return {0, 0, dos::err_access_denied};  // read-only
                return {0, errno, 0};
            }
            if (put <= 0) break;
            done += static_cast<std::size_t>(put);
        }
        return {static_cast<long>(done), 0, 0};
    });
}

long Drives::lseek(int h, long offset, int whence) {
    static constexpr int whences[] = {SEEK_SET, SEEK_CUR, SEEK_END};
    if (whence < 0 || whence > 2) return fail(dos::err_invalid_function);
    return attempt_handle(h, Access::read, [&](Handle& hd) -> Step {
        if (hd.image) {
            long long base[] = {0, hd.position, hd.file.size};
            long long at = base[whence] + offset;
            if (at < 0 || at > 0xFFFFFFFFLL) return {0, 0, dos::err_invalid_function};
            hd.position = static_cast<std::uint32_t>(at);
            return {static_cast<long>(at), 0, 0};
        }
        off_t at = ::lseek(hd.fd.get(), offset, whences[whence]);
        if (at < 0 && errno == EINVAL) return {0, 0, dos::err_invalid_function};
        if (at < 0) return {0, errno, 0};
        return {static_cast<long>(at), 0, 0};
    });
}

int Drives::close(int h) {
    if (!handles_.erase(h)) return fail(dos::err_invalid_handle);
    return 0;
}

}  // namespace zeph
