#pragma once
#include <sys/stat.h>

#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/dos/disk.h"
#include "platform/dos/private/dir_watch.h"
#include "platform/dos/private/host_dir.h"

namespace zeph::host_dir {

// What a host-directory disk has read of its directories, each held open, so that a lookup
// is a hash lookup and every file is opened relative to its directory's descriptor.
//
// The listings are trusted until a change is seen: with inotify, the drives' watch (DirWatch)
// tells of every held directory's changes; our own changes are kept up to date in place.
// Without inotify, a directory's time, taken from its held descriptor, is checked at its use;
// a directory read within a tick of the file system's clock after its last change is read
// again at the next lookup, since a change in that same tick would leave its time as it was.
class DirCache final : private DirWatch::Listener {
  public:
    struct Entry {
        std::string host;        // the name on the host
        bool directory = false;  // else a regular file
        bool linked = false;     // a symbolic link that stays inside the disk
        int held = -1;           // a file being created: the descriptor that writes it
    };
    // A file created and not yet closed: its temporary host name (empty when it has no name
    // until its close) and its descriptor.
    struct Pending {
        std::string temp;
        int fd = -1;
    };
    struct Dir {
        Fd fd;
        RelPath rel;      // host names from the root
        std::string key;  // rel joined
        int watch = -1;   // inotify's, or -1: the time is checked
        bool listed = false;
        struct timespec mtime {};
        bool racy = false;                               // read in the tick of its last change
        std::unordered_map<std::string, Entry> entries;  // by DOS name
        std::unordered_set<std::string> shadowed;        // DOS names several host entries have
        // Files created and not yet closed, by DOS name. The program sees them under their
        // names at once, the host at their close.
        std::unordered_map<std::string, Pending> pending;
    };
    using DirPtr = std::shared_ptr<Dir>;

    DirCache(Fd root, DirWatch& watch);
    ~DirCache() override;
    DirCache(const DirCache&) = delete;
    DirCache& operator=(const DirCache&) = delete;

    int root() const { return root_->fd.get(); }
    DirWatch& watch() { return watch_; }
    // False when the disk's directory itself is gone.
    bool there() const { return !gone_; }
    // The directory names[0..count) below the root: path not found when a name on the way is
    // missing or is a file.
    DiskResult directory(const DosNames& names, std::size_t count, DirPtr& out);
    // The entry of d with that DOS name: 0, -ENOENT, or another -errno.
    int find(Dir& d, const std::string& dos_name, Entry& out);
    // The entries of d, sorted by DOS name: 0 or -errno.
    int list(Dir& d, std::vector<std::pair<std::string, Entry>>& out);

    // After an operation of ours made or replaced the entry host of d, or removed it.
    void added(Dir& d, const std::string& host, bool directory);
    void removed(Dir& d, const std::string& host);
    // A created file, written through fd until its close, and its end: named final, or gone.
    void created(Dir& d, const std::string& dos_name, Pending file);
    void closed(Dir& d, int fd, const std::string& final_name);
    void abandoned(Dir& d, int fd);

    // For tests: as on hosts without inotify (or out of watches).
    static void use_inotify(bool on) { DirWatch::use_inotify(on); }

  private:
    void changed(const std::string& key) override;
    void lost(const std::string& key) override;
    void overflowed() override;
    int read_listing(Dir& d);
    int fresh(Dir& d);
    DirPtr open_child(Dir& parent, const Entry& e, int& err);
    void start_watching(Dir& d);
    void drop_below(const std::string& key);
    void forget(const std::string& key);
    void unwatch(Dir& d);
    void expect(const Dir& d, const std::string& host);

    DirWatch& watch_;
    DirPtr root_;
    std::unordered_map<std::string, DirPtr> dirs_;  // by key; the root's is ""
    bool gone_ = false;
};

}  // namespace zeph::host_dir
