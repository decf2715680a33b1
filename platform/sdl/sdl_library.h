#pragma once
#include <string>

namespace zeph {

// Loads the SDL 2 library unless it is loaded (it stays): empty when it is there, else one line
// that says it could not be loaded and the loader's reason, which names what is missing.
const std::string& sdl_library_error();

}  // namespace zeph
