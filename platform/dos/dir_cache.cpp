/*
 * Keeps directory listings by device and inode, so that different paths to one directory share a
 * listing. Lookups go through current, which compares the directory's modification time with the
 * stored one and reads the directory again when they differ or when the last read came too soon
 * after a change. After the program's own operations, changed patches a stored listing instead of
 * having it read anew.
 */
#include "platform/dos/dir_cache.h"

#include <fcntl.h>
#include <time.h>

#include <algorithm>
#include <cerrno>

#include "platform/dos/dos_names.h"

namespace zeph::host_dir {
namespace {

// Longer than a tick of any kernel's clock for file times (at least 100 Hz); a file system
// that keeps whole seconds only (a time without nanoseconds) ticks once a second.
constexpr long long tick_ns = 20'000'000;
constexpr long long coarse_tick_ns = 2'000'000'000;

bool same_time(const struct timespec& a, const struct timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

long long ns(const struct timespec& t) {
    return t.tv_sec * 1'000'000'000LL + t.tv_nsec;
}

// An empty dir means the root itself, whose descriptor is used directly and stays open. On failure
// err is a negative errno.
bool stat_dir(int root, const RelPath& dir, struct stat& st, int& err) {
    if (dir.empty()) {
        if (::fstat(root, &st) == 0) return true;
        err = -errno;
        return false;
    }
    Fd fd(open_beneath(root, dir, O_PATH | O_DIRECTORY));
    if (!fd) {
        err = fd.get();
        return false;
    }
    if (::fstat(fd.get(), &st) != 0) {
        err = -errno;
        return false;
    }
    return true;
}

}  // namespace

DirCache::Listing* DirCache::current(int root, const RelPath& dir, int& err) {
    struct stat st;
    if (!stat_dir(root, dir, st, err)) return nullptr;
    // A directory met for the first time gets an empty Listing here; its read flag is false, so it
    // goes on to be read.
    Listing& l = dirs_[{st.st_dev, st.st_ino}];
    if (l.read && !l.racy && same_time(l.mtime, st.st_mtim)) return &l;

    // Taken before the listing starts: taken afterwards, a slow listing could look old enough
    // although a change in the same tick came while it ran.
    struct timespec started;
    ::clock_gettime(CLOCK_REALTIME, &started);
    std::vector<Entry> entries;
    std::vector<std::string> shadowed;
    if (int r = host_dir::list(root, dir, entries, &shadowed); r < 0) {
        // This destroys the Listing that l refers to, so l must not be used from here on.
        dirs_.erase({st.st_dev, st.st_ino});
        err = r;
        return nullptr;
    }
    l.entries.clear();
    // The pair builds its key first, so e.dos is copied before the entry is moved from.
    for (auto& e : entries) l.entries.emplace(e.dos, std::move(e));
    l.shadowed = {shadowed.begin(), shadowed.end()};
    l.read = true;
    l.mtime = st.st_mtim;
    long long tick = st.st_mtim.tv_nsec == 0 ? coarse_tick_ns : tick_ns;
    // With the 20 ms tick, a directory changed at 5.010 s and read from 5.025 s is racy (5.030 >=
    // 5.025); read from 5.040 s it is not.
    l.racy = ns(st.st_mtim) + tick >= ns(started);
    return &l;
}

int DirCache::find(int root, const RelPath& dir, const std::string& dos_name, Entry& out) {
    int err = 0;
    Listing* l = current(root, dir, err);
    if (!l) return err;
    auto it = l->entries.find(dos_name);
    if (it == l->entries.end()) return -ENOENT;
    out = it->second;
    return 0;
}

int DirCache::list(int root, const RelPath& dir, std::vector<Entry>& out) {
    out.clear();
    int err = 0;
    Listing* l = current(root, dir, err);
    if (!l) return err;
    for (const auto& [dos, e] : l->entries) out.push_back(e);
    std::sort(out.begin(), out.end(), [](const Entry& a, const Entry& b) { return a.dos < b.dos; });
    return 0;
}

void DirCache::changed(int root, const RelPath& dir, const std::string& host) {
    struct stat st;
    int err = 0;
    if (!stat_dir(root, dir, st, err)) return;
    auto it = dirs_.find({st.st_dev, st.st_ino});
    if (it == dirs_.end()) return;
    Listing& l = it->second;
    auto dos = dos_names::host_entry(host);
    // A name without a DOS form alters no entry. The stored time stays as it was, so a later
    // lookup that finds the time moved reads the directory again.
    if (!dos) return;
    Entry e{host, *dos, {}};
    if (stat_entry(root, dir, host, e.st)) {
        l.entries.insert_or_assign(*dos, std::move(e));
    } else if (l.shadowed.count(*dos)) {
        l.read = false;  // another host entry of the same DOS name comes to light: read again
        return;
    } else {
        l.entries.erase(*dos);
    }
    // Our own change moved the time: what we know is up to date again.
    l.mtime = st.st_mtim;
    l.racy = false;
}

}  // namespace zeph::host_dir
