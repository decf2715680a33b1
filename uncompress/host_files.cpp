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

// Writes all `count` bytes; what was written, -1 when nothing was. `full` tells whether a
// short write found the target full.
long write_all(int handle, const void* buffer, long count, bool& full) {
    const auto* p = static_cast<const char*>(buffer);
    long done = 0;
    while (done < count) {
        ssize_t n = ::write(handle, p + done, static_cast<size_t>(count - done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) full = full_errno(errno);
        if (n <= 0) return done ? done : -1;
        done += n;
    }
    return done;
}

// Starts the disk on the `count` bytes just written. A rename over another file has ext4 send
// the new file to the disk before it returns (so that a crash leaves one of the two whole);
// sent a megabyte at a time, the bytes go while the caller makes the next, and the rename
// that ends an unpack has little left to send. Only a hint: it fails on what is not a file.
void start_writeback(int handle, long count) {
    off_t end = ::lseek(handle, 0, SEEK_CUR);
    if (end >= count) ::sync_file_range(handle, end - count, count, SYNC_FILE_RANGE_WRITE);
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
    if (!send_if(handle)) return -1;
    auto* p = static_cast<char*>(buffer);
    long done = 0;
    while (done < count) {
        ssize_t n = ::read(handle, p + done, static_cast<size_t>(count - done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return done ? done : -1;
        if (n == 0) break;
        done += n;
    }
    return done;
}

long HostFiles::write(int handle, const void* buffer, long count) {
    full_ = false;
    if (handle == lost_) return -1;
    if (count <= 0) return 0;
    auto n = static_cast<std::size_t>(count);
    if (handle != gathered_ || gather_.size() + n > GATHER) {
        bool own = handle == gathered_;
        if (!send() && own) return -1;  // another file's failure is that file's to report
        if (n >= GATHER) {
            long done = write_all(handle, buffer, count, full_);
            if (done == count) start_writeback(handle, count);
            return done;
        }
        gathered_ = handle;
        gather_.reserve(GATHER);
    }
    const auto* p = static_cast<const std::uint8_t*>(buffer);
    gather_.insert(gather_.end(), p, p + n);
    return count;
}

bool HostFiles::send() {
    if (gathered_ < 0) return true;
    long n = static_cast<long>(gather_.size());
    bool sent = write_all(gathered_, gather_.data(), n, full_) == n;
    if (sent) start_writeback(gathered_, n);
    if (!sent) lost_ = gathered_;
    gather_.clear();
    gathered_ = -1;
    return sent;
}

bool HostFiles::send_if(int handle) {
    if (handle == lost_) return false;
    return handle != gathered_ || send();
}

bool HostFiles::seek(int handle, std::int64_t position) {
    return send_if(handle) && position >= 0 && ::lseek(handle, position, SEEK_SET) == position;
}

std::int64_t HostFiles::tell(int handle) {
    return send_if(handle) ? ::lseek(handle, 0, SEEK_CUR) : -1;
}

std::int64_t HostFiles::size(int handle) {
    struct stat st {};
    if (!send_if(handle) || ::fstat(handle, &st) != 0) return -1;
    return st.st_size;
}

bool HostFiles::close(int handle) {
    bool sent = send_if(handle);
    if (handle == lost_) lost_ = -1;
    return ::close(handle) == 0 && sent;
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
