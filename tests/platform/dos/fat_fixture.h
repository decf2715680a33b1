#pragma once
// Disk images for tests: made by dosfstools and mtools (a writer we did not write), and
// damaged on purpose by editing their bytes where the FAT layout puts them.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

namespace zeph::fat_test {

inline std::string quoted(const std::string& s) {
    std::string out = "'";
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// Runs an mtools or dosfstools command line; throws when it fails.
inline void tool(const std::string& command) {
    std::string line =
        "MTOOLS_SKIP_CHECK=1 PATH=$PATH:/usr/sbin:/sbin " + command + " >/dev/null 2>&1";
    if (std::system(line.c_str()) != 0) throw std::runtime_error("failed: " + command);
}

// A fresh image of kb KB; options for mkfs.fat ("-F 16", "-n LABEL").
inline void format(const std::filesystem::path& img, int kb, const std::string& options = "") {
    std::filesystem::remove(img);
    tool("mkfs.fat -C " + options + " " + quoted(img.string()) + " " + std::to_string(kb));
}

// Copies a host file into the image as the DOS path dos ("SUB/NAME.EXT").
inline void put(const std::filesystem::path& img, const std::filesystem::path& file,
                const std::string& dos) {
    tool("mcopy -i " + quoted(img.string()) + " " + quoted(file.string()) + " ::/" + dos);
}

inline void write_bytes(const std::filesystem::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

// The layout of an image held in memory, from its boot sector, for edits of its bytes.
struct Layout {
    std::string& bytes;
    explicit Layout(std::string& b) : bytes(b) {}

    unsigned u16(std::size_t at) const {
        return static_cast<std::uint8_t>(bytes[at]) | static_cast<std::uint8_t>(bytes[at + 1]) << 8;
    }
    void set16(std::size_t at, unsigned v) {
        bytes[at] = static_cast<char>(v & 0xFF);
        bytes[at + 1] = static_cast<char>(v >> 8);
    }
    unsigned sector() const { return u16(11); }
    unsigned cluster_bytes() const { return sector() * static_cast<std::uint8_t>(bytes[13]); }
    std::size_t fat() const { return std::size_t{u16(14)} * sector(); }
    std::size_t root() const {
        return fat() + std::size_t{static_cast<std::uint8_t>(bytes[16])} * u16(22) * sector();
    }
    bool fat16() const { return bytes.substr(54, 5) == "FAT16"; }

    // The root directory entry of the 11-character field name ("MAP     DAT").
    std::size_t entry(const std::string& fields) const {
        for (std::size_t at = root(); at < root() + u16(17) * 32u; at += 32)
            if (bytes.compare(at, 11, fields) == 0) return at;
        throw std::runtime_error("no entry " + fields);
    }
    unsigned first_cluster(const std::string& fields) const { return u16(entry(fields) + 26); }

    // The first FAT's entry of cluster c.
    unsigned next(unsigned c) const {
        if (fat16()) return u16(fat() + c * 2);
        unsigned v = u16(fat() + c + c / 2);
        return c & 1 ? v >> 4 : v & 0xFFF;
    }
    void set_next(unsigned c, unsigned v) {
        if (fat16()) return set16(fat() + c * 2, v);
        std::size_t at = fat() + c + c / 2;
        unsigned old = u16(at);
        set16(at, c & 1 ? (old & 0x000F) | (v << 4) : (old & 0xF000) | (v & 0xFFF));
    }
};

}  // namespace zeph::fat_test
