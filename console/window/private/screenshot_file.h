#pragma once
#include <ctime>
#include <string>

#include "platform/core/settings.h"

namespace zeph {

// The folder for pictures of the screen: $XDG_PICTURES_DIR, else the pictures folder of the
// user's XDG user-dirs file, else ~/Pictures, the first of them that is a directory; else the
// current directory.
std::string pictures_folder(const EnvLookup& env);

// folder/NAME-YYYYMMDD-HHMMSS.png for the local time t; with -2, -3, ... before ".png" while
// a file of that name exists, so that two pictures of one second both stay.
std::string screenshot_path(const std::string& folder, const std::string& name, std::time_t t);

}  // namespace zeph
