#include "platform/dos/private/host_dir_disk.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/statfs.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <iterator>

#include "platform/dos/dos_names.h"
#include "platform/dos/private/host_file.h"
#include "platform/dos/private/temp_files.h"

namespace zeph {
namespace {

std::uint8_t attributes(const struct stat& st) {
    if (S_ISDIR(st.st_mode)) return dos::attr_directory;
    std::uint8_t a = dos::attr_archive;
    if ((st.st_mode & 0222) == 0) a |= dos::attr_readonly;
    return a;
}

// Date and time as a directory entry keeps them, limited to the years DOS can hold.
void stamp(const struct stat& st, std::uint16_t& date, std::uint16_t& time) {
    std::tm tm{};
    std::time_t t = st.st_mtim.tv_sec;
    localtime_r(&t, &tm);
    int year = tm.tm_year + 1900;
    if (year < 1980) {
        date = (1 << 5) | 1;
        time = 0;
        return;
    }
    if (year > 2107) {
        date = (127 << 9) | (12 << 5) | 31;
        time = (23 << 11) | (59 << 5) | 29;
        return;
    }
    date = static_cast<std::uint16_t>(((year - 1980) << 9) | ((tm.tm_mon + 1) << 5) | tm.tm_mday);
    time = static_cast<std::uint16_t>((tm.tm_hour << 11) | (tm.tm_min << 5) | (tm.tm_sec / 2));
}

bool has_wildcards(const std::string& name) {
    return name.find_first_of("*?") != std::string::npos;
}

}  // namespace

HostDirDisk::HostDirDisk(host_dir::Fd root, host_dir::DirWatch& watch)
    : cache_(std::make_shared<host_dir::DirCache>(std::move(root), watch)) {}

DiskResult HostDirDisk::begin() {
    begun_at_ = cache_->watch().checks();
    cache_->watch().check_if_due();
    // The directory itself removed or moved away: no disk in the drive until it is there again.
    return cache_->there() ? DiskResult::ok() : DiskResult::host(ENOMEDIUM);
}

bool HostDirDisk::changed_behind() {
    host_dir::DirWatch& watch = cache_->watch();
    return watch.checks() == begun_at_ && watch.check();
}

DiskResult HostDirDisk::look_now() {
    host_dir::DirWatch& watch = cache_->watch();
    if (watch.checks() == begun_at_) watch.check();
    return cache_->there() ? DiskResult::ok() : DiskResult::host(ENOMEDIUM);
}

DiskResult HostDirDisk::parent(const DosNames& path, host_dir::DirCache::DirPtr& dir) {
    return cache_->directory(path, path.size() - 1, dir);
}

bool HostDirDisk::stat_now(const Dir& dir, const Entry& e, struct stat& st) const {
    if (e.held >= 0) return ::fstat(e.held, &st) == 0;
    if (e.linked) {
        host_dir::RelPath rel = dir.rel;
        rel.push_back(e.host);
        host_dir::Fd target(host_dir::open_beneath(cache_->root(), rel, O_PATH));
        if (!target || ::fstat(target.get(), &st) != 0) return false;
    } else if (::fstatat(dir.fd.get(), e.host.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        return false;
    }
    return S_ISREG(st.st_mode) || S_ISDIR(st.st_mode);
}

int HostDirDisk::open_entry(const Dir& dir, const Entry& e, int flags) const {
    // Non-blocking, so that a fifo put in its place cannot hang the open; a regular file's
    // reads and writes never wait anyway.
    flags |= O_NONBLOCK;
    if (e.held >= 0 && e.host.empty()) {  // a file being created, without a name yet
        char self[40];
        std::snprintf(self, sizeof self, "/proc/self/fd/%d", e.held);
        int fd = ::open(self, flags | O_CLOEXEC);
        return fd < 0 ? -errno : fd;
    }
    if (e.linked) {
        host_dir::RelPath rel = dir.rel;
        rel.push_back(e.host);
        return host_dir::open_beneath(cache_->root(), rel, flags);
    }
    int fd = ::openat(dir.fd.get(), e.host.c_str(), flags | O_NOFOLLOW | O_CLOEXEC, 0666);
    return fd < 0 ? -errno : fd;
}

DiskResult HostDirDisk::check_directory(const DosNames& dir) {
    host_dir::DirCache::DirPtr d;
    return cache_->directory(dir, dir.size(), d);
}

DiskResult HostDirDisk::candidates(const DosNames& dir, const std::string& pattern,
                                   std::vector<dos::FoundEntry>& out) {
    const bool listing = has_wildcards(pattern);
    if (DiskResult r = listing ? look_now() : DiskResult::ok(); r.failed()) return r;
    host_dir::DirCache::DirPtr d;
    if (DiskResult r = cache_->directory(dir, dir.size(), d); r.failed()) return r;
    std::vector<std::pair<std::string, Entry>> entries;
    if (listing) {
        if (int r = cache_->list(*d, entries); r < 0) return DiskResult::host(-r);
    } else {
        Entry e;
        int r = cache_->find(*d, pattern, e);
        if (r < 0 && r != -ENOENT) return DiskResult::host(-r);
        if (r == 0) entries.emplace_back(pattern, std::move(e));
    }
    for (const auto& [name, e] : entries) {
        // Sizes and times as they are now: a write does not touch the directory.
        struct stat st;
        if (!stat_now(*d, e, st)) continue;
        dos::FoundEntry f{name, attributes(st), 0, 0, 0};
        stamp(st, f.date, f.time);
        if (!S_ISDIR(st.st_mode))
            f.size = static_cast<std::uint32_t>(std::min<off_t>(st.st_size, 0xFFFFFFFF));
        out.push_back(std::move(f));
    }
    return DiskResult::ok();
}

bool HostDirDisk::unnamed_files() {
    if (!unnamed_) {
        // Only where a close cannot fail for the data (it writes nothing back), since the name
        // comes before it; and the link is made through /proc.
        constexpr long local[] = {EXT4_SUPER_MAGIC, XFS_SUPER_MAGIC, BTRFS_SUPER_MAGIC,
                                  TMPFS_MAGIC};
        struct statfs fs {};
        unnamed_ = ::fstatfs(cache_->root(), &fs) == 0 &&
                   std::find(std::begin(local), std::end(local), fs.f_type) != std::end(local) &&
                   ::access("/proc/self/fd", X_OK) == 0;
    }
    return *unnamed_;
}

DiskResult HostDirDisk::free_space(dos::dfree& df) {
    struct statvfs vfs {};
    if (::fstatvfs(cache_->root(), &vfs) != 0) return DiskResult::host(errno);
    // What a DOS of the time reports: 32 KB clusters, at most 65,535 of them, so that the
    // figures' product stays within a signed 32-bit byte count.
    constexpr unsigned long long cluster = 512 * 64;
    auto clusters = [](unsigned long long bytes) {
        return static_cast<std::uint16_t>(std::min<unsigned long long>(bytes / cluster, 65535));
    };
    df.avail_clusters = clusters(static_cast<unsigned long long>(vfs.f_bavail) * vfs.f_frsize);
    df.total_clusters = clusters(static_cast<unsigned long long>(vfs.f_blocks) * vfs.f_frsize);
    df.bytes_per_sector = 512;
    df.sectors_per_cluster = 64;
    return DiskResult::ok();
}

DiskResult HostDirDisk::open(const DosNames& path, int access, std::unique_ptr<DiskFile>& out) {
    static constexpr int modes[] = {O_RDONLY, O_WRONLY, O_RDWR};
    host_dir::DirCache::DirPtr d;
    if (DiskResult r = parent(path, d); r.failed()) return r;
    Entry e;
    if (int r = cache_->find(*d, path.back(), e); r < 0) return DiskResult::host(-r);
    if (e.directory) return DiskResult::dos(dos::err_access_denied);
    int fd = open_entry(*d, e, modes[access]);
    if (fd < 0) return DiskResult::host(-fd);
    out = std::make_unique<HostFile>(host_dir::Fd(fd), access);
    return DiskResult::ok();
}

DiskResult HostDirDisk::create(const DosNames& path, const HeldOpen& held_open,
                               std::unique_ptr<DiskFile>& out) {
    host_dir::DirCache::DirPtr d;
    if (DiskResult r = parent(path, d); r.failed()) return r;
    Entry e;
    int r = cache_->find(*d, path.back(), e);
    if (r < 0 && r != -ENOENT) return DiskResult::host(-r);
    if (r == 0) {
        // Access denied to DOS, either way; the host's reasons are kept for the failure's line.
        if (e.directory) return DiskResult::host(EISDIR);
        struct stat st;
        if (stat_now(*d, e, st)) {
            // A read-only file stays as it is, as on DOS.
            if ((st.st_mode & 0222) == 0) return DiskResult::host(EACCES);
            // Two letters may map the same host directory (a disk inside the target): the
            // copy's source, open, would be lost under its own copy.
            if (held_open(FileId{st.st_dev, st.st_ino}))
                return DiskResult::dos(dos::err_sharing_violation);
        }
    }
    // An existing file keeps its host name; a new one gets the upper-case 8.3 name.
    std::string final_name = r == 0 ? e.host : path.back();
    // A new name: a file that has no name until its close links it in. Else (or where the
    // file system cannot) a temporary name that the close renames over the name.
    std::string temp;
    int fd = -1;
    if (r != 0 && unnamed_files()) {
        fd = ::openat(d->fd.get(), ".", O_RDWR | O_TMPFILE | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
            return DiskResult::host(errno);
        if (fd < 0) unnamed_ = false;
    }
    if (fd < 0) {
        temp = temp_files::name_for(final_name);
        fd = ::openat(d->fd.get(), temp.c_str(),
                      O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
        if (fd < 0) return DiskResult::host(errno);
    }
    cache_->created(*d, path.back(), {temp, fd});
    out = std::make_unique<HostFile>(host_dir::Fd(fd), d, std::move(temp), std::move(final_name),
                                     cache_);
    return DiskResult::ok();
}

DiskResult HostDirDisk::make_directory(const DosNames& path) {
    host_dir::DirCache::DirPtr d;
    if (DiskResult r = parent(path, d); r.failed()) return r;
    Entry e;
    int r = cache_->find(*d, path.back(), e);
    // A name made at once rests on the listing's word that it is free (also of another case).
    if (r == -ENOENT && changed_behind()) return make_directory(path);
    if (r == 0) return DiskResult::dos(dos::err_access_denied);
    if (r != -ENOENT) return DiskResult::host(-r);
    if (::mkdirat(d->fd.get(), path.back().c_str(), 0777) != 0) return DiskResult::host(errno);
    cache_->added(*d, path.back(), true);
    return DiskResult::ok();
}

DiskResult HostDirDisk::remove(const DosNames& path) {
    host_dir::DirCache::DirPtr d;
    if (DiskResult r = parent(path, d); r.failed()) return r;
    Entry e;
    if (int r = cache_->find(*d, path.back(), e); r < 0) return DiskResult::host(-r);
    if (e.directory) return DiskResult::dos(dos::err_access_denied);
    // A file being created takes its name at its close, whole; until then it stays as it is.
    if (e.held >= 0) return DiskResult::dos(dos::err_sharing_violation);
    if (::unlinkat(d->fd.get(), e.host.c_str(), 0) != 0) return DiskResult::host(errno);
    cache_->removed(*d, e.host);
    return DiskResult::ok();
}

DiskResult HostDirDisk::move(const DosNames& from, const DosNames& to, bool over) {
    host_dir::DirCache::DirPtr old_dir, new_dir;
    if (DiskResult r = parent(from, old_dir); r.failed()) return r;
    Entry e;
    if (int r = cache_->find(*old_dir, from.back(), e); r < 0) return DiskResult::host(-r);
    if (e.held >= 0) return DiskResult::dos(dos::err_sharing_violation);  // as in remove()
    if (DiskResult r = parent(to, new_dir); r.failed()) return r;
    Entry taken;
    int r = cache_->find(*new_dir, to.back(), taken);
    if (r == -ENOENT && changed_behind()) return move(from, to, over);  // as a new directory's
    // DOS never replaces by renaming; replace() does, over a file only, keeping its name.
    if (r == 0 && (!over || taken.directory)) return DiskResult::dos(dos::err_access_denied);
    if (r == 0 && taken.held >= 0) return DiskResult::dos(dos::err_sharing_violation);
    if (r != 0 && r != -ENOENT) return DiskResult::host(-r);
    const std::string target = r == 0 ? taken.host : to.back();
    if (::renameat2(old_dir->fd.get(), e.host.c_str(), new_dir->fd.get(), target.c_str(),
                    r == 0 ? 0 : RENAME_NOREPLACE) != 0) {
        return errno == EXDEV ? DiskResult::dos(dos::err_not_same_device) : DiskResult::host(errno);
    }
    cache_->removed(*old_dir, e.host);
    cache_->added(*new_dir, target, e.directory);
    if (e.linked) new_dir->listed = false;  // where a moved link leads is read again
    return DiskResult::ok();
}

}  // namespace zeph
