/*
 * Reads the running executable's host path from a link, and spells a host path as a DOS path by
 * comparing the mapped drives.
 */
#include "platform/dos/program_start.h"

#include <optional>

#include "platform/dos/private/host_dir.h"

namespace zeph {
namespace fs = std::filesystem;

std::string program_dos_path(const Drives& drives, const fs::path& executable) {
    std::optional<std::vector<std::string>> best;
    int best_drive = 0;
    for (int i = 0; i < 26; ++i) {
        if (!drives.mapped(i)) continue;
        auto names = host_dir::dos_names_below(drives.directory(i), executable);
        // Fewer names mean a nearer directory: one name under D: replaces two under C:, while an
        // equal count keeps the earlier letter.
        if (!names || names->empty() || (best && names->size() >= best->size())) continue;
        best = std::move(names);
        best_drive = i;
    }
    return best ? dos_names::path_text(best_drive, *best) : "";
}

fs::path host_executable() {
    std::error_code ec;
    fs::path p = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::path() : p;
}

}  // namespace zeph
