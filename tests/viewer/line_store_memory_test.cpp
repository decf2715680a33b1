// Line blocks that cannot be reserved. The array allocation functions of this executable are
// replaced (all of them, so that every pair matches) and refuse once the budget is spent.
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

TEST(LineStoreMemory, LoadingStopsAtTheFirstBlockRefused) {
    zeph::testing::TempDir dir;
    std::string doc = dir.write("doc.txt", zeph::testing::numbered_lines(10));
    array_budget = 3;
    load_document(doc.c_str());
    array_budget = -1;
    EXPECT_EQ(zeph::testing::stored_lines(),
              (std::vector<std::string>{"Line 1", "Line 2", "Line 3"}));
    EXPECT_EQ(viewer_state.page_height, 3);
    release_lines(viewer_state.lines, viewer_state.line_count);
}

}  // namespace
}  // namespace viewer
