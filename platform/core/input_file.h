#pragma once
#include <cstdio>

namespace zeph {

// What a path names, for a program that is about to read it: only a regular file and a pipe
// or FIFO with a writer can be read without waiting for ever or reading for ever.
enum class InputKind {
    regular,  // a regular file
    pipe,     // a pipe or FIFO with a writer, or with data a writer left in it
    missing,  // no such file, or no access
    directory,
    device,  // a character or block device: /dev/zero never ends, a tty waits
    socket,
    idle_fifo,  // a FIFO without a writer: open would wait for one
};

struct InputFile {
    InputKind kind = InputKind::missing;
    std::FILE* stream = nullptr;  // open for reading when kind is regular or pipe
    int error = 0;                // errno, when kind is missing
};

// Opens path for reading without blocking: a FIFO is opened non-blocking and kept only when a
// writer holds it open (or data is waiting in it); a device or socket is never opened. The
// stream then reads as usual (blocking). The caller closes it.
InputFile open_input_file(const char* path);

// A few words for a refusal: "is a directory", "is a device, not a file", "is a FIFO with no
// writer", ...; for missing, the system's words for error. Empty for the kinds that are read.
const char* input_refusal(const InputFile& file);

}  // namespace zeph
