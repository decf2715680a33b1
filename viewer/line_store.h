#pragma once
#include <cstdint>
#include <cstdio>

#include "viewer/viewer_state.h"

namespace viewer {

// Reads the document into viewer_state: lines, line_count and page_height. A block that cannot
// be reserved, or a read that fails, ends the loading with the lines read until then. A line
// ends at CR LF, CR or LF; a document that is valid UTF-8 with a character of two bytes or
// more is stored in CP437 (utf8_text.h).
void load_document(const char* document_path);

// Opens the document for reading: a regular file, or a pipe or FIFO with a writer. A directory,
// a device (that may never end), a socket or a FIFO nobody writes (that would wait for ever)
// gives null.
std::FILE* open_document_stream(const char* document_path);

// The path's stream as the command line opened it, read by the next load_document of the same
// path instead of opening it again (a pipe's data would be gone).
void hand_over_document(const char* document_path, std::FILE* stream);

// The same from an open stream (the caller closes it).
void load_lines(std::FILE* stream);

// Releases the blocks of lines 1..line_count.
void release_lines(line_block* lines[], std::uint16_t line_count);

// Line n as stored: its length and its characters.
inline std::uint8_t line_length(std::uint16_t n) {
    return (*viewer_state.lines[n])[0];
}
inline const unsigned char* line_text(std::uint16_t n) {
    return &(*viewer_state.lines[n])[1];
}

}  // namespace viewer
