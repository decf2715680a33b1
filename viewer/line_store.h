#pragma once
#include <cstdint>
#include <cstdio>

#include "viewer/viewer_state.h"

namespace viewer {

// Reads the document into viewer_state: lines, line_count and page_height. A block that cannot
// be reserved, or a read that fails, ends the loading with the lines read until then.
void load_document(const char* document_path);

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
