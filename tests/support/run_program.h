#pragma once
#include <string>
#include <utility>
#include <vector>

namespace zeph::testing {

// One run of a program, as a user's shell would start it: no shell in between, each
// argument as it is. The program sees the test's environment without its ZEPH_* settings,
// with `env` (which may set a variable anew, PATH say); standard input is empty, standard
// output and error are pipes.
struct ProgramRun {
    ProgramRun(std::string program, std::vector<std::string> args = {},
               std::vector<std::string> env = {}, std::string dir = {})
        : program(std::move(program)),
          args(std::move(args)),
          env(std::move(env)),
          dir(std::move(dir)) {}

    std::string program;            // a built program's name (found in ZEPH_BIN), or a path
    std::vector<std::string> args;  // after the program's name
    std::vector<std::string> env;   // NAME=value
    std::string dir;                // working folder; empty: the test's
    long file_limit = 0;            // the largest file it may write, in bytes; 0: no limit
    unsigned time_limit = 0;        // seconds before SIGALRM ends it; 0: no limit
    bool errors_in_output = false;  // standard error into `out`, as 2>&1 does
};

struct RunResult {
    int status;  // the exit status; -1 when a signal ended it
    std::string out, err;
};

RunResult run_program(const ProgramRun& run);

// The folder of the built programs (ZEPH_BIN, as CTest sets it).
std::string bin_dir();

}  // namespace zeph::testing
