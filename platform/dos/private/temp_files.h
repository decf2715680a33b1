#pragma once
#include <string>
#include <string_view>

// The temporary names under which created files are written until they are closed, and their
// removal on every end the process sees: a normal end and an unwinding exit remove them with
// their handles; an ending signal removes every one still listed before the signal takes its
// course; after kill -9 or a power cut the next run removes them when it lists the directory.
namespace zeph::temp_files {

// The temporary name of a file to be named final in the same directory:
// ".FINAL.PID-N.zeph-tmp", which no 8.3 name can be, so that DOS never sees it.
std::string name_for(std::string_view final_name);

// Whether host is a temporary name of a process that no longer runs (and so may be removed).
bool left_by_an_ended_run(std::string_view host);

// A temporary file that an ending signal removes: dir is a directory descriptor that stays
// open while it is listed. At most a few are listed at once (one per open handle).
class Listed {
  public:
    Listed(int dir, const std::string& name);
    ~Listed();
    Listed(const Listed&) = delete;
    Listed& operator=(const Listed&) = delete;

  private:
    int slot_;
};

}  // namespace zeph::temp_files
