#include "viewer/line_store.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <new>
#include <utility>

#include "platform/core/regular_file.h"
#include "viewer/utf8_text.h"

namespace viewer {

namespace {

constexpr int CTRL_Z = 26;
constexpr int READ_BUFFER_SIZE = 8192;
// On a pipe a line this long without a line end ends the document: the writer may never
// send one (a pipe from /dev/zero).
constexpr long PIPE_LINE_LIMIT = 16L << 20;

char read_buffer[READ_BUFFER_SIZE];

// The lines as UTF-8 would give them, kept while the document may still be UTF-8.
unsigned char converted_lines[MAX_LINES + 1][LINE_BLOCK_SIZE];

// The command line's test opening, kept for the loading: a pipe cannot be opened twice.
std::FILE* handed_over = nullptr;
char handed_over_path[sizeof viewer_state.document_path];

// At the end when nothing is left or the next character is a Ctrl-Z.
bool at_end(std::FILE* f) {
    int c = std::getc(f);
    if (c == EOF) return true;
    std::ungetc(c, f);
    return c == CTRL_Z;
}

// Reads one line into text, keeping its first LINE_WIDTH characters; returns the length kept.
// The line also goes through utf8 into converted. A line ends at CR, CR LF or a LF alone
// (then lone_lf is set); a Ctrl-Z ends it and stays unread, so that the stream is then at its
// end. cut is set when the line reached limit bytes without an end.
int read_line(std::FILE* f, unsigned char* text, utf8_reader& utf8, converted_line& converted,
              long limit, bool& cut, bool& lone_lf) {
    int length = 0;
    long taken = 0;
    while (true) {
        int c = std::getc(f);
        if (c == '\n') lone_lf = true;
        if (c == EOF || c == '\n') break;
        if (c == CTRL_Z) {
            std::ungetc(c, f);
            break;
        }
        if (c == '\r') {
            int next = std::getc(f);
            if (next != '\n' && next != EOF) std::ungetc(next, f);
            break;
        }
        if (length < LINE_WIDTH) text[length++] = static_cast<unsigned char>(c);
        utf8_take(utf8, static_cast<unsigned char>(c), converted);
        if (++taken == limit) {
            cut = true;
            break;
        }
    }
    utf8_line_end(utf8);
    return length;
}

// A tab moves on to the next column that is a multiple of 8, as Linux shows a text file's
// tabs; the line keeps its first LINE_WIDTH columns.
void expand_tabs(line_block& line) {
    if (!std::memchr(line + 1, '\t', line[0])) return;
    unsigned char text[LINE_WIDTH];
    int length = 0;
    for (int i = 1; i <= line[0] && length < LINE_WIDTH; ++i) {
        if (line[i] != '\t') {
            text[length++] = line[i];
            continue;
        }
        do text[length++] = ' ';
        while (length % 8 != 0 && length < LINE_WIDTH);
    }
    line[0] = static_cast<unsigned char>(length);
    std::memcpy(line + 1, text, length);
}

bool is_pipe(std::FILE* f) {
    struct stat st;
    int fd = fileno(f);
    return fd >= 0 && fstat(fd, &st) == 0 && S_ISFIFO(st.st_mode);
}

}  // namespace

void load_lines(std::FILE* f) {
    viewer_state.line_count = 0;
    long limit = is_pipe(f) ? PIPE_LINE_LIMIT : -1;
    utf8_reader utf8;
    bool cut = false, lone_lf = false;
    while (!cut && !at_end(f)) {
        if (viewer_state.line_count == MAX_LINES) break;
        unsigned char text[LINE_WIDTH];
        converted_line converted;
        int length = read_line(f, text, utf8, converted, limit, cut, lone_lf);
        // A line cut short by a failing read is not a line of the document.
        if (std::ferror(f)) break;
        line_block* block = new (std::nothrow) line_block[1];
        if (!block) break;
        (*block)[0] = static_cast<unsigned char>(length);
        std::memcpy(*block + 1, text, length);
        viewer_state.lines[++viewer_state.line_count] = block;
        if (utf8.valid) {
            unsigned char* kept = converted_lines[viewer_state.line_count];
            kept[0] = static_cast<unsigned char>(converted.length);
            std::memcpy(kept + 1, converted.text, converted.length);
        }
    }
    // Valid UTF-8 with a character of two bytes or more is stored in CP437. CP437 text with
    // box drawing or accented letters is in practice never valid UTF-8, and plain ASCII
    // reads the same either way.
    bool stored_utf8 = utf8.valid && utf8.multibyte;
    if (stored_utf8) {
        for (std::uint16_t n = 1; n <= viewer_state.line_count; ++n)
            std::memcpy(*viewer_state.lines[n], converted_lines[n], LINE_BLOCK_SIZE);
    }
    // A Linux document (a LF alone ends a line, or it is UTF-8) has its tabs as spaces. A DOS
    // document, CR or CR LF ends in CP437, keeps them as the character they are.
    if (lone_lf || stored_utf8) {
        for (std::uint16_t n = 1; n <= viewer_state.line_count; ++n)
            expand_tabs(*viewer_state.lines[n]);
    }
    viewer_state.page_height = viewer_state.line_count >= PAGE_ROWS
                                   ? PAGE_ROWS
                                   : static_cast<std::uint8_t>(viewer_state.line_count);
}

std::FILE* open_document_stream(const char* document_path) {
    int fd = zeph::open_readable_file(document_path);
    if (fd < 0) return nullptr;
    std::FILE* f = fdopen(fd, "r");
    if (!f) close(fd);
    return f;
}

void hand_over_document(const char* document_path, std::FILE* stream) {
    if (handed_over) std::fclose(handed_over);
    handed_over = stream;
    std::snprintf(handed_over_path, sizeof handed_over_path, "%s", document_path);
}

void load_document(const char* document_path) {
    viewer_state.line_count = 0;
    viewer_state.page_height = 0;
    std::FILE* f = nullptr;
    if (handed_over && std::strcmp(handed_over_path, document_path) == 0) std::swap(f, handed_over);
    hand_over_document("", nullptr);  // a stream of another path is not this document
    if (!f) f = open_document_stream(document_path);
    if (!f) return;
    std::setvbuf(f, read_buffer, _IOFBF, READ_BUFFER_SIZE);
    load_lines(f);
    std::fclose(f);
}

void release_lines(line_block* lines[], std::uint16_t line_count) {
    for (std::uint16_t n = 1; n <= line_count; ++n) {
        delete[] lines[n];
        lines[n] = nullptr;
    }
}

}  // namespace viewer
