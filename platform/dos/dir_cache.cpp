#include "platform/dos/dir_cache.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/inotify.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <tuple>

#include "platform/dos/dos_names.h"
#include "platform/dos/temp_files.h"

namespace zeph::host_dir {
namespace {

bool inotify_enabled = true;

// Longer than a tick of any kernel's clock for file times (at least 100 Hz); a file system
// that keeps whole seconds only (a time without nanoseconds) ticks once a second.
constexpr long long tick_ns = 20'000'000;
constexpr long long coarse_tick_ns = 2'000'000'000;
// Directories held open at most; past that the cache starts again from the root.
constexpr std::size_t held_limit = 256;
constexpr std::uint32_t watch_mask = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO |
                                     IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;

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
    return key.size() > parent.size() && key.compare(0, parent.size(), parent) == 0 &&
           key[parent.size()] == '/';
}

}  // namespace

void DirCache::use_inotify(bool on) {
    inotify_enabled = on;
}

DirCache::DirCache(Fd root) : root_(std::make_shared<Dir>()) {
    root_->fd = std::move(root);
    dirs_[""] = root_;
    if (inotify_enabled) {
        inotify_ = Fd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC));
        events_.resize(16384);
    }
    watch(*root_);
}

DirCache::~DirCache() = default;

void DirCache::watch(Dir& d) {
    if (!inotify_) return;
    // inotify takes a path: the held descriptor's own, so that it is this very directory.
    char path[40];
    std::snprintf(path, sizeof path, "/proc/self/fd/%d", d.fd.get());
    int wd = ::inotify_add_watch(inotify_.get(), path, watch_mask);
    if (wd < 0) return;  // out of watches, or no /proc: its time is checked instead
    d.watch = wd;
    watched_[wd].push_back(d.key);
}

void DirCache::forget(const std::string& key) {
    if (key.empty()) {
        gone_ = true;
        return;
    }
    drop_below(key);
    auto it = dirs_.find(key);
    if (it == dirs_.end()) return;
    if (int wd = it->second->watch; wd >= 0) {
        auto& keys = watched_[wd];
        keys.erase(std::remove(keys.begin(), keys.end(), key), keys.end());
        if (keys.empty()) {
            watched_.erase(wd);
            ::inotify_rm_watch(inotify_.get(), wd);
        }
    }
    dirs_.erase(it);
}

void DirCache::drop_below(const std::string& key) {
    std::vector<std::string> keys;
    for (const auto& [k, d] : dirs_)
        if (below(k, key)) keys.push_back(k);
    // The deepest first, so that each goes alone.
    std::sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) { return a > b; });
    for (const auto& k : keys) {
        auto it = dirs_.find(k);
        if (it == dirs_.end()) continue;
        if (int wd = it->second->watch; wd >= 0) {
            auto& ks = watched_[wd];
            ks.erase(std::remove(ks.begin(), ks.end(), k), ks.end());
            if (ks.empty()) {
                watched_.erase(wd);
                ::inotify_rm_watch(inotify_.get(), wd);
            }
        }
        dirs_.erase(it);
    }
}

void DirCache::expect(const Dir& d, const std::string& host) {
    if (d.watch >= 0) ++expected_[std::to_string(d.watch) + "/" + host];
}

void DirCache::take_events() {
    constexpr std::size_t largest = sizeof(inotify_event) + NAME_MAX + 1;
    for (;;) {
        ssize_t n = ::read(inotify_.get(), events_.data(), events_.size());
        if (n <= 0) break;  // nothing more (EAGAIN)
        for (ssize_t at = 0; at < n;) {
            const auto* ev = reinterpret_cast<const inotify_event*>(events_.data() + at);
            at += static_cast<ssize_t>(sizeof(inotify_event) + ev->len);
            if (ev->mask & IN_Q_OVERFLOW) {  // events were lost: read everything again
                root_->listed = false;
                drop_below("");
                continue;
            }
            auto w = watched_.find(ev->wd);
            if (w == watched_.end()) continue;
            const std::vector<std::string> keys = w->second;
            if (ev->mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED | IN_UNMOUNT)) {
                for (const auto& k : keys) forget(k);
                continue;
            }
            if (ev->len == 0) continue;
            std::string name = ev->name;
            if (!dos_names::host_entry(name)) continue;  // a name DOS cannot see changes nothing
            auto e = expected_.find(std::to_string(ev->wd) + "/" + name);
            if (e != expected_.end()) {  // one of ours, already known
                if (--e->second == 0) expected_.erase(e);
                continue;
            }
            for (const auto& k : keys) {
                auto d = dirs_.find(k);
                if (d == dirs_.end()) continue;
                d->second->listed = false;
                drop_below(k);
            }
        }
        if (static_cast<std::size_t>(n) + largest <= events_.size()) break;  // all read
    }
    // Every event of the operations so far has been read.
    expected_.clear();
}

bool DirCache::refresh() {
    if (inotify_) take_events();
    return !gone_;
}

int DirCache::fresh(Dir& d) {
    if (d.watch >= 0) return d.listed ? 0 : read_listing(d);
    struct stat st;
    if (::fstat(d.fd.get(), &st) != 0) return -errno;
    if (st.st_nlink == 0) {  // removed under us
        if (d.key.empty()) gone_ = true;
        return d.key.empty() ? -ENOMEDIUM : -ENOENT;
    }
    if (d.listed && !d.racy && same_time(d.mtime, st.st_mtim)) return 0;
    struct timespec started;
    ::clock_gettime(CLOCK_REALTIME, &started);
    if (int r = read_listing(d); r < 0) return r;
    d.mtime = st.st_mtim;
    long long tick = st.st_mtim.tv_nsec == 0 ? coarse_tick_ns : tick_ns;
    d.racy = ns(st.st_mtim) + tick >= ns(started);
    return 0;
}

int DirCache::read_listing(Dir& d) {
    drop_below(d.key);  // what was held below is opened again by name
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
    if (!e.linked && fd < 0) fd = -errno;
    if (fd < 0) {
        err = fd;
        return nullptr;
    }
    if (dirs_.size() >= held_limit) drop_below("");
    auto child = std::make_shared<Dir>();
    child->fd = Fd(fd);
    child->rel = std::move(rel);
    child->key = child_key(parent.key, e.host);
    watch(*child);
    dirs_[child->key] = child;
    return child;
}

DiskResult DirCache::directory(const DosNames& names, std::size_t count, DirPtr& out) {
    DirPtr d = root_;
    for (std::size_t i = 0; i < count; ++i) {
        Entry e;
        int r = find(*d, names[i], e);
        if (r == -ENOENT || (r == 0 && !e.directory))
            return DiskResult::dos(dos::err_path_not_found);
        if (r < 0) return DiskResult::host(-r);
        auto it = dirs_.find(child_key(d->key, e.host));
        if (it != dirs_.end()) {
            d = it->second;
            continue;
        }
        int err = 0;
        DirPtr child = open_child(*d, e, err);
        if (!child) {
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
    if (auto p = d.pending.find(dos_name); p != d.pending.end()) {
        out = Entry{p->second, false, false};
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
    for (const auto& [dos, temp] : d.pending) out.emplace_back(dos, Entry{temp, false, false});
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
    abandoned(d, host);
    auto dos = dos_names::host_entry(host);
    if (!dos) return;
    expect(d, host);
    if (d.shadowed.count(*dos)) {
        d.listed = false;  // another host entry of the same DOS name comes to light: read again
        return;
    }
    d.entries.erase(*dos);
    forget(child_key(d.key, host));  // a directory moved away
    if (d.listed) note_time(d);
}

void DirCache::created(Dir& d, const std::string& dos_name, const std::string& temp) {
    d.pending.insert_or_assign(dos_name, temp);
}

void DirCache::closed(Dir& d, const std::string& temp, const std::string& final_name) {
    abandoned(d, temp);
    added(d, final_name, false);
}

void DirCache::abandoned(Dir& d, const std::string& temp) {
    for (auto it = d.pending.begin(); it != d.pending.end(); ++it) {
        if (it->second == temp) {
            d.pending.erase(it);
            return;
        }
    }
}

}  // namespace zeph::host_dir
