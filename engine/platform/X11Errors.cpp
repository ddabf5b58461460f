#include "engine/platform/X11Errors.h"

#include <SDL.h>

#ifdef MOLTRIP_HAVE_X11
#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <string>

#include "engine/core/Log.h"
#endif

namespace engine {

#ifdef MOLTRIP_HAVE_X11

namespace {

// Xlib calls its handler on the thread that made the failed request: the main thread.
Display* watchedDisplay = nullptr;
Window watchedWindow = 0;
bool windowLost = false;
// A drawing request failed for want of a window or drawable: perhaps the renderer's own, perhaps
// one that merely belonged to the game's window. The window itself is looked at outside the handler
// (which may not talk to the server).
bool windowInDoubt = false;
bool otherErrorLogged = false;

void logOnce(Display* display, const XErrorEvent& error) {
    if (otherErrorLogged) return;
    otherErrorLogged = true;
    char text[256] = {};
    XGetErrorText(display, error.error_code, text, sizeof text);
    Log::warning(std::string("the X server refused a request (") + text + ", request " +
                 std::to_string(error.request_code) + "); the game goes on");
}

XErrorEvent firstDoubt{};

int keepXError(Display* display, XErrorEvent* error) {
    const bool aboutWindows = error->error_code == BadWindow || error->error_code == BadDrawable;
    if (aboutWindows && watchedWindow != 0 && error->resourceid == watchedWindow) {
        windowLost = true;
    } else if (aboutWindows && !windowLost) {
        if (!windowInDoubt) firstDoubt = *error;
        windowInDoubt = true;
    } else if (!windowLost) {
        logOnce(display, *error);
    }
    return 0;
}

}  // namespace

void watchX11Window(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    watchedDisplay = info.info.x11.display;
    watchedWindow = info.info.x11.window;
    windowLost = false;
    windowInDoubt = false;
    XSetErrorHandler(&keepXError);
}

bool x11WindowLost() {
    if (windowInDoubt && !windowLost && watchedDisplay) {
        windowInDoubt = false;
        // A round trip: a window that is gone answers with an error about it, caught above.
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(watchedDisplay, watchedWindow, &attributes)) windowLost = true;
        if (!windowLost) logOnce(watchedDisplay, firstDoubt);
    }
    return windowLost;
}

void finishX11Window() {
    if (watchedDisplay) XSync(watchedDisplay, False);
    watchedDisplay = nullptr;
    watchedWindow = 0;
}

#else

void watchX11Window(SDL_Window*) {}

void finishX11Window() {}

bool x11WindowLost() { return false; }

#endif

}  // namespace engine
