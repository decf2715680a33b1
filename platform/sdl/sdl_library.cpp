// SDL's functions as the window display and the sound device call them, loaded from the SDL 2
// library when one is first called. SDL brings some forty libraries with it (X11, Wayland,
// PulseAudio, ...); a program on the terminal that never opens a window or a sound device
// starts without loading them.
#include "platform/sdl/sdl_library.h"

#include <SDL.h>
#include <dlfcn.h>

#include <string>

namespace {

// The two fields exclude each other: a null handle comes with a non-empty error, and a loaded
// library with an empty one, so testing either tells the same.
struct SdlLibrary {
    void* handle;
    std::string error;  // why it could not be loaded
};

// One load serves the forwarders, load_error and sdl_library_error. The function's static is
// initialised once, even when two threads make the first call together, and a failure is kept as
// well: later calls get the same error without another attempt. Nothing calls dlclose, so function
// pointers taken from the handle stay good while the program runs.
const SdlLibrary& sdl_library() {
    static const SdlLibrary library = [] {
        // RTLD_NOW resolves the library's symbols here, so an incomplete installation fails at
        // this point with a null handle and not in the middle of a later call. RTLD_LOCAL keeps
        // SDL's names out of the global symbol scope, where the forwarders below bear the same
        // names.
        SdlLibrary l{dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_LOCAL), ""};
        if (!l.handle) {
            // Read at once, because a later loader call may replace or clear the message. It may
            // be null, which std::string must not be built from, so the library's file name then
            // serves as the reason.
            const char* why = dlerror();
            l.error =
                std::string("cannot load the SDL 2 library: ") + (why ? why : "libSDL2-2.0.so.0");
        }
        return l;
    }();
    return library;
}

// F is the pointer type of the function wanted, name its exact symbol. The result is null when the
// library is not loaded, and also when the loaded one lacks that symbol; in the second case just
// that function reports failure and the others still work.
template <typename F>
F sdl_function(const char* name) {
    void* handle = sdl_library().handle;
    // A null handle must not reach dlsym: on Linux it equals RTLD_DEFAULT, which searches the
    // program's own symbols too and could find the forwarder that is asking, which would then call
    // itself without end.
    return handle ? reinterpret_cast<F>(dlsym(handle, name)) : nullptr;
}

// Why SDL is not there, for SDL_GetError.
const char* load_error() {
    // Points into the static library's string, so it outlives the call and the caller has nothing
    // to free.
    return sdl_library().error.c_str();
}

}  // namespace

const std::string& zeph::sdl_library_error() {
    return sdl_library().error;
}

// Each function: its declaration's return type, name, parameters and the arguments passed on;
// without the library, the value that says it failed.
#define SDL_FORWARD(RET, NAME, PARAMS, ARGS, FAILED)                     \
    extern "C" RET SDLCALL NAME PARAMS {                                 \
        static const auto f = sdl_function<RET(SDLCALL*) PARAMS>(#NAME); \
        if (!f) return FAILED;                                           \
        return f ARGS;                                                   \
    }
// A void function has no value to report failure with, so without the library the call does
// nothing. As in SDL_FORWARD, f is static: the symbol is looked up at the function's first call,
// and later calls go straight through it.
#define SDL_FORWARD_VOID(NAME, PARAMS, ARGS)                              \
    extern "C" void SDLCALL NAME PARAMS {                                 \
        static const auto f = sdl_function<void(SDLCALL*) PARAMS>(#NAME); \
        if (f) f ARGS;                                                    \
    }

// Parameters and arguments stand in their own parentheses so that their commas do not split the
// macro's arguments. The last value has to be one the function's callers already take as failure
// or as nothing there: -1 for a status, 0 for a device or an event, nullptr for a window. Without
// the library SDL_InitSubSystem thus gives -1, and SDL_GetError then gives the load error.
SDL_FORWARD(int, SDL_InitSubSystem, (Uint32 flags), (flags), -1)
SDL_FORWARD_VOID(SDL_QuitSubSystem, (Uint32 flags), (flags))
SDL_FORWARD(const char*, SDL_GetError, (void), (), load_error())
SDL_FORWARD(SDL_bool, SDL_SetHint, (const char* name, const char* value), (name, value), SDL_FALSE)

SDL_FORWARD(const char*, SDL_GetCurrentAudioDriver, (void), (), nullptr)
SDL_FORWARD(SDL_AudioDeviceID, SDL_OpenAudioDevice,
            (const char* device, int iscapture, const SDL_AudioSpec* desired,
             SDL_AudioSpec* obtained, int allowed_changes),
            (device, iscapture, desired, obtained, allowed_changes), 0)
SDL_FORWARD_VOID(SDL_PauseAudioDevice, (SDL_AudioDeviceID dev, int pause_on), (dev, pause_on))
SDL_FORWARD_VOID(SDL_CloseAudioDevice, (SDL_AudioDeviceID dev), (dev))
SDL_FORWARD(int, SDL_QueueAudio, (SDL_AudioDeviceID dev, const void* data, Uint32 len),
            (dev, data, len), -1)
SDL_FORWARD(Uint32, SDL_GetQueuedAudioSize, (SDL_AudioDeviceID dev), (dev), 0)
SDL_FORWARD_VOID(SDL_ClearQueuedAudio, (SDL_AudioDeviceID dev), (dev))

SDL_FORWARD(SDL_Window*, SDL_CreateWindow,
            (const char* title, int x, int y, int w, int h, Uint32 flags),
            (title, x, y, w, h, flags), nullptr)
SDL_FORWARD_VOID(SDL_DestroyWindow, (SDL_Window * window), (window))
SDL_FORWARD_VOID(SDL_HideWindow, (SDL_Window * window), (window))
SDL_FORWARD(Uint32, SDL_GetWindowFlags, (SDL_Window * window), (window), 0)
SDL_FORWARD(SDL_Surface*, SDL_GetWindowSurface, (SDL_Window * window), (window), nullptr)
SDL_FORWARD(int, SDL_SetWindowFullscreen, (SDL_Window * window, Uint32 flags), (window, flags), -1)
SDL_FORWARD_VOID(SDL_SetWindowTitle, (SDL_Window * window, const char* title), (window, title))
SDL_FORWARD(int, SDL_UpdateWindowSurfaceRects,
            (SDL_Window * window, const SDL_Rect* rects, int numrects), (window, rects, numrects),
            -1)
SDL_FORWARD(int, SDL_GetDisplayUsableBounds, (int displayIndex, SDL_Rect* rect),
            (displayIndex, rect), -1)
SDL_FORWARD(int, SDL_PollEvent, (SDL_Event * event), (event), 0)
SDL_FORWARD(int, SDL_WaitEventTimeout, (SDL_Event * event, int timeout), (event, timeout), 0)
SDL_FORWARD_VOID(SDL_StartTextInput, (void), ())
SDL_FORWARD_VOID(SDL_PumpEvents, (void), ())
SDL_FORWARD_VOID(SDL_FlushEvents, (Uint32 minType, Uint32 maxType), (minType, maxType))
SDL_FORWARD(int, SDL_GetWindowBordersSize,
            (SDL_Window * window, int* top, int* left, int* bottom, int* right),
            (window, top, left, bottom, right), -1)
SDL_FORWARD(int, SDL_GetWindowDisplayIndex, (SDL_Window * window), (window), -1)
SDL_FORWARD(int, SDL_GetWindowDisplayMode, (SDL_Window * window, SDL_DisplayMode* mode),
            (window, mode), -1)
SDL_FORWARD_VOID(SDL_GetWindowSize, (SDL_Window * window, int* w, int* h), (window, w, h))
SDL_FORWARD_VOID(SDL_SetWindowSize, (SDL_Window * window, int w, int h), (window, w, h))
SDL_FORWARD_VOID(SDL_SetWindowPosition, (SDL_Window * window, int x, int y), (window, x, y))
SDL_FORWARD(int, SDL_ShowCursor, (int toggle), (toggle), -1)
SDL_FORWARD(int, SDL_ShowMessageBox, (const SDL_MessageBoxData* data, int* buttonid),
            (data, buttonid), -1)
SDL_FORWARD(char*, SDL_GetClipboardText, (void), (), nullptr)
SDL_FORWARD(char*, SDL_GetPrimarySelectionText, (void), (), nullptr)
SDL_FORWARD_VOID(SDL_free, (void* mem), (mem))

SDL_FORWARD(SDL_Surface*, SDL_CreateRGBSurfaceWithFormat,
            (Uint32 flags, int width, int height, int depth, Uint32 format),
            (flags, width, height, depth, format), nullptr)
SDL_FORWARD_VOID(SDL_FreeSurface, (SDL_Surface * surface), (surface))
SDL_FORWARD(int, SDL_FillRect, (SDL_Surface * dst, const SDL_Rect* rect, Uint32 color),
            (dst, rect, color), -1)
SDL_FORWARD(Uint32, SDL_MapRGB, (const SDL_PixelFormat* format, Uint8 r, Uint8 g, Uint8 b),
            (format, r, g, b), 0)
SDL_FORWARD(int, SDL_LockSurface, (SDL_Surface * surface), (surface), -1)
SDL_FORWARD_VOID(SDL_UnlockSurface, (SDL_Surface * surface), (surface))
