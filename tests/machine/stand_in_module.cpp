// Stand-ins for a broken SDL module, for the loader's tests: a module of another version, and
// (with STAND_IN_NEEDS_ABSENT) one that needs a library that is not where it is loaded, as the
// real one needs SDL.
#include "machine/private/sdl_module.h"

#ifdef STAND_IN_NEEDS_ABSENT
int absent_library_function();
#endif

extern "C" const zeph::SdlModule* zeph_sdl_module() {
#ifdef STAND_IN_NEEDS_ABSENT
    absent_library_function();
#endif
    static const zeph::SdlModule module{"0.0.0", nullptr, nullptr};
    return &module;
}
