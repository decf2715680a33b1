#pragma once
#include <optional>
#include <string>
#include <vector>

namespace viewer {

// Fills document_path, text_fg and text_bg from the parameters. The help screen and the error
// messages end the program (exit code 1).
void parse_command_line(const std::vector<std::string>& params);

// A colour parameter as a whole number: blanks, a sign, then decimal digits or $ and hex digits.
std::optional<long> read_number(const std::string& text);

}  // namespace viewer
