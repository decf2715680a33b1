/*
 * Makes numbered sample documents and reads the viewer's line table back as strings for
 * comparison.
 */
#include "tests/viewer/document_files.h"

#include <cstdint>

#include "viewer/line_store.h"

namespace zeph::testing {

using namespace ::viewer;

std::string numbered_lines(int count) {
    std::string text;
    for (int n = 1; n <= count; ++n) text += "Line " + std::to_string(n) + "\r\n";
    return text;
}

std::vector<std::string> stored_lines() {
    std::vector<std::string> lines;
    for (int n = 1; n <= viewer_state.line_count; ++n) {
        auto id = static_cast<std::uint16_t>(n);
        // Ids start at 1; the explicit length keeps zero bytes inside a line.
        lines.emplace_back(reinterpret_cast<const char*>(line_text(id)), line_length(id));
    }
    return lines;
}

}  // namespace zeph::testing
