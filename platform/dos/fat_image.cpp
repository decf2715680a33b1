#include "platform/dos/private/fat_image.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/dos/dos_names.h"
#include "platform/dos/dos_types.h"

namespace zeph::fat {
namespace {

// Little-endian and built byte by byte, so p needs no alignment: the bytes 34 12 give 0x1234. The
// 32-bit result lets u32 shift the upper half by 16 without loss.
std::uint32_t u16(const std::uint8_t* p) {
    return p[0] | p[1] << 8;
}
std::uint32_t u32(const std::uint8_t* p) {
    return u16(p) | u16(p + 2) << 16;
}
// Clearing the lowest set bit leaves 0 for a power of two: 8 & 7 is 0, but 12 & 11 is 8. Zero is
// refused, which also keeps open from dividing by it.
bool power_of_two(std::uint32_t v) {
    return v && !(v & (v - 1));
}

constexpr std::size_t entry_size = 32;
constexpr std::uint32_t fat12_limit = 4085;   // clusters: fewer make FAT12
constexpr std::uint32_t fat16_limit = 65525;  // from here on it would be FAT32

// An entry that owns a chain: not deleted, not a long-name part or the label, not "." or "..".
bool owns_chain(const std::uint8_t* e) {
    if (e[0] == 0xE5 || e[0] == '.') return false;
    std::uint8_t attrib = e[11];
    return (attrib & 0x0F) != 0x0F && !(attrib & 0x08);
}

// DOS stores names upper-cased and never with control codes; an entry that has them was made
// by something else, and matching it without regard to case would let it stand for a real name.
bool stored_by_dos(const std::uint8_t* e) {
    for (int i = 0; i < 11; ++i) {
        std::uint8_t b = e[i];
        if (i == 0 && b == 0x05) continue;  // the mark of a name that starts with E5
        if (b < 0x20 || b == 0x7F || (b >= 'a' && b <= 'z')) return false;
    }
    return true;
}

// One 32-byte directory entry as DOS sees it; false for what a listing leaves out.
bool parse_entry(const std::uint8_t* e, Entry& out) {
    if (!owns_chain(e) || !stored_by_dos(e)) return false;
    std::uint8_t attrib = e[11];
    std::string base(reinterpret_cast<const char*>(e), 8);
    std::string ext(reinterpret_cast<const char*>(e + 8), 3);
    if (base[0] == 0x05) base[0] = static_cast<char>(0xE5);  // a name that starts with E5
    base.erase(base.find_last_not_of(' ') + 1);
    ext.erase(ext.find_last_not_of(' ') + 1);
    auto name = dos_names::canonical(ext.empty() ? base : base + "." + ext);
    if (!name) return false;
    out.name = std::move(*name);
    out.attrib = attrib & 0x3F;
    out.time = static_cast<std::uint16_t>(u16(e + 22));
    out.date = static_cast<std::uint16_t>(u16(e + 24));
    out.cluster = u16(e + 26);
    out.size = (attrib & dos::attr_directory) ? 0 : u32(e + 28);
    return true;
}

}  // namespace

std::unique_ptr<Image> Image::open(host_dir::Fd fd, Status& status) {
    std::unique_ptr<Image> img(new Image);
    img->fd_ = std::move(fd);
    if (::fstat(img->fd_.get(), &img->st_) != 0) {
        status = Status::io_error;
        return nullptr;
    }
    std::uint8_t boot[512];
    if ((status = img->read_at(0, boot, sizeof boot)) != Status::ok) return nullptr;
    status = Status::not_fat;
    std::uint32_t bps = u16(boot + 11), spc = boot[13], reserved = u16(boot + 14), fats = boot[16],
                  root_entries = u16(boot + 17), media = boot[21], fat_sectors = u16(boot + 22);
    std::uint32_t total = u16(boot + 19) ? u16(boot + 19) : u32(boot + 32);
    if (bps < 512 || bps > 4096 || !power_of_two(bps) || !power_of_two(spc) || bps * spc > 65536 ||
        reserved == 0 || fats == 0 || root_entries == 0 || fat_sectors == 0 ||
        (media != 0xF0 && media < 0xF8)) {
        return nullptr;
    }
    std::uint32_t root_sectors = (root_entries * entry_size + bps - 1) / bps;
    std::uint64_t meta = reserved + std::uint64_t{fats} * fat_sectors + root_sectors;
    if (meta >= total) return nullptr;
    std::uint32_t clusters = static_cast<std::uint32_t>((total - meta) / spc);
    if (clusters == 0 || clusters >= fat16_limit) return nullptr;
    img->fat16_ = clusters >= fat12_limit;
    std::size_t fat_bytes = img->fat16_ ? (clusters + 2) * 2 : ((clusters + 2) * 3 + 1) / 2;
    if (fat_bytes > std::size_t{fat_sectors} * bps) return nullptr;

    img->bytes_per_sector_ = bps;
    img->sectors_per_cluster_ = spc;
    img->clusters_ = clusters;
    img->root_entries_ = root_entries;
    img->root_offset_ = (reserved + std::uint64_t{fats} * fat_sectors) * bps;
    img->data_offset_ = meta * bps;
    img->fat_.resize(fat_bytes);
    if ((status = img->read_at(std::uint64_t{reserved} * bps, img->fat_.data(), fat_bytes)) !=
        Status::ok) {
        return nullptr;
    }
    img->count_claims();
    return img;
}

void Image::count_claims() {
    claims_.assign(clusters_ + 2, 0);
    auto claim = [&](std::uint32_t c) {
        if (c >= 2 && c < clusters_ + 2 && claims_[c] < 2) ++claims_[c];
    };
    for (std::uint32_t c = 2; c < clusters_ + 2; ++c) claim(next(c));
    // Every directory that can be reached, each cluster read once, whatever its damage: an
    // entry's first cluster is a claim even when its name is one DOS never stores.
    std::vector<bool> read(clusters_ + 2);
    std::vector<std::uint32_t> dirs = {0}, clusters;
    while (!dirs.empty()) {
        std::uint32_t first = dirs.back();
        dirs.pop_back();
        clusters.clear();
        for (std::uint32_t c = first; first && c >= 2 && c < clusters_ + 2 && !read[c];
             c = next(c)) {
            read[c] = true;
            clusters.push_back(c);
        }
        if (first && clusters.empty()) continue;
        scan_dir(clusters, [&](const std::uint8_t* e) {
            if (!owns_chain(e)) return;
            std::uint32_t c = u16(e + 26);
            claim(c);
            if ((e[11] & dos::attr_directory) && c >= 2) dirs.push_back(c);  // 0 is the root
        });
    }
}

bool Image::same_file(const struct stat& st) const {
    return st.st_dev == st_.st_dev && st.st_ino == st_.st_ino && st.st_size == st_.st_size &&
           st.st_mtim.tv_sec == st_.st_mtim.tv_sec && st.st_mtim.tv_nsec == st_.st_mtim.tv_nsec;
}

// pread may return fewer bytes than asked for, so the loop goes on until count is met. On a
// failure buf may already be partly filled.
Status Image::read_at(std::uint64_t offset, void* buf, std::size_t count) const {
    auto* p = static_cast<std::uint8_t*>(buf);
    while (count > 0) {
        ssize_t got = ::pread(fd_.get(), p, count, static_cast<off_t>(offset));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return Status::io_error;
        if (got == 0) return Status::sector_not_found;  // the image ends before the disk does
        p += got;
        offset += static_cast<std::uint64_t>(got);
        count -= static_cast<std::size_t>(got);
    }
    return Status::ok;
}

// The FAT entry of c, which must be below clusters_ + 2. Two FAT12 entries share three bytes: with
// 03 40 00 at offset 3, cluster 2 reads 0x4003 and keeps the low 12 bits, 3, while cluster 3 reads
// 0x0040 at offset 4 and shifts it down to 4.
std::uint32_t Image::next(std::uint32_t c) const {
    if (fat16_) return u16(&fat_[c * 2]);
    std::uint32_t v = u16(&fat_[c + c / 2]);
    return c & 1 ? v >> 4 : v & 0xFFF;
}

// The data area begins with cluster 2, so cluster 5 lies three clusters into it. A smaller number
// than 2 would wrap; chain lets none through.
std::uint64_t Image::cluster_offset(std::uint32_t cluster) const {
    return data_offset_ + std::uint64_t{cluster - 2} * cluster_bytes();
}

Status Image::chain(std::uint32_t first, std::size_t limit, std::vector<std::uint32_t>& out) const {
    out.clear();
    const std::uint32_t bad = fat16_ ? 0xFFF7 : 0xFF7;
    std::vector<bool> taken(clusters_ + 2);
    for (std::uint32_t c = first;;) {
        if (c < 2 || c >= clusters_ + 2) return Status::sector_not_found;
        if (taken[c]) return Status::data_error;  // the chain has come round: a loop
        // Another chain or entry claims it too (a cross-link): whose bytes these are is lost.
        if (claims_[c] > 1) return Status::data_error;
        taken[c] = true;
        out.push_back(c);
        if (limit && out.size() == limit) return Status::ok;
        std::uint32_t n = next(c);
        if (end_of_chain(n)) return limit ? Status::data_error : Status::ok;  // ends early
        if (n < 2 || n == bad) return Status::data_error;  // a free or bad cluster in a chain
        c = n;
    }
}

Status Image::scan_dir(const std::vector<std::uint32_t>& clusters,
                       const std::function<void(const std::uint8_t*)>& each) const {
    // The root's sectors, or a subdirectory's clusters: read one piece at a time, so that a
    // chain that claims far more than the image holds costs no memory.
    bool root = clusters.empty();
    std::vector<std::uint8_t> raw(root ? std::size_t{root_entries_} * entry_size : cluster_bytes());
    for (std::size_t i = 0; i < (root ? 1 : clusters.size()); ++i) {
        std::uint64_t at = root ? root_offset_ : cluster_offset(clusters[i]);
        if (Status s = read_at(at, raw.data(), raw.size()); s != Status::ok) return s;
        for (std::size_t e = 0; e + entry_size <= raw.size(); e += entry_size) {
            if (raw[e] == 0) return Status::ok;  // no entry after this one has ever been used
            each(&raw[e]);
        }
    }
    return Status::ok;
}

Status Image::read_dir(std::uint32_t first_cluster, std::vector<Entry>& out) const {
    out.clear();
    std::vector<std::uint32_t> clusters;
    if (first_cluster != 0)
        if (Status s = chain(first_cluster, 0, clusters); s != Status::ok) return s;
    return scan_dir(clusters, [&](const std::uint8_t* e) {
        Entry entry;
        if (parse_entry(e, entry)) out.push_back(std::move(entry));
    });
}

Status Image::list(const std::vector<std::string>& names, std::size_t count,
                   std::vector<Entry>& out) const {
    std::uint32_t cluster = 0;
    for (std::size_t i = 0; i < count; ++i) {
        // out serves as scratch space for each directory on the way; read_dir clears it before
        // filling it.
        if (Status s = read_dir(cluster, out); s != Status::ok) return s;
        auto it = std::find_if(out.begin(), out.end(),
                               [&](const Entry& e) { return e.name == names[i]; });
        if (it == out.end() || !(it->attrib & dos::attr_directory)) return Status::not_a_directory;
        // A subdirectory that starts at cluster 0 would be the root again.
        if (it->cluster == 0) return Status::data_error;
        cluster = it->cluster;
    }
    return read_dir(cluster, out);
}

// names must not be empty, since size() - 1 would wrap. Only a missing last name gives not_found;
// one missing on the way gives not_a_directory.
Status Image::find(const std::vector<std::string>& names, Entry& out) const {
    std::vector<Entry> entries;
    if (Status s = list(names, names.size() - 1, entries); s != Status::ok) return s;
    auto it = std::find_if(entries.begin(), entries.end(),
                           [&](const Entry& e) { return e.name == names.back(); });
    if (it == entries.end()) return Status::not_found;
    out = *it;
    return Status::ok;
}

Status Image::open_file(const Entry& e, File& out) const {
    out = File{{}, e.size};
    if (e.size == 0) return Status::ok;
    if (e.cluster == 0) return Status::data_error;  // data without a chain
    // Rounded up: 1300 bytes in clusters of 512 need 3, the last holding 276. It is at least 1
    // here, which matters because chain takes a limit of 0 as "to the end".
    std::size_t needed = (std::size_t{e.size} + cluster_bytes() - 1) / cluster_bytes();
    if (Status s = chain(e.cluster, needed, out.clusters); s != Status::ok) return s;
    // Every byte of the file lies inside the image: a cut image fails here, not halfway.
    std::uint32_t last = e.size - static_cast<std::uint32_t>(needed - 1) * cluster_bytes();
    for (std::size_t i = 0; i < needed; ++i) {
        // Of the last cluster only the bytes in use count, so an image cut off just behind the
        // file's data still opens.
        std::uint64_t end =
            cluster_offset(out.clusters[i]) + (i + 1 == needed ? last : cluster_bytes());
        if (end > static_cast<std::uint64_t>(st_.st_size)) return Status::sector_not_found;
    }
    return Status::ok;
}

Status Image::read(const File& f, std::uint32_t offset, void* buf, std::uint32_t count,
                   std::uint32_t& got) const {
    got = 0;
    auto* p = static_cast<std::uint8_t*>(buf);
    while (count > 0 && offset < f.size) {
        std::uint32_t within = offset % cluster_bytes();
        // Stops at the end of the request, of the cluster or of the file. For 1000 bytes from
        // offset 1000 of a 1300-byte file with 512-byte clusters, the first turn reads 24 and the
        // second 276, so got ends at 300.
        std::uint32_t n = std::min({count, cluster_bytes() - within, f.size - offset});
        Status s = read_at(cluster_offset(f.clusters[offset / cluster_bytes()]) + within, p, n);
        if (s != Status::ok) return s;
        p += n;
        got += n;
        offset += n;
        count -= n;
    }
    return Status::ok;
}

// Goes through the FAT in memory, where a free cluster's entry is 0, and does not touch the image
// file.
std::uint32_t Image::free_clusters() const {
    std::uint32_t n = 0;
    for (std::uint32_t c = 2; c < clusters_ + 2; ++c) n += next(c) == 0;
    return n;
}

}  // namespace zeph::fat
