#pragma once
#include <filesystem>
#include <string>
#include <string_view>

namespace zeph::testing {

// A fresh folder for one test's files, removed with everything in it at the end (parts a
// test made read-only too).
// A file's bytes; empty when it cannot be read.
std::string file_bytes(const std::filesystem::path& file);

class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& root() const { return root_; }
    std::string path() const { return root_.string(); }
    std::string path(const std::string& name) const { return (root_ / name).string(); }
    std::filesystem::path operator/(const std::string& name) const { return root_ / name; }
    bool exists(const std::string& name) const { return std::filesystem::exists(root_ / name); }

    // Makes a folder (and those above it) and gives its path.
    std::filesystem::path dir(const std::string& name) const;
    // Writes bytes to a file (making the folders above it) and gives its path.
    std::string write(const std::string& name, std::string_view bytes = "") const;
    // A file's bytes; empty when it cannot be read.
    std::string read(const std::string& name) const;

  private:
    std::filesystem::path root_;
};

}  // namespace zeph::testing
