#include "platform/dos/drives.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/core/program_exit.h"
#include "platform/dos/private/dir_watch.h"
#include "platform/dos/private/host_dir.h"

namespace zeph {
namespace fs = std::filesystem;

namespace {

// Gives the critical-error code for a host errno, or -1 for a plain failure that the handler is
// not asked about. EROFS counts as write protection only for a write; on a read it is left to
// dos_error_of, which answers access denied.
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

// Relies on the DOS errors from err_write_protect on running in the same order as the critical
// codes: code 0 is err_write_protect itself, code 2 the second one after it.
int error_of_critical(int code) {
    return dos::err_write_protect + code;
}

// A failure that a change on the host, not yet looked at, may explain: a name not found, or
// found taken (or a file where a directory was, a link where a file was).
bool for_want_of_a_name(const DiskResult& r) {
    switch (r.host_errno) {
        case ENOENT:
        case ENOTDIR:
        case EISDIR:
        case ELOOP:
        case EEXIST:
            return true;
        default:
            break;
    }
    return r.dos_error == dos::err_file_not_found || r.dos_error == dos::err_path_not_found ||
           r.dos_error == dos::err_no_more_files || r.dos_error == dos::err_access_denied;
}

// What a critical error found on a disk image's side says of its damage.
const char* damage_of(int critical) {
    switch (critical) {
        case dos::critical_data_error:
            return "data error";
        case dos::critical_sector_not_found:
            return "sector not found";
        default:
            return "general failure";
    }
}

}  // namespace

Drives::Drives(const Map& map, const fs::path& working_dir, const Sets& sets)
    : watch_(std::make_unique<host_dir::DirWatch>()) {
    std::error_code ec;
    fs::path wd = fs::absolute(working_dir, ec).lexically_normal();
    int highest = -1;
    for (int i = 0; i < 26; ++i) {
        std::vector<std::string> dirs = map[i];
        if (i == 2 && dirs.empty()) dirs.push_back(wd.string());
        if (dirs.empty()) continue;
        highest = i;
        drives_[i] = Changer(std::move(dirs), wd, sets[i]);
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
    return drive >= 0 && drive < 26 && drives_[drive].mapped();
}

fs::path Drives::directory(int drive) const {
    return mapped(drive) ? drives_[drive].path() : fs::path();
}

void Drives::change_disks() {
    for (int i = 0; i < 26; ++i) {
        if (drives_[i].disks() < 2 || drives_[i].set()) continue;
        drives_[i].change();
        cwd_[i].clear();
    }
}

std::vector<Drives::DiskInDrive> Drives::disks_in_changers() const {
    std::vector<DiskInDrive> out;
    for (int i = 0; i < 26; ++i) {
        const Changer& c = drives_[i];
        if (c.disks() < 2) continue;
        const fs::path& p = c.path();
        out.push_back({
            .drive = i,
            .directory = c.given(),
            .name = p.has_filename() ? p.filename().string() : p.parent_path().filename().string(),
            .number = static_cast<int>(c.in_drive()) + 1,
            .disks = static_cast<int>(c.disks()),
            .set = c.set(),
        });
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
    const std::string& disk = drives_[where_.drive].given();
    if (host_errno == ENOMEDIUM) {
        failure_ = HostFailure{disk, std::strerror(ENOENT)};
        return;
    }
    if (critical >= 0 && !host_errno) {
        // Found on the DOS side: the damage of an image, or a write on one.
        failure_ = critical == dos::critical_write_protect
                       ? HostFailure{disk, "a disk image is never written"}
                       : HostFailure{disk, std::string(damage_of(critical)) + " in the disk image"};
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

bool Drives::retry_after(const DiskResult& r, Access access) {
    int code = r.critical >= 0 ? r.critical : critical_code(r.host_errno, access);
    note_failure(r.host_errno, code);
    if (code < 0) {
        last_error_ = r.dos_error ? r.dos_error : dos_error_of(r.host_errno);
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

long Drives::attempt(int drive, Access access, const Step& step, bool lookup) {
    if (drive < 0 || drive >= count_) return fail(dos::err_invalid_drive);
    // Only the floppy letters are drives without a disk; from C: up an unmapped letter is none.
    if (!mapped(drive) && drive >= 2) return fail(dos::err_invalid_drive);
    if (busy_) busy_();
    while (true) {
        DiskResult r = mapped(drive) ? try_once(drive, access, step) : DiskResult::host(ENOMEDIUM);
        if (!r.failed()) return r.value;
        if (lookup && access == Access::read && found_on_another_disk(drive, r, step)) continue;
        // A damaged or missing disk is looked at anew on the retry, the disk's kind included.
        int code = r.critical >= 0 ? r.critical : critical_code(r.host_errno, access);
        if (code >= 0 && code != dos::critical_write_protect && mapped(drive))
            drives_[drive].forget();
        if (!retry_after(r, access)) return -1;
    }
}

bool Drives::found_on_another_disk(int drive, const DiskResult& missed, const Step& step) {
    Changer& c = drives_[drive];
    bool absent = missed.dos_error == dos::err_file_not_found ||
                  missed.dos_error == dos::err_path_not_found || missed.host_errno == ENOENT ||
                  missed.host_errno == ENOTDIR || missed.host_errno == ENOMEDIUM;
    if (!c.set() || !absent) return false;
    // The disk in the drive answered; of the others, only the one that has the name may, so
    // that a name on two disks never gives the wrong one's file. A disk that cannot be read
    // has nothing to give.
    const std::size_t here = c.in_drive(), n = c.disks();
    std::size_t found = here;
    for (std::size_t k = 1; k < n; ++k) {
        std::size_t i = (here + k) % n;
        if (try_disk(drive, i, Access::read, step).failed()) continue;
        if (found != here) return false;
        found = i;
    }
    if (found == here) return false;
    c.put_in(found);
    if (moved_) moved_();
    return true;
}

DiskResult Drives::try_disk(int drive, std::size_t i, Access access, const Step& step) {
    Disk* disk = nullptr;
    if (DiskResult r = drives_[drive].disk_at(i, *watch_, disk); r.failed()) return r;
    if (DiskResult r = disk->begin(); r.failed()) return r;
    if (int injected = fault_ ? fault_(drive, access) : 0) return DiskResult::host(injected);
    DiskResult r = step(*disk);
    if (r.failed() && for_want_of_a_name(r) && disk->changed_behind()) {
        if (DiskResult b = disk->begin(); b.failed()) return b;
        r = step(*disk);
    }
    return r;
}

long Drives::attempt_handle(int h, Access access,
                            const std::function<DiskResult(DiskFile&)>& step) {
    if (busy_) busy_();
    while (true) {
        Handle* hd = handle(h);
        if (!hd) return fail(dos::err_invalid_handle);
        where_ = {hd->drive, hd->names};
        int injected = fault_ ? fault_(hd->drive, access) : 0;
        DiskResult r = injected ? DiskResult::host(injected) : step(*hd->file);
        // A full disk cuts a write short, as on DOS; the host's reason is kept.
        if (r.shortfall) note_failure(r.shortfall, -1);
        if (!r.failed()) return r.value;
        if (!retry_after(r, access)) return -1;
    }
}

int Drives::setdisk(int drive) {
    // A letter out of range leaves the current drive as it was; the caller gets the same count
    // either way.
    if (drive >= 0 && drive < count_) current_ = drive;
    return count_;
}

std::string Drives::current_dir_text(int drive) const {
    return dos_names::path_text(drive, cwd_[drive]);
}

}  // namespace zeph
