#pragma once
// Opening a file that must be a regular one (a document, a packed file): a device, a socket,
// a directory or a FIFO is refused at once, never waited on in `open` or read for ever.
#include <sys/types.h>

#include <string>

namespace zeph {

// What a file of this mode is, for a message: "a directory", "a FIFO", "a device",
// "a socket"; empty for a regular file.
std::string file_kind(mode_t mode);

// Opens path for reading (close-on-exec). -1 with errno set when it cannot be opened; a file
// that is not regular gives -1 with errno EINVAL and its kind in *kind.
int open_regular_file(const std::string& path, std::string* kind = nullptr);

// The same, but what can be read to an end or read from as it comes is opened too: a block
// device; a character device that is not a terminal (/dev/zero); a pipe or FIFO that a writer
// holds open (or that holds data a writer left, as `<(command)` may), which ends when the
// writer closes it. A FIFO without a writer is refused at once as "a FIFO without a writer",
// where a plain open would wait for one, and a terminal as "a terminal".
int open_readable_file(const std::string& path, std::string* kind = nullptr);

// The same test of a descriptor the program holds (standard input), where any pipe is read to
// its end: a duplicate of it that the caller owns, or -1 as above.
int open_readable_descriptor(int fd, std::string* kind = nullptr);

}  // namespace zeph
