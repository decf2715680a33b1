// libFuzzer target over the disk-image reader: the input is an image. Whatever it holds, the
// reader must not crash, hang or read outside it, and a file it opens reads whole.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/dos/dos_types.h"
#include "platform/dos/private/fat_image.h"

namespace {

using zeph::fat::Image;
using zeph::fat::Status;

void walk(const Image& image, std::vector<std::string>& path, int depth) {
    std::vector<zeph::fat::Entry> entries;
    if (image.list(path, path.size(), entries) != Status::ok) return;
    for (const auto& e : entries) {
        path.push_back(e.name);
        if (e.attrib & dos::attr_directory) {
            if (depth < 3) walk(image, path, depth + 1);  // a directory may hold itself
        } else {
            zeph::fat::Entry found;
            zeph::fat::File f;
            if (image.find(path, found) == Status::ok && image.open_file(found, f) == Status::ok) {
                std::vector<std::uint8_t> buf(4096);
                std::uint32_t at = 0, got = 0;
                Status s;
                while ((s = image.read(f, at, buf.data(), 4096, got)) == Status::ok && got)
                    at += got;
                // Opening checked that every byte lies in the image.
                if (s != Status::ok || at != f.size) std::abort();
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
    walk(*image, path, 0);
    return 0;
}
