#include "platform/core/input_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace zeph {
namespace {

InputKind kind_of(mode_t mode) {
    if (S_ISREG(mode)) return InputKind::regular;
    if (S_ISFIFO(mode)) return InputKind::pipe;
    if (S_ISDIR(mode)) return InputKind::directory;
    if (S_ISSOCK(mode)) return InputKind::socket;
    return InputKind::device;
}

// Whether a pipe has a writer or data waiting, without taking any of its data: tee copies
// without consuming, and without blocking it says 0 only when the pipe is empty and no
// writer holds it.
bool pipe_has_writer_or_data(int fd) {
    int scratch[2];
    if (pipe2(scratch, O_CLOEXEC | O_NONBLOCK) != 0) return true;
    ssize_t n = tee(fd, scratch[1], 1, SPLICE_F_NONBLOCK);
    int error = errno;
    close(scratch[0]);
    close(scratch[1]);
    // EAGAIN: empty with a writer. Another failure: read it as before, waiting if need be.
    return n != 0 || error == EAGAIN;
}

}  // namespace

InputFile open_input_file(const char* path) {
    struct stat st;
    if (stat(path, &st) != 0) return {InputKind::missing, nullptr, errno};
    InputKind kind = kind_of(st.st_mode);
    if (kind != InputKind::regular && kind != InputKind::pipe) return {kind};
    // Non-blocking, so that opening a FIFO does not wait for a writer.
    int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return {InputKind::missing, nullptr, errno};
    // The name may have changed between the two looks; the open file decides.
    if (fstat(fd, &st) != 0) {
        int error = errno;
        close(fd);
        return {InputKind::missing, nullptr, error};
    }
    kind = kind_of(st.st_mode);
    if (kind == InputKind::pipe && !pipe_has_writer_or_data(fd)) kind = InputKind::idle_fifo;
    if (kind != InputKind::regular && kind != InputKind::pipe) {
        close(fd);
        return {kind};
    }
    int flags = fcntl(fd, F_GETFL);
    std::FILE* stream = nullptr;
    if (flags != -1 && fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0) stream = fdopen(fd, "r");
    if (!stream) {
        int error = errno;
        close(fd);
        return {InputKind::missing, nullptr, error};
    }
    return {kind, stream};
}

const char* input_refusal(const InputFile& file) {
    switch (file.kind) {
        case InputKind::regular:
        case InputKind::pipe:
            return "";
        case InputKind::missing:
            return std::strerror(file.error);
        case InputKind::directory:
            return "is a directory";
        case InputKind::device:
            return "is a device, not a file";
        case InputKind::socket:
            return "is a socket, not a file";
        case InputKind::idle_fifo:
            return "is a FIFO with no writer";
    }
    return "";
}

}  // namespace zeph
