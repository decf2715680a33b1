// The directory calls of the drives: search, create, change, delete, rename, free space.
#include <cstdio>

#include "platform/dos/drives.h"

namespace zeph {
namespace {

// Copies only the result fields. pending and next stay as they are, so findnext can fill the
// record while it walks the list inside it. A name is cut to 12 characters plus the terminator.
void fill(dos::ffblk& ff, const dos::FoundEntry& e) {
    std::snprintf(ff.name, sizeof ff.name, "%s", e.name.c_str());
    ff.attrib = e.attrib;
    ff.time = e.time;
    ff.date = e.date;
    ff.size = e.size;
}

}  // namespace

int Drives::chdir(const std::string& path) {
    auto p = parse(path);
    if (p.error == dos_names::PathError::invalid_drive) return fail(dos::err_invalid_drive);
    if (p.error != dos_names::PathError::none) return fail(dos::err_path_not_found);
    const auto& names = p.path.names;
    // parse is used instead of parse_entry because a drive's root, with no names at all, is a
    // valid target here. So where_ has to be set by hand for a failure to name this directory.
    where_ = {p.path.drive, names};
    if (attempt(
            p.path.drive, Access::read, [&](Disk& disk) { return disk.check_directory(names); },
            true) < 0)
        return -1;
    // Stored only once the disk has confirmed the directory, so a failed call leaves the old one
    // in force. The current drive does not change, even when the path names another.
    cwd_[p.path.drive] = names;
    return 0;
}

int Drives::mkdir(const std::string& path) {
    dos_names::Path p;
    if (!parse_entry(path, p)) return -1;
    return static_cast<int>(
        attempt(p.drive, Access::write, [&](Disk& disk) { return disk.make_directory(p.names); }));
}

int Drives::unlink(const std::string& path) {
    dos_names::Path p;
    if (!parse_entry(path, p)) return -1;
    return static_cast<int>(
        attempt(p.drive, Access::write, [&](Disk& disk) { return disk.remove(p.names); }));
}

int Drives::rename(const std::string& from, const std::string& to) {
    return move_entry(from, to, false);
}

int Drives::replace(const std::string& from, const std::string& to) {
    return move_entry(from, to, true);
}

int Drives::move_entry(const std::string& from, const std::string& to, bool over) {
    dos_names::Path a, b;
    // The second parse leaves where_ on the target, so a failed move is reported under the new
    // name.
    if (!parse_entry(from, a) || !parse_entry(to, b)) return -1;
    if (a.drive != b.drive) return fail(dos::err_not_same_device);
    return static_cast<int>(attempt(a.drive, Access::write,
                                    [&](Disk& disk) { return disk.move(a.names, b.names, over); }));
}

// Takes the whole result list at once. findnext only walks it and never goes back to the disk.
int Drives::findfirst(const std::string& path, dos::ffblk& ff, int attrib) {
    ff.pending.clear();
    ff.next = 0;
    dos_names::Path p;
    if (!parse_entry(path, p, true)) return -1;
    // parse_entry refuses an empty name list, so there is a last name to split off as the pattern.
    const std::vector<std::string> dir(p.names.begin(), p.names.end() - 1);
    const std::string& pattern = p.names.back();
    const bool wild = pattern.find_first_of("*?") != std::string::npos;
    std::vector<dos::FoundEntry> found;
    long r = attempt(
        p.drive, Access::read,
        [&](Disk& disk) {
            // The step can run more than once, on a retry or on another disk of a set, so each run
            // starts from an empty list.
            found.clear();
            std::vector<dos::FoundEntry> candidates;
            if (DiskResult r = disk.candidates(dir, pattern, candidates); r.failed()) return r;
            // Hidden, system and directory entries need their bit in the mask; a host
            // directory's are never hidden or system.
            constexpr int special = dos::attr_hidden | dos::attr_system | dos::attr_directory;
            // An entry is dropped when it has a special bit the mask lacks. With mask 0x02, a
            // hidden directory (0x12) leaves 0x10 and is skipped, while a hidden file (0x02)
            // leaves 0 and stays. Read-only and archive bits never exclude an entry.
            for (auto& e : candidates)
                if ((e.attrib & special & ~attrib) == 0 && dos_names::matches(pattern, e.name))
                    found.push_back(std::move(e));
            if (found.empty())
                return DiskResult::dos(wild ? dos::err_no_more_files : dos::err_file_not_found);
            return DiskResult::ok();
        },
        !wild);
    // Only a plain name was passed as a lookup, so a wildcard search never changes the disk of a
    // set.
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
    // 0 means the current drive and 1 means A, so 3 becomes index 2, which is C.
    int d = drive == 0 ? current_ : drive - 1;
    if (attempt(d, Access::read, [&](Disk& disk) { return disk.free_space(df); }) >= 0) return 0;
    df.sectors_per_cluster = 0xFFFF;
    return -1;
}

}  // namespace zeph
