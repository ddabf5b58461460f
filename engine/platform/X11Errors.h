#pragma once
// Xlib ends the whole process on any protocol error unless the program has its own handler. A window
// destroyed by another program (a desktop tool, a crashed window manager) would then take the game
// down at its next drawing request, without closing anything. With the window watched, errors are
// kept instead: those about the game's window say that it is gone, so the loop can end the run
// cleanly, and any other is logged once and ignored.

struct SDL_Window;

namespace engine {

// Installs the handler, once per process, and watches this window. Does nothing off X11.
void watchX11Window(SDL_Window* window);

// True once an error said that the watched window no longer exists.
bool x11WindowLost();

// After the window is destroyed and before the video subsystem closes: the requests still queued
// are carried out while the handler is in place (closing the display puts the default one back and
// would meet their errors with it).
void finishX11Window();

}  // namespace engine
