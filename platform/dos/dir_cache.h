#pragma once
#include <sys/stat.h>

#include <map>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "platform/dos/host_dir.h"

namespace zeph::host_dir {

// What the drives have read of their host directories, so that a lookup is a hash lookup and
// not a listing. A directory is read again when its modification time has moved; our own
// changes update it in place (changed()). A directory read within a tick of the file
// system's clock after its last change is read once more at the next lookup, since a change
// in that same tick would leave its time as it was. (A change of another program in the
// very tick of one of ours is seen at the directory's next change.)
class DirCache {
  public:
    // The seen entry of dir with the given DOS name: 0, -ENOENT, or another -errno.
    int find(int root, const RelPath& dir, const std::string& dos_name, Entry& out);
    // The seen entries of dir, sorted by DOS name: 0 or -errno.
    int list(int root, const RelPath& dir, std::vector<Entry>& out);
    // After an operation of ours made, replaced or removed the entry host of dir.
    void changed(int root, const RelPath& dir, const std::string& host);

  private:
    struct Listing {
        bool read = false;
        struct timespec mtime {};
        bool racy = false;                               // read in the tick of its last change
        std::unordered_map<std::string, Entry> entries;  // by DOS name
        std::unordered_set<std::string> shadowed;        // DOS names several host entries have
    };
    using Key = std::pair<dev_t, ino_t>;
    // The listing of dir, up to date; nullptr with err set when the directory cannot be read.
    Listing* current(int root, const RelPath& dir, int& err);

    std::map<Key, Listing> dirs_;
};

}  // namespace zeph::host_dir
