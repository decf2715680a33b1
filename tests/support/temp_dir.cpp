/*
 * Makes a folder with a unique name under the system's temporary folder and removes it with the
 * object. The methods take names relative to that root, and writing creates the folders in
 * between.
 */
#include "tests/support/temp_dir.h"

#include <stdlib.h>

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace zeph::testing {

namespace fs = std::filesystem;

TempDir::TempDir() {
    std::string pattern = (fs::temp_directory_path() / "zeph-test-XXXXXX").string();
    // mkdtemp replaces the Xs in place, so pattern then holds the folder's real path.
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed for " + pattern);
    root_ = pattern;
}

TempDir::~TempDir() {
    // A destructor must not throw, so failures go into this code instead.
    std::error_code ignored;
    // Folders made read-only are opened up before they are walked.
    fs::permissions(root_, fs::perms::owner_all, fs::perm_options::add, ignored);
    // A folder is visited before it is entered, so its permissions are opened in time.
    for (auto it = fs::recursive_directory_iterator(root_, ignored);
         it != fs::recursive_directory_iterator(); it.increment(ignored))
        if (it->is_directory(ignored))
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(root_, ignored);
}

fs::path TempDir::dir(const std::string& name) const {
    fs::create_directories(root_ / name);
    return root_ / name;
}

std::string TempDir::write(const std::string& name, std::string_view bytes) const {
    fs::path file = root_ / name;
    fs::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return file.string();
}

std::string file_bytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

std::string TempDir::read(const std::string& name) const {
    return file_bytes(root_ / name);
}

}  // namespace zeph::testing
