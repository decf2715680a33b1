/*
 * Builds numbered CR LF documents for the viewer's tests and reads a loaded one back through its
 * cells, so that tests compare the text as shown, not the stored bytes.
 */
#include "tests/viewer/document_files.h"

#include <cstdint>

#include "viewer/line_cells.h"
#include "viewer/line_store.h"

namespace zeph::testing {

using namespace ::viewer;

std::string numbered_lines(int count) {
    std::string text;
    for (int n = 1; n <= count; ++n) text += "Line " + std::to_string(n) + "\r\n";
    return text;
}

std::vector<std::string> shown_lines() {
    std::vector<std::string> lines;
    for (line_number n = 1; n <= viewer_state.line_count; ++n) {
        lines.emplace_back();
        line_cells_text(n, 0, INT64_MAX, lines.back());
    }
    return lines;
}

}  // namespace zeph::testing
