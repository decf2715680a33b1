#pragma once
#include <string>
#include <vector>

namespace zeph::testing {

// count lines "Line 1" ... "Line count", each ended by CR LF.
std::string numbered_lines(int count);

// The stored lines of viewer_state as strings.
std::vector<std::string> stored_lines();

}  // namespace zeph::testing
