#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/dos/private/host_dir.h"

namespace zeph::host_dir {

// What tells the drives' directory listings of changes on the host: one inotify instance for
// every directory that any host-directory disk of the drives holds, so that one read tells
// them all. A listing (DirCache) is told what became of its directories through Listener.
//
// Our own changes are kept up to date by the listings in place; ours() passes over their
// events and tells every other listing of that directory (another drive's that maps the same
// directory, or the same disk's by another path) to read it again.
class DirWatch {
  public:
    class Listener {
      public:
        virtual ~Listener() = default;
        // An entry of the directory held under key changed: its listing is read again.
        virtual void changed(const std::string& key) = 0;
        // The directory held under key itself was removed or moved away.
        virtual void lost(const std::string& key) = 0;
        // Events were lost: every listing is read again.
        virtual void overflowed() = 0;
    };

    DirWatch();
    ~DirWatch();
    DirWatch(const DirWatch&) = delete;
    DirWatch& operator=(const DirWatch&) = delete;

    // Watches the directory dir (a held descriptor) for listener under key: the watch, or -1
    // without inotify or out of watches (its time is then checked at each use).
    int add(Listener& listener, const std::string& key, int dir);
    void remove(Listener& listener, const std::string& key, int watch);
    // An entry host of the watched directory changed by listener itself.
    void ours(const Listener& listener, const std::string& key, int watch, const std::string& host);

    // Reads every event so far and tells the listings; true when one was not ours.
    bool check();
    // check() unless the last one is younger than the trust interval.
    void check_if_due();
    // How many checks so far, for a caller that wants to know whether one came in between.
    std::uint64_t checks() const { return checks_; }

    // For tests: as on hosts without inotify (or out of watches).
    static void use_inotify(bool on);

  private:
    struct Holder {
        Listener* listener;
        std::string key;
    };

    Fd inotify_;
    std::unordered_map<int, std::vector<Holder>> watched_;
    std::unordered_map<std::string, int> expected_;  // our own events not yet read
    std::vector<char> events_;
    std::uint64_t checks_ = 0;
    long long checked_ns_ = 0;
};

}  // namespace zeph::host_dir
