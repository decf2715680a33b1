#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace zeph {

// The files the container operations work on. The installer reaches them through its DOS
// drives, `unpack` and the tests through plain host files, so the operations see only small
// integer handles (-1: none) and these calls.
class UncompressFiles {
  public:
    virtual ~UncompressFiles() = default;
    virtual int open(const std::string& name) = 0;    // for reading, binary
    virtual int create(const std::string& name) = 0;  // for writing, binary, truncating
    // Bytes transferred; a read gives 0 at the end of the file; -1 on a failure.
    virtual long read(int handle, void* buffer, long count) = 0;
    virtual long write(int handle, const void* buffer, long count) = 0;
    virtual bool seek(int handle, std::int64_t position) = 0;  // from the start of the file
    virtual std::int64_t tell(int handle) = 0;                 // -1 on a failure
    virtual std::int64_t size(int handle) = 0;                 // -1 on a failure
    virtual bool close(int handle) = 0;  // false when buffered data could not be written
    virtual bool remove(const std::string& name) = 0;
    // Renames `from` to `to`, replacing `to` in one step, so that one of the two is always
    // on disk.
    virtual bool replace(const std::string& from, const std::string& to) = 0;
    // True when the last write came back short, or the last create failed, because the target
    // is full.
    virtual bool full() const { return false; }
    // Creates the file that `packed` is unpacked into before it is renamed over it, and names
    // it in `name` (also on a failure). Here "tmpfile" beside the packed file, refused when
    // that is the packed file itself, which creating it would truncate.
    virtual int create_temporary(const std::string& packed, std::string& name);
};

enum class MessageChannel {
    standard_output,  // UncompressAll writes its messages as plain lines
    error_box,        // UncompressAct and UncompressPic use the installer's error box
};

// What the program lends the uncompress module while it runs (install it with
// zeph::Active<UncompressHost>): its files, its message display and key reader, the spinner
// and the 65,500-byte destination buffer.
struct UncompressHost {
    UncompressFiles& files;
    std::uint8_t* pDest;  // DESTSIZE bytes, owned by the program
    std::function<void(MessageChannel, std::string_view)> show = {};
    // Waits for one key. Left empty when nothing waits: messages then carry no
    // "Press any key..." and the operation goes on at once.
    std::function<int()> getkey = {};
    // Draws one spinner character at (column, row). Empty: no spinner.
    std::function<void(int x, int y, char c)> spinner = {};
};

}  // namespace zeph
