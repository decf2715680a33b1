#pragma once
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// DOS names and paths on the DOS side alone: no host file system is touched here.
namespace zeph::dos_names {

// The upper-case 8.3 form of a name as a program gives it ("map .dat" is "MAP.DAT"): blanks
// ending the name part or the extension do not count. Empty when it is no 8.3 name. With
// wildcards, '*' and '?' are allowed and the characters behind a '*' in a part are dropped.
std::optional<std::string> canonical(std::string_view name, bool wildcards = false);

// The 8.3 form of a host directory entry, or empty when the host name is not exactly an 8.3
// name (any blank, a trailing dot, too long, a character DOS refuses): such an entry is unseen.
std::optional<std::string> host_entry(std::string_view host_name);

// Whether the canonical name matches the canonical pattern as DOS matches them: both as
// blank-padded 8 + 3 fields, where '?' matches any character, the padding included.
bool matches(std::string_view pattern, std::string_view name);

// A DOS path resolved against the drive's current directory: drive 0 = A, then the canonical
// names from the drive's root down. ".." at the root stays at the root.
struct Path {
    int drive = 0;
    std::vector<std::string> names;
};

enum class PathError { none, invalid_drive, bad_path, bad_name };

struct ParsedPath {
    Path path;
    PathError error = PathError::none;
};

using CurrentDirs = std::array<std::vector<std::string>, 26>;

// Relative paths start at current_dirs[drive]. With wildcards, the last name may be a pattern.
ParsedPath parse_path(std::string_view text, int current_drive, const CurrentDirs& current_dirs,
                      bool wildcards = false);

// The DOS text of a drive and its names: "C:\GAMES\ZEPH", "A:\" for the root.
std::string path_text(int drive, const std::vector<std::string>& names);

}  // namespace zeph::dos_names
