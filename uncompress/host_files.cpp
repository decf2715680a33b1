#include "uncompress/host_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace zeph {

int HostFiles::open(const std::string& name) {
    return ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
}

int HostFiles::create(const std::string& name) {
    return ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
}

long HostFiles::read(int handle, void* buffer, long count) {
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
    const auto* p = static_cast<const char*>(buffer);
    long done = 0;
    while (done < count) {
        ssize_t n = ::write(handle, p + done, static_cast<size_t>(count - done));
        if (n < 0 && errno == EINTR) continue;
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

}  // namespace zeph
