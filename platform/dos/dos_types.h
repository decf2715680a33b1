#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The records and codes of the DOS file calls (platform/dos/dos.h).
namespace dos {

// Attribute bits of a directory entry and of a findfirst mask.
inline constexpr int attr_readonly = 0x01;
inline constexpr int attr_hidden = 0x02;
inline constexpr int attr_system = 0x04;
inline constexpr int attr_directory = 0x10;
inline constexpr int attr_archive = 0x20;

// DOS error codes left in dos::error() by a failed call.
inline constexpr int err_invalid_function = 1;
inline constexpr int err_file_not_found = 2;
inline constexpr int err_path_not_found = 3;
inline constexpr int err_too_many_open = 4;
inline constexpr int err_access_denied = 5;
inline constexpr int err_invalid_handle = 6;
inline constexpr int err_invalid_access = 12;
inline constexpr int err_invalid_drive = 15;
inline constexpr int err_not_same_device = 17;
inline constexpr int err_no_more_files = 18;
inline constexpr int err_write_protect = 19;
inline constexpr int err_not_ready = 21;
inline constexpr int err_data_error = 23;
inline constexpr int err_sector_not_found = 27;
inline constexpr int err_general_failure = 31;
inline constexpr int err_sharing_violation = 32;
inline constexpr int err_disk_full = 39;  // no room for a new entry (the host's ENOSPC)

// Critical-error codes handed to the handler, and its answers. A call that fails through one
// leaves the DOS error 19 + code.
inline constexpr int critical_write_protect = 0;
inline constexpr int critical_not_ready = 2;
inline constexpr int critical_data_error = 4;
inline constexpr int critical_sector_not_found = 8;
inline constexpr int critical_general_failure = 12;
inline constexpr int resume_retry = 1;
inline constexpr int resume_abort = 2;

using CriticalHandler = std::function<int(int code)>;

// How dos::hardresume leaves the handler; the drives catch it around the handler call.
struct HardResume {
    int action;
};

struct FoundEntry {
    std::string name;
    std::uint8_t attrib;
    std::uint16_t time;
    std::uint16_t date;
    std::uint32_t size;
};

// A directory-search record: the entry found, and where the search goes on.
struct ffblk {
    char name[13] = {};       // 8.3 name, upper case
    std::uint8_t attrib = 0;  // attr_* bits
    std::uint16_t time = 0;   // hours << 11 | minutes << 5 | seconds / 2, local time
    std::uint16_t date = 0;   // (year - 1980) << 9 | month << 5 | day
    std::uint32_t size = 0;   // bytes; 0 for a directory
    // The rest of the search, taken when it began.
    std::vector<FoundEntry> pending;
    std::size_t next = 0;
};

// Free-space figures of a drive.
struct dfree {
    std::uint16_t avail_clusters = 0;
    std::uint16_t total_clusters = 0;
    std::uint16_t bytes_per_sector = 0;
    std::uint16_t sectors_per_cluster = 0;  // 0xFFFF when the query failed
};

}  // namespace dos
