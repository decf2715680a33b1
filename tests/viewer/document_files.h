#pragma once
#include <string>
#include <vector>

namespace zeph::testing {

// count lines "Line 1" ... "Line count", each ended by CR LF.
std::string numbered_lines(int count);

// The lines of viewer_state's document as the page shows them: their cells' characters.
std::vector<std::string> shown_lines();

}  // namespace zeph::testing
