#pragma once
#include <sys/stat.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/dos/private/host_dir.h"

// A raw FAT12 or FAT16 disk image, read as a disk that is never written: the boot sector's
// parameter block, the first FAT, directories and files by their cluster chains. Damage is
// reported as what a damaged floppy gave, never as wrong bytes.
namespace zeph::fat {

enum class Status {
    ok,
    not_found,         // no such entry
    not_a_directory,   // a name on the way is a file
    not_fat,           // the boot sector holds no FAT file system: general failure
    sector_not_found,  // a cluster outside the FAT, or beyond the end of the image
    data_error,        // a chain that loops, ends early, is shorter than its file or shares a
                       // cluster with another (a cross-link)
    io_error,          // the host could not read the image file
};

struct Entry {
    std::string name;  // the upper-case 8.3 name
    std::uint8_t attrib = 0;
    std::uint16_t time = 0;
    std::uint16_t date = 0;
    std::uint32_t size = 0;
    std::uint32_t cluster = 0;
};

// An open file of the image: its clusters, checked when it was opened.
struct File {
    std::vector<std::uint32_t> clusters;
    std::uint32_t size = 0;
};

class Image {
  public:
    // Reads the boot sector and the first FAT of the image open as fd. Status other than ok:
    // no image is given.
    static std::unique_ptr<Image> open(host_dir::Fd fd, Status& status);

    // Whether the image file is still the one read (same file, size and modification time).
    bool same_file(const struct stat& st) const;

    // The entries of the directory names[0..count) (canonical 8.3 names from the root), in
    // the order of the disk. The volume label, deleted entries, "." and ".." are not listed.
    Status list(const std::vector<std::string>& names, std::size_t count,
                std::vector<Entry>& out) const;
    // The entry named by all of names.
    Status find(const std::vector<std::string>& names, Entry& out) const;
    // The clusters of a file entry, its whole chain checked against its size.
    Status open_file(const Entry& e, File& out) const;
    // Up to count bytes of the file from offset; got is what was read.
    Status read(const File& f, std::uint32_t offset, void* buf, std::uint32_t count,
                std::uint32_t& got) const;

    std::uint32_t bytes_per_sector() const { return bytes_per_sector_; }
    std::uint32_t sectors_per_cluster() const { return sectors_per_cluster_; }
    std::uint32_t clusters() const { return clusters_; }
    std::uint32_t free_clusters() const;

  private:
    Image() = default;
    std::uint32_t next(std::uint32_t cluster) const;
    bool end_of_chain(std::uint32_t value) const { return value >= (fat16_ ? 0xFFF8u : 0xFF8u); }
    // The chain from first, at most limit clusters (0: to its end), checked as it goes.
    Status chain(std::uint32_t first, std::size_t limit, std::vector<std::uint32_t>& out) const;
    Status read_at(std::uint64_t offset, void* buf, std::size_t count) const;
    // Calls each with the directory's 32-byte entries up to its end mark: the root's, or those
    // in the given clusters of a subdirectory.
    Status scan_dir(const std::vector<std::uint32_t>& clusters,
                    const std::function<void(const std::uint8_t*)>& each) const;
    Status read_dir(std::uint32_t first_cluster, std::vector<Entry>& out) const;
    // How many links of the FAT and directory entries name each cluster (0, 1, or 2 for two
    // or more): one that is named twice belongs to two chains.
    void count_claims();
    std::uint64_t cluster_offset(std::uint32_t cluster) const;
    std::uint32_t cluster_bytes() const { return bytes_per_sector_ * sectors_per_cluster_; }

    host_dir::Fd fd_;
    struct stat st_ {};
    std::uint32_t bytes_per_sector_ = 512;
    std::uint32_t sectors_per_cluster_ = 1;
    std::uint64_t root_offset_ = 0;
    std::uint32_t root_entries_ = 0;
    std::uint64_t data_offset_ = 0;
    std::uint32_t clusters_ = 0;
    bool fat16_ = false;
    std::vector<std::uint8_t> fat_;
    std::vector<std::uint8_t> claims_;
};

}  // namespace zeph::fat
