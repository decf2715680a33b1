#pragma once
#include <cstddef>
#include <vector>

#include "platform/dos/dos_types.h"

namespace zeph {
class Drives;
}

// Buffered binary streams over the DOS handles, for code written with C stdio calls. Text
// translation is not offered: a mode with 't' is refused. Streams still open when the drives
// end are flushed and closed then.
namespace dos {

class File {
  public:
    File(zeph::Drives& drives, int handle, bool readable, bool writable);
    ~File();
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    std::size_t read(void* buf, std::size_t bytes);
    std::size_t write(const void* buf, std::size_t bytes);
    int seek(long offset, int whence);
    long tell();
    int flush();
    bool at_end() const { return eof_; }
    bool failed() const { return error_; }
    void clear() { eof_ = error_ = false; }
    int handle() const { return handle_; }

  private:
    bool drop_read_ahead();

    zeph::Drives& drives_;
    int handle_;
    bool readable_, writable_;
    std::vector<char> buf_;
    std::size_t pos_ = 0, len_ = 0;  // read-ahead: buf_[pos_, len_)
    std::size_t pending_ = 0;        // bytes written to buf_, not yet to the file
    bool eof_ = false, error_ = false;
};

inline constexpr int end_of_file = -1;

// mode: "r", "w", "a", each optionally with '+' and 'b'. Null on failure (error() says why).
File* fopen(const char* path, const char* mode);
int fclose(File* f);
std::size_t fread(void* buf, std::size_t size, std::size_t n, File* f);
std::size_t fwrite(const void* buf, std::size_t size, std::size_t n, File* f);
int fseek(File* f, long offset, int whence);
long ftell(File* f);
void rewind(File* f);
int fgetc(File* f);  // the byte, or end_of_file
int fputc(int c, File* f);
int fflush(File* f);
int feof(File* f);
int ferror(File* f);

}  // namespace dos
