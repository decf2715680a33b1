/*
 * Validates a target path and creates its directories. checkdir scans the text once and records
 * where each level ends; makedirs then uses those positions to cut the same buffer level by level,
 * after the drive and its free space have passed. Only a backslash ends a level, so the path must
 * come with a trailing one: "C:\ZEPH" without it counts as the root.
 */
#include "install/target_path.h"

#include <string>

#include "install/error_box.h"
#include "platform/dos/dos.h"

namespace install {

int slashpos[20];
int maxdir;
std::int32_t harddisksize;

int checkdir(char* dir) {
    if (dir[0] < 'C') {
        error("Drive letter must be C or greater");
        return 1;
    }
    maxdir = 0;
    int lastslash = 2;
    for (int pos = 3; dir[pos] != '\0'; ++pos) {
        if (dir[pos] == ' ') {
            error("Spaces not allowed in path name");
            return pos + 1;
        }
        if (dir[pos] != '\\') continue;
        // With the root backslash at 2, an eight-letter name puts the next one at 11, a difference
        // of 9; a ninth letter makes it 10.
        if (pos - lastslash > 9) {
            error("Only eight characters allowed per path name");
            return pos + 1;
        }
        if (pos == lastslash + 1) {
            error("Two backslashes together are not allowed");
            return pos + 1;
        }
        slashpos[maxdir++] = pos;
        lastslash = pos;
    }
    // The product's 268 files and its swap file belong in a directory of their own, and the
    // root of a disk has a limited number of entries.
    if (maxdir == 0) {
        error("Enter a directory, not the root of the drive");
        return 4;
    }
    return makedirs(dir, maxdir, slashpos);
}

int makedirs(char* dir, int maxdir, const int* slashpos) {
    int disknum = dir[0] - 'A';
    // setdisk counts drives from 0 (C is 2) but getdfree from 1 (C is 3), hence the + 1 there.
    int drives = dos::setdisk(disknum);
    if (disknum + 1 > drives) {
        error("Not a valid drive letter");
        return 1;
    }
    dos::dfree df;
    dos::getdfree(disknum + 1, &df);
    // A drive that has no file system to measure cannot take the product either.
    if (df.sectors_per_cluster == 0xFFFF) {
        error("Not a valid drive letter");
        return 1;
    }
    // The product is formed in 64 bits and then capped, so a large disk can't wrap to a small or
    // negative size.
    std::int64_t space =
        std::int64_t{df.avail_clusters} * df.bytes_per_sector * df.sectors_per_cluster;
    harddisksize = space > INT32_MAX ? INT32_MAX : static_cast<std::int32_t>(space);
    if (harddisksize < NEEDED_SPACE) {
        error("Not enough free space on hard disk. At least 19 MB are needed.");
        return 1;
    }
    for (int level = 0; level < maxdir; ++level) {
        int at = slashpos[level];
        // For "C:\A\B\" the cuts at 4 and 6 test "C:\A", then "C:\A\B"; the backslash goes back
        // before the next level.
        dir[at] = '\0';
        dos::ffblk ff;
        if (dos::findfirst(dir, &ff, dos::attr_hidden | dos::attr_system | dos::attr_directory) ==
            0) {
            if (!(ff.attrib & dos::attr_directory)) {
                error(("File exists with same name as directory: " + std::string(dir)).c_str());
                return at + 1;
            }
        } else if (dos::mkdir(dir) == -1) {
            error(("Error trying to create directory: " + std::string(dir)).c_str());
            return at + 1;
        }
        dir[at] = '\\';
    }
    dir[slashpos[maxdir - 1]] = '\0';
    return 0;
}

}  // namespace install
