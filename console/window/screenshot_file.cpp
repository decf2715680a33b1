/*
 * Picks the folder for a saved screen picture and builds a file name in it that is not yet taken.
 * The folder is the first candidate that is an existing directory: the environment's, the
 * user-dirs file's, then Pictures under the home; failing these, the current directory. Nothing is
 * created here, and the environment is read through the caller's lookup.
 */
#include "console/window/private/screenshot_file.h"

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

namespace zeph {
namespace {

bool is_directory(const std::string& path) {
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// lstat does not follow links, so a dangling symbolic link also counts as a taken name.
bool exists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

// XDG_PICTURES_DIR="$HOME/Pictures" or ="/absolute/path" in the user-dirs file; empty: none.
std::string user_dirs_pictures(const std::string& file, const std::string& home) {
    std::ifstream in(file);
    std::string line;
    const std::string key = "XDG_PICTURES_DIR=\"";
    while (std::getline(in, line)) {
        const auto start = line.find_first_not_of(" \t");
        // The key must open the line after blanks, so a line commented out with # is passed over.
        if (start == std::string::npos || line.compare(start, key.size(), key) != 0) continue;
        const auto end = line.find('"', start + key.size());
        if (end == std::string::npos) return "";
        std::string value = line.substr(start + key.size(), end - start - key.size());
        // Cutting five characters keeps the slash: with home /home/a, $HOME/Pictures becomes
        // /home/a/Pictures.
        if (value.rfind("$HOME", 0) == 0) value = home + value.substr(5);
        return value.empty() || value[0] != '/' ? "" : value;
    }
    return "";
}

}  // namespace

std::string pictures_folder(const EnvLookup& env) {
    auto value = [&env](const char* name) { return env(name).value_or(""); };
    // An unset variable gives an empty string, which is_directory refuses, so the search goes on.
    if (std::string d = value("XDG_PICTURES_DIR"); is_directory(d)) return d;
    if (const std::string home = value("HOME"); !home.empty()) {
        std::string config = value("XDG_CONFIG_HOME");
        if (config.empty()) config = home + "/.config";
        if (std::string d = user_dirs_pictures(config + "/user-dirs.dirs", home); is_directory(d))
            return d;
        if (std::string d = home + "/Pictures"; is_directory(d)) return d;
    }
    std::error_code ec;
    const std::string here = std::filesystem::current_path(ec).string();
    return ec ? "." : here;
}

std::string screenshot_path(const std::string& folder, const std::string& name, std::time_t t) {
    std::tm local{};
    localtime_r(&t, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    const std::string base = folder + "/" + name + "-" + stamp;
    std::string path = base + ".png";
    // The first name has no number; later ones in the same second get -2, -3 and so on.
    for (int n = 2; exists(path); ++n) path = base + "-" + std::to_string(n) + ".png";
    return path;
}

}  // namespace zeph
