#pragma once
#include <string>
#include <vector>

namespace zeph::testing {

// A fresh directory for one test's files, removed with everything in it at the end.
class TempDir {
  public:
    TempDir();
    ~TempDir();
    const std::string& path() const { return path_; }
    // Writes bytes to a file of this directory and gives its path.
    std::string write(const std::string& name, const std::string& bytes) const;

  private:
    std::string path_;
};

// count lines "Line 1" ... "Line count", each ended by CR LF.
std::string numbered_lines(int count);

// A test case's description as a test name: letters and digits, the rest as _.
std::string case_name(const char* what);

// The stored lines of viewer_state as strings.
std::vector<std::string> stored_lines();

}  // namespace zeph::testing
