#include "platform/dos/private/dir_watch.h"

#include <sys/inotify.h>
#include <time.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <set>

#include "platform/dos/dos_names.h"

namespace zeph::host_dir {
namespace {

bool inotify_enabled = true;

constexpr std::uint32_t watch_mask = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO |
                                     IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;
// How long a check is trusted where a call's answer does not rest on the listing alone (a
// name the listing has is tried on the host itself): a frame of the display, so that no one
// watching the screen can tell a change seen that much later.
constexpr long long trusted_ns = 25'000'000;

long long now_ns() {
    struct timespec t;
    ::clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1'000'000'000LL + t.tv_nsec;
}

std::string event_key(int watch, const std::string& host) {
    return std::to_string(watch) + "/" + host;
}

}  // namespace

void DirWatch::use_inotify(bool on) {
    inotify_enabled = on;
}

DirWatch::DirWatch() {
    if (!inotify_enabled) return;
    inotify_ = Fd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC));
    if (inotify_) events_.resize(16384);
}

DirWatch::~DirWatch() = default;

int DirWatch::add(Listener& listener, const std::string& key, int dir) {
    if (!inotify_) return -1;
    // inotify takes a path: the held descriptor's own, so that it is this very directory.
    char path[40];
    std::snprintf(path, sizeof path, "/proc/self/fd/%d", dir);
    int wd = ::inotify_add_watch(inotify_.get(), path, watch_mask);
    if (wd < 0) return -1;  // out of watches, or no /proc
    watched_[wd].push_back({&listener, key});
    return wd;
}

void DirWatch::remove(Listener& listener, const std::string& key, int watch) {
    auto it = watched_.find(watch);
    if (it == watched_.end()) return;
    auto& holders = it->second;
    std::erase_if(holders,
                  [&](const Holder& h) { return h.listener == &listener && h.key == key; });
    if (!holders.empty()) return;
    watched_.erase(it);
    ::inotify_rm_watch(inotify_.get(), watch);
}

void DirWatch::ours(const Listener& listener, const std::string& key, int watch,
                    const std::string& host) {
    if (watch < 0) return;
    ++expected_[event_key(watch, host)];
    auto it = watched_.find(watch);
    if (it == watched_.end()) return;
    const std::vector<Holder> holders = it->second;
    for (const auto& h : holders)
        if (h.listener != &listener || h.key != key) h.listener->changed(h.key);
}

bool DirWatch::check() {
    ++checks_;
    checked_ns_ = now_ns();
    if (!inotify_) return false;
    bool foreign = false;
    constexpr std::size_t largest = sizeof(inotify_event) + NAME_MAX + 1;
    for (;;) {
        ssize_t n = ::read(inotify_.get(), events_.data(), events_.size());
        if (n <= 0) break;  // nothing more (EAGAIN)
        for (ssize_t at = 0; at < n;) {
            const auto* ev = reinterpret_cast<const inotify_event*>(events_.data() + at);
            at += static_cast<ssize_t>(sizeof(inotify_event) + ev->len);
            if (ev->mask & IN_Q_OVERFLOW) {  // events were lost: read everything again
                std::set<Listener*> all;
                for (const auto& [wd, holders] : watched_)
                    for (const auto& h : holders) all.insert(h.listener);
                for (Listener* l : all) l->overflowed();
                foreign = true;
                continue;
            }
            auto w = watched_.find(ev->wd);
            if (w == watched_.end()) continue;
            const std::vector<Holder> holders = w->second;
            if (ev->mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED | IN_UNMOUNT)) {
                for (const auto& h : holders) h.listener->lost(h.key);
                foreign = true;
                continue;
            }
            if (ev->len == 0) continue;
            std::string name = ev->name;
            if (!dos_names::host_entry(name)) continue;  // a name DOS cannot see changes nothing
            auto e = expected_.find(event_key(ev->wd, name));
            if (e != expected_.end()) {  // one of ours, already known
                if (--e->second == 0) expected_.erase(e);
                continue;
            }
            for (const auto& h : holders) h.listener->changed(h.key);
            foreign = true;
        }
        if (static_cast<std::size_t>(n) + largest <= events_.size()) break;  // all read
    }
    // Every event of the operations so far has been read.
    expected_.clear();
    return foreign;
}

void DirWatch::check_if_due() {
    if (now_ns() - checked_ns_ >= trusted_ns) check();
}

}  // namespace zeph::host_dir
