#include "viewer/line_store.h"

#include <new>

namespace viewer {

namespace {

constexpr int CTRL_Z = 26;
constexpr int READ_BUFFER_SIZE = 8192;

char read_buffer[READ_BUFFER_SIZE];

// At the end when nothing is left or the next character is a Ctrl-Z.
bool at_end(std::FILE* f) {
    int c = std::getc(f);
    if (c == EOF) return true;
    std::ungetc(c, f);
    return c == CTRL_Z;
}

// Reads one line into text, keeping its first LINE_WIDTH characters; returns the length kept.
// A Ctrl-Z ends the line and stays unread, so that the stream is then at its end.
int read_line(std::FILE* f, unsigned char* text) {
    int length = 0;
    while (true) {
        int c = std::getc(f);
        if (c == EOF) break;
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
    }
    return length;
}

}  // namespace

void load_lines(std::FILE* f) {
    viewer_state.line_count = 0;
    while (!at_end(f)) {
        if (viewer_state.line_count == MAX_LINES) break;
        unsigned char text[LINE_WIDTH];
        int length = read_line(f, text);
        // A line cut short by a failing read is not a line of the document.
        if (std::ferror(f)) break;
        line_block* block = new (std::nothrow) line_block[1];
        if (!block) break;
        (*block)[0] = static_cast<unsigned char>(length);
        for (int i = 0; i < length; ++i) (*block)[1 + i] = text[i];
        viewer_state.lines[++viewer_state.line_count] = block;
    }
    viewer_state.page_height = viewer_state.line_count >= PAGE_ROWS
                                   ? PAGE_ROWS
                                   : static_cast<std::uint8_t>(viewer_state.line_count);
}

void load_document(const char* document_path) {
    viewer_state.line_count = 0;
    viewer_state.page_height = 0;
    std::FILE* f = std::fopen(document_path, "r");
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
