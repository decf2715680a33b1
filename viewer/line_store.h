#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "viewer/viewer_state.h"

namespace viewer {

// Opens the document for reading: a regular file or a block device, a pipe or FIFO with a
// writer, a character device that is not a terminal (/dev/zero never ends, yet is paged); "-"
// and /dev/stdin are standard input. Null, with the reason in reason as the system words it, for
// what cannot be read or would wait for ever: a directory, a socket, a terminal, a FIFO nobody
// writes.
line_store* open_document(const char* document_path, std::string& reason);

// Standard input is a pipe or a file, as in "cmd | miravel": with no parameter, the document.
bool standard_input_is_a_document();

// The command line's test opening, taken by the next load_document of the same path instead
// of opening it again (a pipe's data would be gone).
void hand_over_document(const char* document_path, line_store* store);

// Starts reading the document into viewer_state.lines: a file's first 512 KiB at once (so any
// document the DOS program could hold is there whole), the rest, and a pipe, on a thread.
// viewer_state's line_count, count_known and kind say how far it is, page_height how many rows
// of the page it fills. A document that cannot be opened has no lines.
void load_document(const char* document_path);

// A document of these lines, each kept as it is, as DOS text.
void store_lines(const std::vector<std::string>& lines);

// What has been read since the last look: line_count, count_known and kind in state. True when
// anything changed (the last line may only have grown).
bool refresh_document(viewer_state_t& state);

// Waits at most us microseconds for the reading to move on; true when it did.
bool wait_for_reading(std::uint64_t us);

// A pipe is read ahead of line n only so far; END_OF_DOCUMENT reads on to its end.
void read_ahead_of(line_number n);

// The reading stopped short of the document's end: the memory for it ran out.
bool document_cut();

// Stops the reading and lets go of the document.
void release_lines(line_store* lines, line_number line_count);

// Line n (1 to line_count) as read: its length in bytes, and its bytes from from on, at most
// most of them, as many as lie together (fewer at the end of a block, none past its end).
std::int64_t line_length(line_number n);
std::string_view line_bytes(line_number n, std::int64_t from, std::size_t most);
// Line n's first most bytes (all of it when it is shorter) in one piece.
std::string_view line_text(line_number n, std::size_t most);

}  // namespace viewer
