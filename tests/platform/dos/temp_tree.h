/*
 * Gives a test a directory of its own under the system's temporary path and deletes it when the
 * object goes. Paths passed in are relative to that root, and the writing helpers create missing
 * parent directories.
 */
#pragma once
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace zeph {

// A scratch directory tree for one test, removed at its end.
class TempTree {
  public:
    TempTree() {
        // mkdtemp replaces the six X's in place, so it needs a writable string.
        std::string t = (std::filesystem::temp_directory_path() / "zeph-dos-XXXXXX").string();
        root_ = ::mkdtemp(t.data());
    }
    ~TempTree() {
        std::error_code ec;
        // A test may have taken rights away from the root, which would stop the removal. The
        // error_code overloads keep a destructor from throwing.
        std::filesystem::permissions(root_, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(root_, ec);
    }
    const std::filesystem::path& root() const { return root_; }
    std::filesystem::path operator/(const std::string& rel) const { return root_ / rel; }

    std::filesystem::path dir(const std::string& rel) const {
        std::filesystem::create_directories(root_ / rel);
        return root_ / rel;
    }
    void file(const std::string& rel, const std::string& content = "") const {
        std::filesystem::create_directories((root_ / rel).parent_path());
        std::ofstream(root_ / rel, std::ios::binary) << content;
    }
    std::string read(const std::string& rel) const {
        std::ifstream in(root_ / rel, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }

  private:
    std::filesystem::path root_;
};

}  // namespace zeph
