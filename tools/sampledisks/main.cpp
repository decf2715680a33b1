// Writes the sample product's seven disks: OUT/disk1 ... OUT/disk7 and OUT/all (every disk in one
// directory); and INSTALLED, the files as an installation holds them, decoded, for their sums.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <stdexcept>
#include <string>

#include "install/comp_files.h"
#include "install/disk_tables.h"
#include "platform/dos/dos_names.h"
#include "tools/sampledisks/content.h"

namespace fs = std::filesystem;
using zeph::sample::ProductFile;

namespace {

void write_file(const fs::path& path, const zeph::lzenc::Bytes& data) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data.data()),
              static_cast<std::streamsize>(data.size()));
    // A failed open or write leaves the stream in a failed state, and flushing forces out buffered
    // bytes, so this one test catches all three. The destructor would close the file without
    // reporting an error.
    if (!out.flush()) throw std::runtime_error("cannot write " + path.string());
}

// A fresh, empty directory: files of an earlier build with other names must not stay.
fs::path fresh_dir(const fs::path& path) {
    fs::remove_all(path);
    fs::create_directories(path);
    return path;
}

// Names from both install tables pass through here, so the set lookup in main compares like
// spellings. A name that has no canonical form throws and ends the run.
std::string canonical(const char* name) {
    auto c = zeph::dos_names::canonical(name);
    if (!c) throw std::runtime_error(std::string("not an 8.3 name: ") + name);
    return *c;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: sampledisks OUTDIR INSTALLEDDIR\n");
        return 2;
    }
    try {
        fs::path out = argv[1];
        // Everything already under this directory is erased. Of OUTDIR, only the subdirectories
        // all and disk1 to disk7 are emptied; other entries stay.
        fs::path installed = fresh_dir(argv[2]);
        std::set<std::string> packed;
        for (const char* name : install::compfiles) packed.insert(canonical(name));

        fs::path all = fresh_dir(out / "all");
        // disk_bytes adds each listed file once, although it is written both to its disk and to
        // all. largest_packed compares on-disk sizes of packed files only, largest_decoded the
        // decoded sizes of packed and plain files alike.
        std::size_t files = 0, disk_bytes = 0, decoded_bytes = 0, largest_packed = 0,
                    largest_decoded = 0;
        for (int disk = 0; disk < 7; ++disk) {
            // The tables count from 0 and the directories from 1: disk 0 goes to disk1, disk 6 to
            // disk7.
            fs::path dir = fresh_dir(out / ("disk" + std::to_string(disk + 1)));
            for (int i = 0; i < install::diskcount[disk]; ++i) {
                std::string name = canonical(install::disks[disk][i]);
                bool is_packed = packed.count(name) > 0;
                ProductFile f = zeph::sample::make_file(name, is_packed);
                write_file(dir / f.name, f.on_disk);
                write_file(all / f.name, f.on_disk);
                write_file(installed / f.name, f.decoded);
                ++files;
                disk_bytes += f.on_disk.size();
                decoded_bytes += f.decoded.size();
                if (is_packed) largest_packed = std::max(largest_packed, f.on_disk.size());
                largest_decoded = std::max(largest_decoded, f.decoded.size());
            }
        }
        std::printf(
            "sampledisks: %zu files, %zu bytes on the disks, %zu installed; largest packed file "
            "%zu, largest decoded %zu\n",
            files, disk_bytes, decoded_bytes, largest_packed, largest_decoded);
    } catch (const std::exception& e) {
        // Files written before the exception stay in place; the next run clears them through
        // fresh_dir.
        std::fprintf(stderr, "sampledisks: %s\n", e.what());
        return 1;
    }
    return 0;
}
