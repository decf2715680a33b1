#include "viewer/line_cells.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/temp_dir.h"
#include "viewer/line_store.h"

namespace viewer {
namespace {

// Waits, as the view does, until the document is read to its end.
void read_to_the_end() {
    while (!viewer_state.count_known) {
        wait_for_reading(10'000);
        refresh_document(viewer_state);
    }
}

// A line of two million bytes: long runs of plain text with tabs, overstrikes and (UTF-8)
// letters with marks among them. Going to a cell by the places kept of the line and over its
// plain runs gives the cells that walking there one by one gives.
TEST(LineCells, GoingToACellGivesWhatWalkingThereGives) {
    unsigned seed = 7;
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) & 0x7FFF;
    };
    for (const char* mark : {"", "e\xcc\x81"}) {
        std::string line;
        while (line.size() < 2'000'000) {
            switch (next() % 8) {
                case 0:
                    line += '\t';
                    break;
                case 1:
                    line += "B\bB";
                    break;
                case 2:
                    line += "_\bU";
                    break;
                case 3:
                    line += mark;
                    break;
                default:
                    line += std::string(next() % 3000, static_cast<char>('a' + next() % 26));
            }
        }
        zeph::testing::TempDir dir;
        load_document(dir.write("long.txt", line + "\n").c_str());
        read_to_the_end();
        ASSERT_EQ(viewer_state.line_count, 1);
        std::string all;
        cell_walk walk(1, viewer_state.kind);
        for (shown_cell c; walk.next(c);) all += static_cast<char>(c.ch);
        EXPECT_EQ(line_cell_count(1), static_cast<std::int64_t>(all.size())) << mark;
        for (int i = 0; i < 200; ++i) {
            std::int64_t at = (static_cast<std::int64_t>(next()) << 15 | next()) %
                              static_cast<std::int64_t>(all.size());
            std::string got;
            line_cells_text(1, at, 40, got);
            ASSERT_EQ(got, all.substr(static_cast<std::size_t>(at), 40)) << mark << " at " << at;
        }
        release_lines(viewer_state.lines, viewer_state.line_count);
    }
}

}  // namespace
}  // namespace viewer
