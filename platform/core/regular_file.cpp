#include "platform/core/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace zeph {
namespace {

// Whether a pipe has a writer or data waiting, without taking any of its data: tee copies
// without consuming, and without blocking it gives 0 only when the pipe is empty and no
// writer holds it.
bool pipe_has_writer_or_data(int fd) {
    int scratch[2];
    if (::pipe2(scratch, O_CLOEXEC | O_NONBLOCK) != 0) return true;
    ssize_t n = ::tee(fd, scratch[1], 1, SPLICE_F_NONBLOCK);
    int error = errno;
    ::close(scratch[0]);
    ::close(scratch[1]);
    // EAGAIN: empty with a writer. Another failure: read it as any pipe, waiting if need be.
    return n != 0 || error == EAGAIN;
}

// What a document may be: anything that can be read to an end, or read as it comes without
// waiting for ever for a writer that is not there, or for keys.
bool readable(int fd, mode_t mode, std::string& refused) {
    if (S_ISREG(mode) || S_ISBLK(mode)) return true;
    if (S_ISFIFO(mode)) {
        refused = "a FIFO without a writer";
        return pipe_has_writer_or_data(fd);
    }
    if (S_ISCHR(mode)) {
        refused = "a terminal";
        return !::isatty(fd);
    }
    refused = file_kind(mode);
    return false;
}

// Keeps fd only when accept says so of it; the kind of a refused file goes to *kind.
template <typename Accept>
int kept_if(int fd, std::string* kind, Accept accept) {
    struct stat st {};
    std::string refused;
    int e = ::fstat(fd, &st) != 0 ? errno : accept(fd, st.st_mode, refused) ? 0 : EINVAL;
    if (e != 0) {
        if (kind && e == EINVAL) *kind = refused;
        ::close(fd);
        errno = e;
        return -1;
    }
    return fd;
}

// Opens path, then keeps it only when accept says so of the open file. O_NONBLOCK, so that
// opening a FIFO does not wait for a writer, is cleared again on what is kept.
template <typename Accept>
int open_checked(const std::string& path, std::string* kind, Accept accept) {
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return -1;
    fd = kept_if(fd, kind, accept);
    if (fd < 0) return -1;
    int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return fd;
}

}  // namespace

std::string file_kind(mode_t mode) {
    if (S_ISREG(mode)) return "";
    if (S_ISDIR(mode)) return "a directory";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISSOCK(mode)) return "a socket";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    return "not a regular file";
}

int open_regular_file(const std::string& path, std::string* kind) {
    return open_checked(path, kind, [](int, mode_t mode, std::string& refused) {
        refused = file_kind(mode);
        return S_ISREG(mode);
    });
}

int open_readable_file(const std::string& path, std::string* kind) {
    return open_checked(path, kind, readable);
}

int open_readable_descriptor(int fd, std::string* kind) {
    int copy = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (copy < 0) return -1;
    // A pipe the program was given is read to its end, even an empty one whose writer is gone.
    return kept_if(copy, kind, [](int d, mode_t mode, std::string& refused) {
        return S_ISFIFO(mode) || readable(d, mode, refused);
    });
}

}  // namespace zeph
