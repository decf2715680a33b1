// Memory that cannot be had for the index of the lines. The array allocation functions of this
// executable are replaced (all of them, so that every pair matches) and refuse once the budget
// is spent.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "tests/support/temp_dir.h"
#include "tests/viewer/document_files.h"
#include "viewer/line_store.h"

namespace {
int array_budget = -1;  // -1: no limit
}

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    if (array_budget == 0) return nullptr;
    if (array_budget > 0) --array_budget;
    return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size) {
    if (void* p = operator new[](size, std::nothrow)) return p;
    throw std::bad_alloc();
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}

namespace viewer {
namespace {

// The reader takes its scan buffer, then a block of the index for each 65,536 lines: the
// second block refused, the document ends with the lines of the first.
TEST(LineStoreMemory, ADocumentEndsWhereTheIndexCannotGrow) {
    zeph::testing::TempDir dir;
    std::string doc = dir.write("doc.txt", zeph::testing::numbered_lines(70000));
    array_budget = 2;
    load_document(doc.c_str());
    while (!viewer_state.count_known) {
        wait_for_reading(10000);
        refresh_document(viewer_state);
    }
    array_budget = -1;
    EXPECT_EQ(viewer_state.line_count, 65536);
    EXPECT_TRUE(document_cut());  // which the viewer says at its end
    std::vector<std::string> lines = zeph::testing::shown_lines();
    ASSERT_EQ(lines.size(), 65536u);
    EXPECT_EQ(lines.back(), "Line 65536");
    release_lines(viewer_state.lines, viewer_state.line_count);
}

}  // namespace
}  // namespace viewer
