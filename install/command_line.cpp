/*
 * Turns the install program's arguments into a CommandLine and then into machine settings.
 * parse_command_line looks at the words alone; apply_command_line checks the named disks on the
 * host and fills in drives, display and keys; make_target creates the target directory as a
 * separate, later step. Failures travel as text, with an empty string for success.
 */
#include "install/command_line.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string_view>

#include "platform/core/outside_text.h"
#include "platform/core/regular_file.h"

namespace install {
namespace {

std::string quoted(const std::string& text) {
    std::string q(1, '\'');
    q += zeph::outside_text(text);
    q += '\'';
    return q;
}

// Why path cannot be a disk, or "".
std::string unusable_disk(const std::string& path) {
    struct stat st {};
    // stat follows symbolic links, so a link to a directory or an image file is accepted like its
    // target.
    if (::stat(path.c_str(), &st) != 0) return std::strerror(errno);
    if (S_ISDIR(st.st_mode) || S_ISREG(st.st_mode)) return "";
    return zeph::file_kind(st.st_mode) + ", not a directory or a disk image";
}

}  // namespace

CommandLine parse_command_line(const std::vector<std::string>& args) {
    CommandLine line;
    bool options = true;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string_view arg = args[i];
        // A lone "-" counts as a disk, and so does everything after "--": "--yes -- --help" sets
        // yes and names a disk "--help".
        if (!options || arg == "-" || !arg.starts_with("-")) {
            line.disks.emplace_back(arg);
        } else if (arg == "--") {
            options = false;
        } else if (arg == "--yes") {
            line.yes = true;
        } else if (arg == "--help") {
            line.help = true;
        } else if (arg == "--version") {
            line.version = true;
        } else if (arg == "--target" || arg.starts_with("--target=")) {
            std::string dir;
            if (arg != "--target") {
                dir = arg.substr(std::strlen("--target="));
            } else if (i + 1 < args.size()) {
                dir = args[++i];
            }
            // Both "--target=" and a final "--target" leave dir empty. The first error found is
            // the one kept, while of several targets the last one wins.
            if (dir.empty() && line.error.empty()) line.error = "--target needs a directory";
            line.target = dir;
        } else if (line.error.empty()) {
            line.error = "unknown option " + quoted(std::string(arg));
        }
    }
    return line;
}

// For 'A' the keys are "A Enter Enter Enter". The letter only sets the drive and leaves the dialog
// open, so the first Enter is needed to get out of it.
std::string unattended_keys(char drive) {
    return std::string(1, drive) + " Enter Enter Enter";
}

// Each refusal returns before anything in settings has been changed.
std::string apply_command_line(const CommandLine& line, zeph::Settings& settings,
                               const std::string& command) {
    auto& drives = settings.drives;
    if (!line.disks.empty()) {
        if (!drives[0].empty())
            return command +
                   ": disks given on the command line and ZEPH_DRIVE_A both name drive A:; "
                   "give one of them";
        for (std::size_t i = 0; i < line.disks.size(); ++i) {
            const std::string& disk = line.disks[i];
            if (std::string why = unusable_disk(disk); !why.empty())
                return command + ": cannot use " + quoted(disk) + " as a disk: " + why;
            // One disk twice would have every name on two disks of the set.
            for (std::size_t j = 0; j < i; ++j) {
                std::error_code ec;
                // Compares the files themselves rather than the spelling, so "a" and "./a" are
                // found to be one disk.
                if (std::filesystem::equivalent(line.disks[j], disk, ec))
                    return command + ": " + quoted(line.disks[j]) + " and " + quoted(disk) +
                           " are the same disk";
            }
        }
        drives[0] = line.disks;
        settings.disk_sets[0] = line.disks.size() > 1;
    }
    if (drives[0].empty() && drives[1].empty())
        return command + ": no disks to install from: give them as arguments (" + command +
               " DISK...) or set ZEPH_DRIVE_A";
    if (line.target) drives[2] = {*line.target};
    if (line.yes) {
        settings.display = zeph::Settings::Display::headless;
        // Chosen after the arguments have become drive A:, so 'B' is taken only when drive A: has
        // no disks.
        settings.keys = unattended_keys(drives[0].empty() ? 'B' : 'A');
    }
    return "";
}

std::string make_target(const CommandLine& line, const std::string& command) {
    if (!line.target) return "";
    std::error_code ec;
    std::filesystem::create_directories(*line.target, ec);
    // A path that exists as something else, such as a plain file, is refused even when
    // create_directories set no error.
    if (!ec && !std::filesystem::is_directory(*line.target, ec))
        ec = std::make_error_code(std::errc::not_a_directory);
    if (!ec) return "";
    return command + ": cannot make the target directory " + quoted(*line.target) + ": " +
           ec.message();
}

}  // namespace install
