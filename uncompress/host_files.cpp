/*
 * Implements the decoder's file interface on POSIX descriptors. Reads and writes loop until the
 * full count is moved, the file ends or an error stops them. Creating and writing also record in
 * full_ whether lack of space was the cause, which full() reports until the next such call.
 */
#include "uncompress/host_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "platform/core/regular_file.h"

namespace zeph {
namespace {

bool full_errno(int e) {
    return e == ENOSPC || e == EDQUOT;
}

}  // namespace

int HostFiles::open(const std::string& name) {
    return open_regular_file(name);
}

int HostFiles::create(const std::string& name) {
    int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    // errno means something only after a failure, so the descriptor is tested first; a success
    // clears the flag.
    full_ = fd < 0 && full_errno(errno);
    return fd;
}

long HostFiles::read(int handle, void* buffer, long count) {
    auto* p = static_cast<char*>(buffer);
    long done = 0;
    while (done < count) {
        ssize_t n = ::read(handle, p + done, static_cast<size_t>(count - done));
        if (n < 0 && errno == EINTR) continue;
        // Bytes already read are returned in place of the error, so a caller sees a short count;
        // -1 means that nothing was read.
        if (n < 0) return done ? done : -1;
        if (n == 0) break;
        done += n;
    }
    return done;
}

long HostFiles::write(int handle, const void* buffer, long count) {
    const auto* p = static_cast<const char*>(buffer);
    long done = 0;
    full_ = false;
    while (done < count) {
        ssize_t n = ::write(handle, p + done, static_cast<size_t>(count - done));
        if (n < 0 && errno == EINTR) continue;
        // Set even when part of the data went out, so a short count can still be told as a full
        // disk.
        if (n < 0) full_ = full_errno(errno);
        if (n <= 0) return done ? done : -1;
        done += n;
    }
    return done;
}

bool HostFiles::seek(int handle, std::int64_t position) {
    return position >= 0 && ::lseek(handle, position, SEEK_SET) == position;
}

std::int64_t HostFiles::tell(int handle) {
    return ::lseek(handle, 0, SEEK_CUR);
}

std::int64_t HostFiles::size(int handle) {
    struct stat st {};
    if (::fstat(handle, &st) != 0) return -1;
    return st.st_size;
}

bool HostFiles::close(int handle) {
    return ::close(handle) == 0;
}

bool HostFiles::remove(const std::string& name) {
    return ::unlink(name.c_str()) == 0;
}

bool HostFiles::replace(const std::string& from, const std::string& to) {
    return std::rename(from.c_str(), to.c_str()) == 0;
}

int UniqueTempHostFiles::create_temporary(const std::string& packed, std::string& name) {
    const std::string pattern = packed + ".unpack-XXXXXX";
    name = pattern;
    struct stat st {};
    // Without a packed file to take permissions from, no temporary is made. mkostemp replaces the
    // six X's in name in place and opens a file that did not exist before.
    int fd = ::stat(packed.c_str(), &st) == 0 ? ::mkostemp(name.data(), O_CLOEXEC) : -1;
    full_ = fd < 0 && full_errno(errno);
    // mkostemp gives the owner alone access, so the packed file's permission bits are copied over;
    // if that fails, the new file is closed and removed.
    if (fd >= 0 && ::fchmod(fd, st.st_mode & 0777) != 0) {
        ::close(fd);
        ::unlink(name.c_str());
        fd = -1;
    }
    if (fd < 0) name = pattern;  // the message names what was tried
    return fd;
}

}  // namespace zeph
