/*
 * Holds host directories open by descriptor, each with a listing by DOS name, so that a lookup
 * need not read the directory each time. directory() walks down from the root through find() and
 * open_child(); find() and list() first call fresh(), which reads a listing again when it may be
 * old. A listing grows old through the watch's callbacks or, for a directory without a watch,
 * through its modification time. Our own operations report what they did through added(),
 * removed(), created(), closed() and abandoned().
 */
#include "platform/dos/private/dir_cache.h"

#include <dirent.h>
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <tuple>

#include "platform/dos/dos_names.h"
#include "platform/dos/private/temp_files.h"

namespace zeph::host_dir {
namespace {

// Longer than a tick of any kernel's clock for file times (at least 100 Hz); a file system
// that keeps whole seconds only (a time without nanoseconds) ticks once a second.
constexpr long long tick_ns = 20'000'000;
constexpr long long coarse_tick_ns = 2'000'000'000;
// Directories held open at most; past that the cache starts again from the root.
constexpr std::size_t held_limit = 256;

bool same_time(const struct timespec& a, const struct timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

long long ns(const struct timespec& t) {
    return t.tv_sec * 1'000'000'000LL + t.tv_nsec;
}

bool regular_or_directory(const struct stat& st) {
    return S_ISREG(st.st_mode) || S_ISDIR(st.st_mode);
}

std::string child_key(const std::string& parent, const std::string& host) {
    return parent.empty() ? host : parent + "/" + host;
}

bool below(const std::string& key, const std::string& parent) {
    if (parent.empty()) return !key.empty();
    // The slash test keeps siblings apart: GAMES2 begins with GAMES but has a 2 at that place, so
    // it is not below it.
    return key.size() > parent.size() && key.compare(0, parent.size(), parent) == 0 &&
           key[parent.size()] == '/';
}

}  // namespace

DirCache::DirCache(Fd root, DirWatch& watch) : watch_(watch), root_(std::make_shared<Dir>()) {
    root_->fd = std::move(root);
    dirs_[""] = root_;
    start_watching(*root_);
}

DirCache::~DirCache() {
    // The watch holds a pointer to this cache as listener, so every registration must be taken
    // back before the cache is gone.
    for (auto& [key, d] : dirs_) unwatch(*d);
}

void DirCache::start_watching(Dir& d) {
    // A result of -1 means that the directory could not be watched; fresh() then goes by its
    // modification time.
    d.watch = watch_.add(*this, d.key, d.fd.get());
}

void DirCache::unwatch(Dir& d) {
    if (d.watch >= 0) watch_.remove(*this, d.key, d.watch);
    d.watch = -1;
}

void DirCache::forget(const std::string& key) {
    if (key.empty()) {
        // The root's Dir stays in place, as the other methods rely on root_; the loss is only
        // noted.
        gone_ = true;
        return;
    }
    drop_below(key);
    auto it = dirs_.find(key);
    if (it == dirs_.end()) return;
    unwatch(*it->second);
    dirs_.erase(it);
}

void DirCache::drop_below(const std::string& key) {
    // The keys are gathered first because erasing inside the loop over dirs_ would invalidate its
    // iterator.
    std::vector<std::string> keys;
    for (const auto& [k, d] : dirs_)
        if (below(k, key)) keys.push_back(k);
    for (const auto& k : keys) {
        auto it = dirs_.find(k);
        // This sets the watch to -1, so a Dir that a caller still holds through its DirPtr goes by
        // the time check from here on.
        unwatch(*it->second);
        dirs_.erase(it);
    }
}

void DirCache::expect(const Dir& d, const std::string& host) {
    // Announces the coming event as ours, so that the watch's check does not take it for another
    // program's change and throw the listing away.
    watch_.ours(*this, d.key, d.watch, host);
}

void DirCache::changed(const std::string& key) {
    auto d = dirs_.find(key);
    if (d == dirs_.end()) return;
    d->second->listed = false;
    drop_below(key);
}

void DirCache::lost(const std::string& key) {
    forget(key);
}

void DirCache::overflowed() {
    root_->listed = false;
    // Every key but the root's own empty one lies below the empty key, so only the root remains.
    drop_below("");
}

int DirCache::fresh(Dir& d) {
    // With a watch no system call is needed here: changed() clears listed when something happens.
    if (d.watch >= 0) return d.listed ? 0 : read_listing(d);
    struct stat st;
    if (::fstat(d.fd.get(), &st) != 0) return -errno;
    if (st.st_nlink == 0) {  // removed under us
        if (d.key.empty()) gone_ = true;
        return d.key.empty() ? -ENOMEDIUM : -ENOENT;
    }
    if (d.listed && !d.racy && same_time(d.mtime, st.st_mtim)) return 0;
    // The clock and the modification time are both taken before the reading, so a change made
    // during it leaves a later time, or falls in the racy tick, and is seen next time.
    struct timespec started;
    ::clock_gettime(CLOCK_REALTIME, &started);
    if (int r = read_listing(d); r < 0) return r;
    d.mtime = st.st_mtim;
    long long tick = st.st_mtim.tv_nsec == 0 ? coarse_tick_ns : tick_ns;
    // A directory changed at 5.100 s and read at 5.110 s is racy, since 5.120 >= 5.110, and the
    // next lookup reads it again; read at 5.130 s it is not.
    d.racy = ns(st.st_mtim) + tick >= ns(started);
    return 0;
}

int DirCache::read_listing(Dir& d) {
    drop_below(d.key);  // what was held below is opened again by name
    // The same descriptor serves every reading, so without the rewind a second one would begin at
    // the end and find nothing.
    if (::lseek(d.fd.get(), 0, SEEK_SET) < 0) return -errno;
    struct Name {
        std::string dos, host;
        unsigned char type;
        bool operator<(const Name& o) const {
            return std::tie(dos, host) < std::tie(o.dos, o.host);
        }
    };
    std::vector<Name> names;
    std::vector<char> buf(32768);
    for (;;) {
        ssize_t n = ::getdents64(d.fd.get(), buf.data(), buf.size());
        if (n < 0) return -errno;
        if (n == 0) break;
        for (ssize_t at = 0; at < n;) {
            const auto* e = reinterpret_cast<const dirent64*>(buf.data() + at);
            at += e->d_reclen;
            std::string_view host = e->d_name;
            if (temp_files::left_by_an_ended_run(host)) {
                ::unlinkat(d.fd.get(), e->d_name, 0);  // a file cut by a run that ended
                continue;
            }
            if (auto dos = dos_names::host_entry(host))
                names.push_back({std::move(*dos), std::string(host), e->d_type});
        }
    }
    // Sorting by DOS name and then host name puts duplicates side by side, and in the same order
    // however the host lists them.
    std::sort(names.begin(), names.end());
    d.entries.clear();
    d.shadowed.clear();
    const std::string* last = nullptr;
    for (const auto& n : names) {
        if (last && *last == n.dos) {
            d.shadowed.insert(n.dos);
            continue;
        }
        last = &n.dos;
        Entry e{n.host, n.type == DT_DIR, false};
        if (n.type != DT_REG && n.type != DT_DIR) {
            // A link, or a file system that does not tell: looked at, links resolved beneath
            // the root.
            struct stat st;
            if (::fstatat(d.fd.get(), n.host.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
            if (S_ISLNK(st.st_mode)) {
                RelPath rel = d.rel;
                rel.push_back(n.host);
                // O_PATH is enough for fstat and asks for no read permission on the target.
                Fd target(open_beneath(root(), rel, O_PATH));
                if (!target || ::fstat(target.get(), &st) != 0) continue;
                e.linked = true;
            }
            if (!regular_or_directory(st)) continue;
            e.directory = S_ISDIR(st.st_mode);
        }
        d.entries.emplace(n.dos, std::move(e));
    }
    d.listed = true;
    return 0;
}

DirCache::DirPtr DirCache::open_child(Dir& parent, const Entry& e, int& err) {
    RelPath rel = parent.rel;
    rel.push_back(e.host);
    int fd = e.linked ? open_beneath(root(), rel, O_RDONLY | O_DIRECTORY)
                      : ::openat(parent.fd.get(), e.host.c_str(),
                                 O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    // Brings openat's -1 into the negative errno form that err carries.
    if (!e.linked && fd < 0) fd = -errno;
    if (fd < 0) {
        err = fd;
        return nullptr;
    }
    // The parent may be among those dropped; the DirPtr in directory() keeps it alive meanwhile.
    if (dirs_.size() >= held_limit) drop_below("");
    auto child = std::make_shared<Dir>();
    child->fd = Fd(fd);
    child->rel = std::move(rel);
    child->key = child_key(parent.key, e.host);
    start_watching(*child);
    dirs_[child->key] = child;
    return child;
}

// Opens the first count names, each below the one before; with count 0 the answer is the root,
// without any check.
DiskResult DirCache::directory(const DosNames& names, std::size_t count, DirPtr& out) {
    DirPtr d = root_;
    for (std::size_t i = 0; i < count; ++i) {
        Entry e;
        int r = find(*d, names[i], e);
        if (r == -ENOENT || (r == 0 && !e.directory))
            return DiskResult::dos(dos::err_path_not_found);
        if (r < 0) return DiskResult::host(-r);
        // This lookup must follow find(), which may read the listing again and drop the
        // directories held below d.
        auto it = dirs_.find(child_key(d->key, e.host));
        if (it != dirs_.end()) {
            d = it->second;
            continue;
        }
        int err = 0;
        DirPtr child = open_child(*d, e, err);
        if (!child) {
            // The entry vanished, changed its kind or cannot be followed since it was listed,
            // which to DOS is a path that does not exist.
            if (err == -ENOENT || err == -ENOTDIR || err == -ELOOP || err == -EXDEV)
                return DiskResult::dos(dos::err_path_not_found);
            return DiskResult::host(-err);
        }
        d = std::move(child);
    }
    out = std::move(d);
    return DiskResult::ok();
}

int DirCache::find(Dir& d, const std::string& dos_name, Entry& out) {
    if (int r = fresh(d); r < 0) return r;
    // A file still being created hides an older entry of the same DOS name, and is reached by its
    // temporary host name and descriptor.
    if (auto p = d.pending.find(dos_name); p != d.pending.end()) {
        out = Entry{p->second.temp, false, false, p->second.fd};
        return 0;
    }
    auto it = d.entries.find(dos_name);
    if (it == d.entries.end()) return -ENOENT;
    out = it->second;
    return 0;
}

int DirCache::list(Dir& d, std::vector<std::pair<std::string, Entry>>& out) {
    out.clear();
    if (int r = fresh(d); r < 0) return r;
    for (const auto& [dos, e] : d.entries)
        if (!d.pending.count(dos)) out.emplace_back(dos, e);
    for (const auto& [dos, p] : d.pending) out.emplace_back(dos, Entry{p.temp, false, false, p.fd});
    std::sort(out.begin(), out.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    return 0;
}

namespace {

// Without inotify: our own change moved the directory's time; what we know is up to date.
void note_time(DirCache::Dir& d) {
    if (d.watch >= 0) return;
    struct stat st;
    if (::fstat(d.fd.get(), &st) != 0) return;
    d.mtime = st.st_mtim;
    d.racy = false;
}

}  // namespace

void DirCache::added(Dir& d, const std::string& host, bool directory) {
    auto dos = dos_names::host_entry(host);
    if (!dos) return;
    d.entries.insert_or_assign(*dos, Entry{host, directory, false});
    expect(d, host);
    if (d.listed) note_time(d);
}

void DirCache::removed(Dir& d, const std::string& host) {
    auto dos = dos_names::host_entry(host);
    if (!dos) return;
    expect(d, host);
    // The listing keeps just one host entry for each DOS name, so the one that was hidden can be
    // found only by reading again.
    if (d.shadowed.count(*dos)) {
        d.listed = false;  // another host entry of the same DOS name comes to light: read again
        return;
    }
    d.entries.erase(*dos);
    forget(child_key(d.key, host));  // a directory moved away
    if (d.listed) note_time(d);
}

void DirCache::created(Dir& d, const std::string& dos_name, Pending file) {
    d.pending.insert_or_assign(dos_name, std::move(file));
}

void DirCache::closed(Dir& d, int fd, const std::string& final_name) {
    // If the pending record stayed, find() would go on giving out the temporary name and the old
    // descriptor.
    abandoned(d, fd);
    added(d, final_name, false);
}

void DirCache::abandoned(Dir& d, int fd) {
    // Matched by descriptor, not by name: a later create of the same DOS name may have taken the
    // record's place and must not lose it.
    std::erase_if(d.pending, [fd](const auto& p) { return p.second.fd == fd; });
}

}  // namespace zeph::host_dir
