// Xlib: the window's X11 errors (engine/platform/X11Errors). SDL has opened it by then.
// The functions the engine calls, each passed on to the library (LateLibrary.h says why).

#include <X11/Xlib.h>

#include "engine/libraries/LateLibrary.h"

namespace {

engine::libraries::LateLibrary& xlib() {
    static engine::libraries::LateLibrary library("libX11.so.6", "the window's X11 error handling");
    return library;
}

}  // namespace

MOLTRIP_LATE_FUNCTION(xlib, int, XGetErrorText, (Display * a0, int a1, char* a2, int a3), (a0, a1, a2, a3))
MOLTRIP_LATE_FUNCTION(xlib, Status, XGetWindowAttributes, (Display * a0, Window a1, XWindowAttributes* a2),
                      (a0, a1, a2))
MOLTRIP_LATE_FUNCTION(xlib, XErrorHandler, XSetErrorHandler, (XErrorHandler a0), (a0))
MOLTRIP_LATE_FUNCTION(xlib, int, XSync, (Display * a0, Bool a1), (a0, a1))
