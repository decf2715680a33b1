#pragma once
#include <string>
#include <string_view>

namespace zeph::testing {

// A parameterised case's name from words that say what it is: letters and digits as they
// are, punctuation by name, words joined by _. A name made of the case's bytes would change
// with every build and could not be given to `ctest -R`.
std::string case_name(std::string_view what);

// For INSTANTIATE_TEST_SUITE_P: each case named by what describe(param) says of it.
template <typename Describe>
auto named_by(Describe describe) {
    return [describe](const auto& info) { return case_name(describe(info.param)); };
}

}  // namespace zeph::testing
