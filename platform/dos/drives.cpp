#include "platform/dos/drives.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/core/program_exit.h"

namespace zeph {
namespace fs = std::filesystem;

namespace {

int critical_code(int host_errno, Drives::Access access) {
    switch (host_errno) {
        case ENOMEDIUM:
            return dos::critical_not_ready;
        case EIO:
            return dos::critical_general_failure;
        case EROFS:
            return access == Drives::Access::write ? dos::critical_write_protect : -1;
        default:
            return -1;
    }
}

int dos_error_of(int host_errno) {
    switch (host_errno) {
        case ENOENT:
            return dos::err_file_not_found;
        case ENOTDIR:
        case ENAMETOOLONG:
        case ELOOP:
        case EXDEV:  // a link out of the drive
            return dos::err_path_not_found;
        case EMFILE:
        case ENFILE:
            return dos::err_too_many_open;
        case EBADF:
            return dos::err_invalid_handle;
        case ENOSPC:  // out of blocks or of inodes
        case EDQUOT:
            return dos::err_disk_full;
        default:
            return dos::err_access_denied;
    }
}

int error_of_critical(int code) {
    return dos::err_write_protect + code;
}

}  // namespace

Drives::Drives(const Map& map, const fs::path& working_dir, const Sets& sets) {
    std::error_code ec;
    fs::path wd = fs::absolute(working_dir, ec).lexically_normal();
    int highest = -1;
    for (int i = 0; i < 26; ++i) {
        std::vector<std::string> dirs = map[i];
        if (i == 2 && dirs.empty()) dirs.push_back(wd.string());
        if (dirs.empty()) continue;
        highest = i;
        drives_[i].given = dirs;
        for (const auto& d : dirs) drives_[i].absolute.push_back((wd / d).lexically_normal());
        drives_[i].images.resize(dirs.size());
        drives_[i].set = sets[i] && dirs.size() > 1;
    }
    count_ = std::max(3, highest + 1);

    // The start drive: the one whose directory holds the working directory most closely.
    std::size_t best_depth = SIZE_MAX;
    for (int i = 0; i < 26; ++i) {
        if (!mapped(i)) continue;
        auto names = host_dir::dos_names_below(directory(i), wd);
        if (!names || names->size() >= best_depth) continue;
        best_depth = names->size();
        current_ = i;
        cwd_[i] = std::move(*names);
    }
}

Drives::~Drives() = default;

bool Drives::mapped(int drive) const {
    return drive >= 0 && drive < 26 && !drives_[drive].absolute.empty();
}

fs::path Drives::directory(int drive) const {
    if (!mapped(drive)) return {};
    const Changer& c = drives_[drive];
    return c.absolute[c.in_drive];
}

void Drives::change_disks() {
    for (int i = 0; i < 26; ++i) {
        Changer& c = drives_[i];
        if (c.absolute.size() < 2 || c.set) continue;
        c.in_drive = (c.in_drive + 1) % c.absolute.size();
        cwd_[i].clear();
    }
}

std::vector<Drives::DiskInDrive> Drives::disks_in_changers() const {
    std::vector<DiskInDrive> out;
    for (int i = 0; i < 26; ++i) {
        const Changer& c = drives_[i];
        if (c.absolute.size() < 2) continue;
        const fs::path& p = c.absolute[c.in_drive];
        out.push_back(
            {i, c.given[c.in_drive],
             p.has_filename() ? p.filename().string() : p.parent_path().filename().string(),
             static_cast<int>(c.in_drive) + 1, static_cast<int>(c.absolute.size()), c.set});
    }
    return out;
}

dos_names::ParsedPath Drives::parse(const std::string& path, bool wildcards) const {
    return dos_names::parse_path(path, current_, cwd_, wildcards);
}

bool Drives::parse_entry(const std::string& path, dos_names::Path& out, bool wildcards) {
    auto p = parse(path, wildcards);
    switch (p.error) {
        case dos_names::PathError::invalid_drive:
            return fail(dos::err_invalid_drive), false;
        case dos_names::PathError::bad_name:
            return fail(dos::err_file_not_found), false;
        case dos_names::PathError::bad_path:
            return fail(dos::err_path_not_found), false;
        case dos_names::PathError::none:
            break;
    }
    if (p.path.names.empty()) return fail(dos::err_access_denied), false;  // a drive's root
    out = std::move(p.path);
    where_ = {out.drive, out.names};
    return true;
}

void Drives::note_failure(int host_errno, int critical) {
    if (failure_ || !mapped(where_.drive)) return;
    // A name that is absent is an answer, not a failure; so is what the DOS side refuses.
    if (host_errno == ENOENT || host_errno == ENOTDIR || (!host_errno && critical < 0)) return;
    const Changer& c = drives_[where_.drive];
    std::string disk = c.given[c.in_drive];
    if (host_errno == ENOMEDIUM) {
        failure_ = HostFailure{disk, std::strerror(ENOENT)};
        return;
    }
    if (critical >= 0 && !host_errno) {
        // Found on the DOS side: the damage of an image, or a write on one.
        static const char* const damage[] = {"",
                                             "",
                                             "",
                                             "",
                                             "data error",
                                             "",
                                             "",
                                             "",
                                             "sector not found",
                                             "",
                                             "",
                                             "",
                                             "general failure"};
        failure_ = critical == dos::critical_write_protect
                       ? HostFailure{disk, "a disk image is never written"}
                       : HostFailure{disk, std::string(damage[critical]) + " in the disk image"};
        return;
    }
    std::string file = disk;
    for (const auto& name : where_.names) file += "/" + name;
    failure_ = HostFailure{file, std::strerror(host_errno)};
}

int Drives::fail(int dos_error) {
    last_error_ = dos_error;
    return -1;
}

bool Drives::retry_after(const Step& s, Access access) {
    int code = s.critical >= 0 ? s.critical : critical_code(s.host_errno, access);
    note_failure(s.host_errno, code);
    if (code < 0) {
        last_error_ = s.dos_error ? s.dos_error : dos_error_of(s.host_errno);
        return false;
    }
    last_error_ = error_of_critical(code);
    if (!handler_) return false;
    int action;
    {
        struct Depth {
            int& d;
            ~Depth() { --d; }
        } depth{++handler_depth_};
        try {
            action = handler_(code);
        } catch (const dos::HardResume& r) {
            action = r.action;
        }
    }
    if (action == dos::resume_abort) dos_exit(4);
    return action == dos::resume_retry;
}

long Drives::attempt(int drive, Access access, const RootStep& step, const ImageStep& on_image,
                     bool lookup) {
    if (drive < 0 || drive >= count_) return fail(dos::err_invalid_drive);
    // Only the floppy letters are drives without a disk; from C: up an unmapped letter is none.
    if (!mapped(drive) && drive >= 2) return fail(dos::err_invalid_drive);
    if (busy_) busy_();
    while (true) {
        Step s = try_once(drive, access, step, on_image);
        if (!s.failed()) return s.value;
        if (lookup && access == Access::read && found_on_another_disk(drive, s, step, on_image))
            continue;
        if (!retry_after(s, access)) return -1;
    }
}

bool Drives::found_on_another_disk(int drive, const Step& missed, const RootStep& step,
                                   const ImageStep& on_image) {
    Changer& c = drives_[drive];
    bool absent = missed.dos_error == dos::err_file_not_found ||
                  missed.dos_error == dos::err_path_not_found || missed.host_errno == ENOENT ||
                  missed.host_errno == ENOTDIR || missed.host_errno == ENOMEDIUM;
    if (!c.set || !absent) return false;
    // The disk in the drive answered; of the others, only the one that has the name may, so
    // that a name on two disks never gives the wrong one's file. A disk that cannot be read
    // has nothing to give.
    const std::size_t here = c.in_drive, n = c.absolute.size();
    std::size_t found = here;
    for (std::size_t k = 1; k < n; ++k) {
        c.in_drive = (here + k) % n;
        if (try_once(drive, Access::read, step, on_image).failed()) continue;
        if (found != here) {
            found = here;
            break;
        }
        found = c.in_drive;
    }
    c.in_drive = found;
    if (found == here) return false;
    if (moved_) moved_();
    return true;
}

Drives::Step Drives::try_once(int drive, Access access, const RootStep& step,
                              const ImageStep& on_image) {
    if (!mapped(drive)) return {0, ENOMEDIUM, 0};
    const fs::path& path = directory(drive);
    struct stat st;
    if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
        if (int injected = fault_ ? fault_(drive, access) : 0) return {0, injected, 0};
        if (access == Access::write) return {0, 0, 0, dos::critical_write_protect};
        ImagePtr image;
        if (Step s = image_in(drive, st, image); s.failed()) return s;
        Step s = on_image ? on_image(image) : Step{0, 0, dos::err_access_denied};
        // A retry after damage reads the disk again, the FAT included.
        if (s.critical >= 0) drives_[drive].images[drives_[drive].in_drive].reset();
        return s;
    }
    host_dir::Fd root(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!root) return {0, errno == EIO ? EIO : ENOMEDIUM, 0};
    if (int injected = fault_ ? fault_(drive, access) : 0) return {0, injected, 0};
    return step(root.get());
}

long Drives::attempt_handle(int h, Access access, const std::function<Step(Handle&)>& step) {
    if (busy_) busy_();
    while (true) {
        Handle* hd = handle(h);
        if (!hd) return fail(dos::err_invalid_handle);
        where_ = {hd->drive, hd->names};
        int injected = fault_ ? fault_(hd->drive, access) : 0;
        Step s = injected ? Step{0, injected, 0} : step(*hd);
        if (!s.failed()) return s.value;
        if (!retry_after(s, access)) return -1;
    }
}

int Drives::setdisk(int drive) {
    if (drive >= 0 && drive < count_) current_ = drive;
    return count_;
}

std::string Drives::current_dir_text(int drive) const {
    return dos_names::path_text(drive, cwd_[drive]);
}

}  // namespace zeph
