#include "install/dos_files.h"

#include <algorithm>
#include <climits>

#include "console/conio.h"
#include "install/error_box.h"
#include "install/screens.h"
#include "install/state.h"
#include "platform/dos/dos.h"

namespace install {
namespace {

// The DOS calls move at most 65,535 bytes at a time.
constexpr long DOS_BLOCK = 65535;

// Messages for standard output, written at the cursor as DOS writes them: a new line starts at
// the left edge of the next row.
void write_stdout(std::string_view text) {
    for (char c : text) {
        if (c == '\n') putch('\r');
        putch(static_cast<unsigned char>(c));
    }
}

}  // namespace

int DosFiles::open(const std::string& name) {
    return dos::open(name.c_str(), 0);
}

int DosFiles::create(const std::string& name) {
    int handle = dos::creat(name.c_str());
    // A disk without room for one more file (out of inodes) is as full as one without blocks.
    full_ = handle < 0 && dos::error() == dos::err_disk_full;
    return handle;
}

long DosFiles::read(int handle, void* buffer, long count) {
    long done = 0;
    while (done < count) {
        long n = dos::read(handle, static_cast<char*>(buffer) + done,
                           static_cast<unsigned>(std::min(count - done, DOS_BLOCK)));
        if (n < 0) return done > 0 ? done : -1;
        if (n == 0) break;
        done += n;
    }
    return done;
}

long DosFiles::write(int handle, const void* buffer, long count) {
    long done = 0;
    full_ = false;
    while (done < count) {
        long block = std::min(count - done, DOS_BLOCK);
        long n = dos::write(handle, static_cast<const char*>(buffer) + done,
                            static_cast<unsigned>(block));
        if (n < 0) return done > 0 ? done : -1;
        done += n;
        // DOS reports a full disk as a short count.
        if (n < block) {
            full_ = true;
            break;
        }
    }
    return done;
}

bool DosFiles::seek(int handle, std::int64_t position) {
    return position <= LONG_MAX && dos::lseek(handle, static_cast<long>(position), 0) == position;
}

std::int64_t DosFiles::tell(int handle) {
    return dos::tell(handle);
}

std::int64_t DosFiles::size(int handle) {
    long at = dos::tell(handle);
    if (at < 0) return -1;
    long end = dos::lseek(handle, 0, 2);
    dos::lseek(handle, at, 0);
    return end;
}

bool DosFiles::close(int handle) {
    return dos::close(handle) == 0;
}

bool DosFiles::remove(const std::string& name) {
    return dos::unlink(name.c_str()) == 0;
}

bool DosFiles::replace(const std::string& from, const std::string& to) {
    return dos::replace(from.c_str(), to.c_str()) == 0;
}

InstallerUncompressHost::InstallerUncompressHost()
    : host_{files_, pDest,
            [](zeph::MessageChannel where, std::string_view text) {
                if (where == zeph::MessageChannel::standard_output)
                    write_stdout(text);
                else
                    error(std::string(text).c_str());
            },
            [] { return getkey(); },
            [](int x, int y, char c) {
                gotoxy(x, y);
                putch(static_cast<unsigned char>(c));
            }},
      scope_(host_) {}

}  // namespace install
