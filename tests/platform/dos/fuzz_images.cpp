// libFuzzer target over the disk-image reader: the input is an image. Whatever it holds, the
// reader must not crash, hang or read outside it; a file it opens reads whole; no two files it
// opens share a cluster, nor does a file use a directory's first cluster; every name it lists
// is one DOS stores, and finding it by that name gives the entry listed first under it.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <set>
#include <vector>

#include "platform/dos/dos_names.h"
#include "platform/dos/dos_types.h"
#include "platform/dos/private/fat_image.h"

namespace {

using zeph::fat::Image;
using zeph::fat::Status;

struct Seen {
    std::set<std::uint32_t> file_clusters;
    std::set<std::uint32_t> directory_starts;
};

void walk(const Image& image, std::vector<std::string>& path, int depth, Seen& seen) {
    std::vector<zeph::fat::Entry> entries;
    if (image.list(path, path.size(), entries) != Status::ok) return;
    std::set<std::string> names;
    for (const auto& e : entries) {
        if (zeph::dos_names::canonical(e.name) != e.name) std::abort();
        // A name twice in a directory is found as DOS finds it: the first of them.
        if (!names.insert(e.name).second) continue;
        path.push_back(e.name);
        zeph::fat::Entry found;
        if (image.find(path, found) != Status::ok || found.cluster != e.cluster) std::abort();
        if (e.attrib & dos::attr_directory) {
            seen.directory_starts.insert(e.cluster);
            if (depth < 3) walk(image, path, depth + 1, seen);
        } else {
            zeph::fat::File f;
            if (image.open_file(found, f) == Status::ok) {
                std::vector<std::uint8_t> buf(4096);
                std::uint32_t at = 0, got = 0;
                Status s;
                while ((s = image.read(f, at, buf.data(), 4096, got)) == Status::ok && got)
                    at += got;
                // Opening checked that every byte lies in the image.
                if (s != Status::ok || at != f.size) std::abort();
                for (std::uint32_t c : f.clusters)
                    if (!seen.file_clusters.insert(c).second) std::abort();  // a cross-link
            }
        }
        path.pop_back();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    int fd = ::memfd_create("image", MFD_CLOEXEC);
    if (fd < 0) std::abort();
    if (size && ::write(fd, data, size) != static_cast<ssize_t>(size)) std::abort();
    Status status;
    auto image = Image::open(zeph::host_dir::Fd(fd), status);
    if (!image) return 0;
    if (image->free_clusters() > image->clusters()) std::abort();
    std::vector<std::string> path;
    Seen seen;
    walk(*image, path, 0, seen);
    for (std::uint32_t c : seen.directory_starts)
        if (seen.file_clusters.count(c)) std::abort();  // a file inside a directory's chain
    return 0;
}
