#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "console/screen_model.h"
#include "tests/install/snapshots.h"
#include "tests/support/headless_run.h"
#include "tests/support/temp_dir.h"

namespace install::testing {

// A headless machine for the installer's routines: A: is tree/a (or a changer of the given
// directories), C: is tree/c.
class InstallRun {
  public:
    explicit InstallRun(const std::string& keys, std::vector<std::string> a_disks = {"a"},
                        const std::function<void(zeph::Settings&)>& more = {}) {
        zeph::Settings settings;
        settings.screen_file = (tree.root() / "screens.txt").string();
        for (const auto& d : a_disks) settings.drives[0].push_back((tree.root() / d).string());
        settings.drives[2].push_back(tree.dir("c").string());
        if (more) more(settings);
        run = std::make_unique<zeph::testing::HeadlessRun>(keys, settings);
    }

    template <typename F>
    int operator()(F&& body) {
        return run->run(std::forward<F>(body));
    }
    zeph::ScreenModel& screen() { return run->screen(); }
    std::string row(int r, int from = 1, int to = 80) {
        return zeph::testing::row_text(screen(), r, from, to);
    }
    // The text of a row with trailing blanks removed.
    std::string text(int r) {
        std::string t = row(r);
        return t.substr(0, t.find_last_not_of(' ') + 1);
    }

    std::vector<Snapshot> snapshots() {
        return read_snapshots((tree.root() / "screens.txt").string());
    }
    zeph::Drives& drives() { return run->machine().drives(); }

    zeph::testing::TempDir tree;
    std::unique_ptr<zeph::testing::HeadlessRun> run;
};

}  // namespace install::testing
