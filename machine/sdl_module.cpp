// The loader's half of the SDL module (private/sdl_module.h); the module's own is
// sdl_module_entry.cpp.
#include "machine/private/sdl_module.h"

#include <dlfcn.h>
#include <limits.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <stdexcept>

#include "platform/core/outside_text.h"

namespace zeph {

std::string sdl_module_path() {
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return "";
    return (exe.parent_path() / ZEPH_MODULES_FROM_BIN / "sdl.so").lexically_normal().string();
}

const SdlModule& load_sdl_module(const std::string& setting, const std::string& path) {
    auto failed = [&](std::string why) {
        // dlerror starts with the path when the file itself is at fault; it is said once.
        if (why.starts_with(path + ": ")) why.erase(0, path.size() + 2);
        // Whole: the path is where the program lies, and the loader's words name what is
        // missing.
        const OutsideTextForm whole{.limit = PATH_MAX};
        return std::runtime_error(setting + ": cannot load the SDL module '" +
                                  outside_text(path, whole) + "': " + outside_text(why, whole));
    };
    if (path.empty())
        throw std::runtime_error(setting +
                                 ": cannot find the SDL module (/proc/self/exe gives "
                                 "no path of this program)");
    // Every symbol bound now: a module that cannot work fails here, not in the middle of a run.
    std::unique_ptr<void, int (*)(void*)> handle(dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL),
                                                 dlclose);
    if (!handle) throw failed(dlerror());
    auto entry = reinterpret_cast<SdlModuleEntry>(dlsym(handle.get(), kSdlModuleEntry));
    if (!entry) throw failed(std::string("it has no ") + kSdlModuleEntry);
    const SdlModule* module = entry();
    if (std::strcmp(module->version, ZEPH_VERSION) != 0)
        throw failed(std::string("it is of version ") + module->version + ", not " ZEPH_VERSION);
    handle.release();  // for good: SDL's threads run in it
    return *module;
}

}  // namespace zeph
