#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "console/screen_model.h"
#include "tests/support/headless_run.h"
#include "viewer/line_store.h"
#include "viewer/page_rows.h"
#include "viewer/viewer_state.h"

namespace zeph::testing {

using namespace ::viewer;

// A document of lines as they are in the viewer's line store, the search settings at their first
// values, and a headless run that keeps a copy of the screen each time the program takes a key.
class ViewerTest : public ::testing::Test {
  protected:
    void load(const std::vector<std::string>& text) {
        viewer_state = {};
        store_lines(text);
        viewer_state.page_height = rows_for_page();
        set_page_bottom(viewer_state, first_page_bottom(viewer_state.page_height));
        viewer_state.text_fg = 7;
        viewer_state.text_bg = 0;
        viewer_state.range_begin_to_end = true;
        viewer_state.search_from = 1;
        viewer_state.search_to = viewer_state.line_count;
    }
    // Lines "line 1" .. "line count"; the lines in marked also hold "zz".
    void load_numbered(int count, const std::vector<int>& marked = {}) {
        std::vector<std::string> text;
        for (int n = 1; n <= count; ++n) {
            bool zz = std::find(marked.begin(), marked.end(), n) != marked.end();
            text.push_back("line " + std::to_string(n) + (zz ? " zz" : ""));
        }
        load(text);
    }

    template <typename F>
    int run(const std::string& keys, F&& body) {
        run_.reset();  // machines nest their device scopes: the old one goes first
        run_ = std::make_unique<HeadlessRun>(keys);
        screens_.clear();
        run_->display().on_key_taken([this] { screens_.push_back(run_->screen()); });
        return run_->run(body);
    }

    HeadlessRun& headless() { return *run_; }
    const ScreenModel& final_screen() { return run_->screen(); }
    // The screen as it stood when the program took key number n (from 0).
    const ScreenModel& at_key(std::size_t n) const { return screens_.at(n); }
    std::size_t keys_taken() const { return screens_.size(); }

  private:
    std::unique_ptr<HeadlessRun> run_;
    std::vector<ScreenModel> screens_;
};

}  // namespace zeph::testing
