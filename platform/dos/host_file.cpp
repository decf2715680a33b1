#include "platform/dos/private/host_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>

namespace zeph {
namespace {

// More than most of a product's files, so that one read of the host takes a file whole.
constexpr std::size_t ahead_size = 64 * 1024;

DiskResult failed_read(int e) {
    // A handle open for writing only.
    return e == EBADF ? DiskResult::dos(dos::err_access_denied) : DiskResult::host(e);
}

}  // namespace

HostFile::HostFile(host_dir::Fd fd, int access) : fd_(std::move(fd)), read_ahead_(access == 0) {}

HostFile::HostFile(host_dir::Fd fd, host_dir::DirCache::DirPtr dir, std::string temp,
                   std::string final_name, std::weak_ptr<host_dir::DirCache> cache)
    : fd_(std::move(fd)),
      size_known_(true),
      dir_(std::move(dir)),
      temp_(std::move(temp)),
      final_(std::move(final_name)),
      pending_(fd_.get()),
      cache_(std::move(cache)) {
    if (!temp_.empty()) listed_ = std::make_unique<temp_files::Listed>(dir_->fd.get(), temp_);
}

HostFile::~HostFile() {
    // Never closed (an abort, an exception): the cut file goes, with its temporary name if it
    // has one (a file without a name goes with its descriptor).
    if (!dir_) return;
    if (!temp_.empty()) ::unlinkat(dir_->fd.get(), temp_.c_str(), 0);
    if (auto cache = cache_.lock()) cache->abandoned(*dir_, pending_);
}

long HostFile::fill() {
    if (ahead_.empty()) ahead_.resize(ahead_size);
    ssize_t got;
    do {
        got = ::pread(fd_.get(), ahead_.data(), ahead_.size(), position_);
    } while (got < 0 && errno == EINTR);
    if (got < 0) return -errno;
    ahead_at_ = position_;
    ahead_bytes_ = static_cast<std::size_t>(got);
    if (ahead_bytes_ < ahead_.size()) {  // the end of the file
        size_known_ = true;
        size_ = position_ + got;
    }
    return got;
}

DiskResult HostFile::read(void* buf, std::size_t count) {
    auto* out = static_cast<char*>(buf);
    std::size_t done = 0;
    while (done < count) {
        if (size_known_ && position_ >= size_) break;
        if (position_ >= ahead_at_ &&
            position_ < ahead_at_ + static_cast<long long>(ahead_bytes_)) {
            std::size_t at = static_cast<std::size_t>(position_ - ahead_at_);
            std::size_t n = std::min(count - done, ahead_bytes_ - at);
            std::memcpy(out + done, ahead_.data() + at, n);
            done += n;
            position_ += static_cast<long long>(n);
            continue;
        }
        ssize_t got;
        if (read_ahead_ && count - done < ahead_size) {
            got = fill();
            if (got < 0) return done ? DiskResult::ok(static_cast<long>(done)) : failed_read(-got);
            if (got == 0) break;
            continue;
        }
        do {
            got = ::pread(fd_.get(), out + done, count - done, position_);
        } while (got < 0 && errno == EINTR);
        if (got < 0) return done ? DiskResult::ok(static_cast<long>(done)) : failed_read(errno);
        done += static_cast<std::size_t>(got);
        position_ += got;
        break;  // what the host gave at once, as a read(2)
    }
    return DiskResult::ok(static_cast<long>(done));
}

DiskResult HostFile::write(const void* buf, std::size_t count) {
    const char* p = static_cast<const char*>(buf);
    std::size_t done = 0;
    int shortfall = 0;
    while (done < count) {
        ssize_t put = ::pwrite(fd_.get(), p + done, count - done, position_);
        if (put < 0 && errno == EINTR) continue;
        // A full disk (or quota, or file-size limit): DOS reports a short count.
        if (put < 0 && (errno == ENOSPC || errno == EDQUOT || errno == EFBIG)) {
            shortfall = errno;
            break;
        }
        if (put < 0 && done == 0) {
            if (errno == EBADF) return DiskResult::dos(dos::err_access_denied);  // read-only
            return DiskResult::host(errno);
        }
        if (put <= 0) break;
        done += static_cast<std::size_t>(put);
        position_ += put;
    }
    if (size_known_ && position_ > size_) size_ = position_;
    ahead_bytes_ = 0;
    DiskResult r = DiskResult::ok(static_cast<long>(done));
    r.shortfall = shortfall;
    return r;
}

int HostFile::size(long long& out) {
    if (!size_known_ && read_ahead_ && ahead_bytes_ == 0) {
        // Reading ahead now tells the size of a small file and serves the read that follows.
        if (long got = fill(); got < 0) return static_cast<int>(got);
    }
    if (!size_known_) {
        struct stat st;
        if (::fstat(fd_.get(), &st) != 0) return -errno;
        size_ = st.st_size;
        size_known_ = true;
    }
    out = size_;
    return 0;
}

DiskResult HostFile::seek(long offset, int whence) {
    long long base = whence == 0 ? 0 : position_;
    if (whence == 2) {
        if (int r = size(base); r < 0) return DiskResult::host(-r);
    }
    long long at = base + offset;
    if (at < 0 || at > LONG_MAX) return DiskResult::dos(dos::err_invalid_function);
    position_ = at;
    return DiskResult::ok(static_cast<long>(at));
}

DiskResult HostFile::close() {
    if (!dir_) {
        ::close(fd_.release());
        return DiskResult::ok();
    }
    DiskResult r = temp_.empty() ? link_into_place() : rename_into_place();
    listed_.reset();
    if (auto cache = cache_.lock()) {
        if (r.failed())
            cache->abandoned(*dir_, pending_);
        else
            cache->closed(*dir_, pending_, final_);
    }
    dir_.reset();
    return r;
}

DiskResult HostFile::rename_into_place() {
    const int dir = dir_->fd.get();
    // Once: a file whose last bytes may not have reached the disk never takes its name.
    int closed = ::close(fd_.release());
    // A rename replaces, so a link standing under the name is replaced by the new file, never
    // written through.
    if ((closed != 0 && errno != EINTR) ||
        ::renameat(dir, temp_.c_str(), dir, final_.c_str()) != 0) {
        int e = errno;
        ::unlinkat(dir, temp_.c_str(), 0);
        return DiskResult::host(e);
    }
    return DiskResult::ok();
}

DiskResult HostFile::link_into_place() {
    const int dir = dir_->fd.get();
    char self[40];
    std::snprintf(self, sizeof self, "/proc/self/fd/%d", fd_.get());
    int linked = ::linkat(AT_FDCWD, self, dir, final_.c_str(), AT_SYMLINK_FOLLOW);
    if (linked != 0 && errno == EEXIST) {
        // The name was taken since the creat: the new file replaces what stands there, as
        // the rename of a temporary name would.
        std::string temp = temp_files::name_for(final_);
        linked = ::linkat(AT_FDCWD, self, dir, temp.c_str(), AT_SYMLINK_FOLLOW);
        if (linked == 0 && ::renameat(dir, temp.c_str(), dir, final_.c_str()) != 0) {
            int e = errno;
            ::unlinkat(dir, temp.c_str(), 0);
            errno = e;
            linked = -1;
        }
    }
    int e = errno;
    int closed = ::close(fd_.release());
    if (linked != 0) return DiskResult::host(e);
    if (closed != 0 && errno != EINTR) {
        // Its file system writes nothing back at a close; should one fail even so, the name
        // goes again.
        e = errno;
        ::unlinkat(dir, final_.c_str(), 0);
        return DiskResult::host(e);
    }
    return DiskResult::ok();
}

std::optional<FileId> HostFile::id() {
    if (!id_ && fd_) {
        struct stat st;
        if (::fstat(fd_.get(), &st) == 0) id_ = FileId{st.st_dev, st.st_ino};
    }
    return id_;
}

void HostFile::written_elsewhere() {
    if (dir_) return;  // a created file is its handle's alone
    ahead_bytes_ = 0;
    size_known_ = false;
}

}  // namespace zeph
