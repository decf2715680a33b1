// The directory calls of the drives: search, create, change, delete, rename, free space.
#include <fcntl.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "platform/dos/drives.h"

namespace zeph {
namespace {

std::uint8_t attributes(const struct stat& st) {
    if (S_ISDIR(st.st_mode)) return dos::attr_directory;
    std::uint8_t a = dos::attr_archive;
    if ((st.st_mode & 0222) == 0) a |= dos::attr_readonly;
    return a;
}

// Date and time as a directory entry keeps them, limited to the years DOS can hold.
void stamp(const struct stat& st, std::uint16_t& date, std::uint16_t& time) {
    std::tm tm{};
    std::time_t t = st.st_mtim.tv_sec;
    localtime_r(&t, &tm);
    int year = tm.tm_year + 1900;
    if (year < 1980) {
        date = (1 << 5) | 1;
        time = 0;
        return;
    }
    if (year > 2107) {
        date = (127 << 9) | (12 << 5) | 31;
        time = (23 << 11) | (59 << 5) | 29;
        return;
    }
    date = static_cast<std::uint16_t>(((year - 1980) << 9) | ((tm.tm_mon + 1) << 5) | tm.tm_mday);
    time = static_cast<std::uint16_t>((tm.tm_hour << 11) | (tm.tm_min << 5) | (tm.tm_sec / 2));
}

void fill(dos::ffblk& ff, const dos::FoundEntry& e) {
    std::snprintf(ff.name, sizeof ff.name, "%s", e.name.c_str());
    ff.attrib = e.attrib;
    ff.time = e.time;
    ff.date = e.date;
    ff.size = e.size;
}

bool has_wildcards(const std::string& name) {
    return name.find_first_of("*?") != std::string::npos;
}

}  // namespace

Drives::Step Drives::resolve_dir(int root, const std::vector<std::string>& names, std::size_t count,
                                 host_dir::RelPath& rel) {
    rel.clear();
    for (std::size_t i = 0; i < count; ++i) {
        host_dir::Entry e;
        int r = dirs_.find(root, rel, names[i], e);
        if (r == -ENOENT || (r == 0 && !S_ISDIR(e.st.st_mode))) {
            return {0, 0, dos::err_path_not_found};
        }
        if (r < 0) return {0, -r, 0};
        rel.push_back(e.host);
    }
    return {};
}

int Drives::chdir(const std::string& path) {
    auto p = parse(path);
    if (p.error == dos_names::PathError::invalid_drive) return fail(dos::err_invalid_drive);
    if (p.error != dos_names::PathError::none) return fail(dos::err_path_not_found);
    const auto& names = p.path.names;
    where_ = {p.path.drive, names};
    long r = attempt(
        p.path.drive, Access::read,
        [&](int root) {
            host_dir::RelPath rel;
            return resolve_dir(root, names, names.size(), rel);
        },
        [&](const ImagePtr& image) {
            std::vector<fat::Entry> entries;
            return image_failure(image->list(names, names.size(), entries));
        },
        true);
    if (r < 0) return -1;
    cwd_[p.path.drive] = names;
    return 0;
}

int Drives::mkdir(const std::string& path) {
    dos_names::Path p;
    if (!parse_entry(path, p)) return -1;
    const auto& names = p.names;
    return static_cast<int>(attempt(p.drive, Access::write, [&](int root) -> Step {
        host_dir::RelPath rel;
        if (Step s = resolve_parent(root, names, rel); s.failed()) return s;
        host_dir::Entry e;
        int r = dirs_.find(root, rel, names.back(), e);
        if (r == 0) return {0, 0, dos::err_access_denied};
        if (r != -ENOENT) return {0, -r, 0};
        host_dir::Fd dir(host_dir::open_beneath(root, rel, O_RDONLY | O_DIRECTORY));
        if (!dir) return {0, -dir.get(), 0};
        if (::mkdirat(dir.get(), names.back().c_str(), 0777) != 0) return {0, errno, 0};
        dirs_.changed(root, rel, names.back());
        return {};
    }));
}

int Drives::unlink(const std::string& path) {
    dos_names::Path p;
    if (!parse_entry(path, p)) return -1;
    const auto& names = p.names;
    return static_cast<int>(attempt(p.drive, Access::write, [&](int root) -> Step {
        host_dir::RelPath rel;
        if (Step s = resolve_parent(root, names, rel); s.failed()) return s;
        host_dir::Entry e;
        int r = dirs_.find(root, rel, names.back(), e);
        if (r < 0) return {0, -r, 0};
        if (S_ISDIR(e.st.st_mode)) return {0, 0, dos::err_access_denied};
        host_dir::Fd dir(host_dir::open_beneath(root, rel, O_RDONLY | O_DIRECTORY));
        if (!dir) return {0, -dir.get(), 0};
        if (::unlinkat(dir.get(), e.host.c_str(), 0) != 0) return {0, errno, 0};
        dirs_.changed(root, rel, e.host);
        return {};
    }));
}

int Drives::rename(const std::string& from, const std::string& to) {
    return move_entry(from, to, false);
}

int Drives::replace(const std::string& from, const std::string& to) {
    return move_entry(from, to, true);
}

int Drives::move_entry(const std::string& from, const std::string& to, bool over) {
    dos_names::Path a, b;
    if (!parse_entry(from, a) || !parse_entry(to, b)) return -1;
    if (a.drive != b.drive) return fail(dos::err_not_same_device);
    const auto& old_names = a.names;
    const auto& new_names = b.names;
    return static_cast<int>(attempt(a.drive, Access::write, [&](int root) -> Step {
        host_dir::RelPath old_rel, new_rel;
        if (Step s = resolve_parent(root, old_names, old_rel); s.failed()) return s;
        host_dir::Entry e;
        if (int r = dirs_.find(root, old_rel, old_names.back(), e); r < 0) return {0, -r, 0};
        if (Step s = resolve_parent(root, new_names, new_rel); s.failed()) return s;
        host_dir::Entry taken;
        int r = dirs_.find(root, new_rel, new_names.back(), taken);
        // DOS never replaces by renaming; replace() does, over a file only, keeping its name.
        if (r == 0 && (!over || !S_ISREG(taken.st.st_mode))) return {0, 0, dos::err_access_denied};
        if (r != 0 && r != -ENOENT) return {0, -r, 0};
        const std::string& target = r == 0 ? taken.host : new_names.back();
        host_dir::Fd old_dir(host_dir::open_beneath(root, old_rel, O_RDONLY | O_DIRECTORY));
        host_dir::Fd new_dir(host_dir::open_beneath(root, new_rel, O_RDONLY | O_DIRECTORY));
        if (!old_dir) return {0, -old_dir.get(), 0};
        if (!new_dir) return {0, -new_dir.get(), 0};
        if (::renameat2(old_dir.get(), e.host.c_str(), new_dir.get(), target.c_str(),
                        r == 0 ? 0 : RENAME_NOREPLACE) != 0) {
            return {0, errno == EXDEV ? 0 : errno, errno == EXDEV ? dos::err_not_same_device : 0};
        }
        dirs_.changed(root, old_rel, e.host);
        dirs_.changed(root, new_rel, target);
        return {};
    }));
}

int Drives::findfirst(const std::string& path, dos::ffblk& ff, int attrib) {
    ff.pending.clear();
    ff.next = 0;
    dos_names::Path p;
    if (!parse_entry(path, p, true)) return -1;
    const auto& names = p.names;
    const std::string& pattern = names.back();
    const bool wild = has_wildcards(pattern);
    std::vector<dos::FoundEntry> found;
    // Hidden, system and directory entries need their bit in the mask; a host directory's
    // are never hidden or system.
    auto wanted = [&](std::uint8_t a, const std::string& name) {
        constexpr int special = dos::attr_hidden | dos::attr_system | dos::attr_directory;
        return (a & special & ~attrib) == 0 && dos_names::matches(pattern, name);
    };
    auto none_found = [&] {
        return Step{0, 0, wild ? dos::err_no_more_files : dos::err_file_not_found};
    };
    long r = attempt(
        p.drive, Access::read,
        [&](int root) -> Step {
            found.clear();
            host_dir::RelPath rel;
            if (Step s = resolve_parent(root, names, rel); s.failed()) return s;
            std::vector<host_dir::Entry> entries(1);
            int r =
                wild ? dirs_.list(root, rel, entries) : dirs_.find(root, rel, pattern, entries[0]);
            if (r == -ENOENT && !wild) return none_found();
            if (r < 0) return {0, -r, 0};
            for (auto& e : entries) {
                // Sizes and times as they are now: a write does not touch the directory.
                if (!host_dir::stat_entry(root, rel, e.host, e.st)) continue;
                std::uint8_t a = attributes(e.st);
                if (!wanted(a, e.dos)) continue;
                dos::FoundEntry f{e.dos, a, 0, 0, 0};
                stamp(e.st, f.date, f.time);
                if (!(a & dos::attr_directory)) {
                    f.size = e.st.st_size > 0xFFFFFFFF ? 0xFFFFFFFFu
                                                       : static_cast<std::uint32_t>(e.st.st_size);
                }
                found.push_back(std::move(f));
            }
            return found.empty() ? none_found() : Step{};
        },
        [&](const ImagePtr& image) -> Step {
            found.clear();
            std::vector<fat::Entry> entries;
            if (Step s = image_failure(image->list(names, names.size() - 1, entries)); s.failed())
                return s;
            for (const auto& e : entries) {
                if (wanted(e.attrib, e.name))
                    found.push_back({e.name, e.attrib, e.time, e.date, e.size});
            }
            return found.empty() ? none_found() : Step{};
        },
        !wild);
    if (r < 0) return -1;
    ff.pending = std::move(found);
    return findnext(ff);
}

int Drives::findnext(dos::ffblk& ff) {
    if (ff.next >= ff.pending.size()) return fail(dos::err_no_more_files);
    fill(ff, ff.pending[ff.next++]);
    return 0;
}

int Drives::getdfree(int drive, dos::dfree& df) {
    int d = drive == 0 ? current_ : drive - 1;
    struct statvfs vfs {};
    bool image = false;
    long r = attempt(
        d, Access::read,
        [&](int root) -> Step {
            if (::fstatvfs(root, &vfs) != 0) return {0, errno, 0};
            return {};
        },
        [&](const ImagePtr& img) -> Step {
            // The disk's own figures: its free clusters in the FAT.
            image = true;
            df.avail_clusters = static_cast<std::uint16_t>(img->free_clusters());
            df.total_clusters = static_cast<std::uint16_t>(img->clusters());
            df.bytes_per_sector = static_cast<std::uint16_t>(img->bytes_per_sector());
            df.sectors_per_cluster = static_cast<std::uint16_t>(img->sectors_per_cluster());
            return {};
        });
    if (r < 0) {
        df.sectors_per_cluster = 0xFFFF;
        return -1;
    }
    if (image) return 0;
    // What a DOS of the time reports: 32 KB clusters, at most 65,535 of them, so that the
    // figures' product stays within a signed 32-bit byte count.
    constexpr unsigned long long cluster = 512 * 64;
    auto clusters = [](unsigned long long bytes) {
        return static_cast<std::uint16_t>(std::min<unsigned long long>(bytes / cluster, 65535));
    };
    df.avail_clusters = clusters(static_cast<unsigned long long>(vfs.f_bavail) * vfs.f_frsize);
    df.total_clusters = clusters(static_cast<unsigned long long>(vfs.f_blocks) * vfs.f_frsize);
    df.bytes_per_sector = 512;
    df.sectors_per_cluster = 64;
    return 0;
}

}  // namespace zeph
