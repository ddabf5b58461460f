// SDL2: the window, its events, drawing (also headless drawing, on SDL's software renderer),
// haptics, links and data folders.
// The functions the engine calls, each passed on to the library (LateLibrary.h says why).

#include <SDL.h>
#include <SDL_syswm.h>

#include "engine/libraries/LateLibrary.h"

namespace {

// Gives the forwarders below one shared LateLibrary object for SDL2, made on the first call and
// not during the setup of static objects. That order matters: a static inside a function exists
// from the moment it is asked for, so a forwarder called from another source file's static
// initialiser still finds a constructed object, where one at namespace scope might not be ready
// yet. The unnamed namespace keeps this name private to the source file, so code elsewhere reaches
// the same object through sdl2Library. The macro entries take this function's name as their first
// argument, so renaming it means changing each of them.
engine::libraries::LateLibrary& sdl2() {
    // Initialised once, even when two threads arrive together: since C++11 the later one waits
    // until the constructor has finished, and if the constructor throws, the next call tries
    // again. The first string is the runtime name with its ABI number, as Linux installs it for
    // running programs; a plain libSDL2.so usually comes only with development packages, so that
    // name would be absent on many machines. The number has to agree with the SDL headers included
    // above, because the calls compiled here rely on the binary interface those headers describe.
    // The second string says in plain words what the library supplies.
    static engine::libraries::LateLibrary library("libSDL2-2.0.so.0", "the window, drawing and input");
    // Returned by reference, so that state kept in the object is common to the forwarders and to
    // whoever reaches it through sdl2Library. The reference holds until static objects are
    // destroyed at exit, which happens in reverse order of their construction. A static object
    // whose constructor finished after the first call here is destroyed earlier and can still use
    // the library in its destructor; one that finished before that call outlives it. Cleanup such
    // as SDL_DestroyWindow or SDL_QuitSubSystem therefore belongs in the ordinary shutdown, before
    // static destruction begins.
    return library;
}

}  // namespace

// Opened early by openWindowLibrariesEarly.
engine::libraries::LateLibrary& engine::libraries::sdl2Library() { return sdl2(); }

// An entry gives the accessor, return type, SDL name, parameter list and the names passed on. Both
// lists stand in parentheses so that their commas do not split the macro's arguments;
// SDL_GetError, without parameters, has () twice. The second list must keep the order of the
// first: r, g, b and a in SDL_MapRGBA are all Uint8, so swapping two would compile and change the
// colours. Ownership follows SDL: SDL_free releases the string from SDL_GetPrefPath, and
// SDL_FreeSurface a created or converted surface, while the surface from SDL_GetWindowSurface
// belongs to its window.
MOLTRIP_LATE_FUNCTION(sdl2, void, SDL_AddEventWatch, (SDL_EventFilter filter, void* userdata),
                      (filter, userdata))
MOLTRIP_LATE_FUNCTION(sdl2, SDL_Surface*, SDL_ConvertSurface,
                      (SDL_Surface * src, const SDL_PixelFormat* fmt, Uint32 flags), (src, fmt, flags))
MOLTRIP_LATE_FUNCTION(sdl2, SDL_Surface*, SDL_ConvertSurfaceFormat,
                      (SDL_Surface * src, Uint32 pixel_format, Uint32 flags), (src, pixel_format, flags))
MOLTRIP_LATE_FUNCTION(sdl2, SDL_Surface*, SDL_CreateRGBSurfaceWithFormat,
                      (Uint32 flags, int width, int height, int depth, Uint32 format),
                      (flags, width, height, depth, format))
MOLTRIP_LATE_FUNCTION(sdl2, SDL_Renderer*, SDL_CreateRenderer, (SDL_Window * window, int index, Uint32 flags),
                      (window, index, flags))
MOLTRIP_LATE_FUNCTION(sdl2, SDL_Renderer*, SDL_CreateSoftwareRenderer, (SDL_Surface * surface), (surface))
MOLTRIP_LATE_FUNCTION(sdl2, SDL_Texture*, SDL_CreateTexture,
                      (SDL_Renderer * renderer, Uint32 format, int access, int w, int h),
                      (renderer, format, access, w, h))
MOLTRIP_LATE_FUNCTION(sdl2, SDL_Texture*, SDL_CreateTextureFromSurface,
                      (SDL_Renderer * renderer, SDL_Surface* surface), (renderer, surface))
MOLTRIP_LATE_FUNCTION(sdl2, SDL_Window*, SDL_CreateWindow,
                      (const char* title, int x, int y, int w, int h, Uint32 flags),
                      (title, x, y, w, h, flags))
MOLTRIP_LATE_FUNCTION(sdl2, void, SDL_DelEventWatch, (SDL_EventFilter filter, void* userdata),
                      (filter, userdata))
MOLTRIP_LATE_FUNCTION(sdl2, void, SDL_Delay, (Uint32 ms), (ms))
MOLTRIP_LATE_FUNCTION(sdl2, void, SDL_DestroyRenderer, (SDL_Renderer * renderer), (renderer))
MOLTRIP_LATE_FUNCTION(sdl2, void, SDL_DestroyTexture, (SDL_Texture * texture), (texture))
MOLTRIP_LATE_FUNCTION(sdl2, void, SDL_DestroyWindow, (SDL_Window * window), (window))
MOLTRIP_LATE_FUNCTION(sdl2, void, SDL_FreeSurface, (SDL_Surface * surface), (surface))
MOLTRIP_LATE_FUNCTION(sdl2, int, SDL_GetDisplayUsableBounds, (int displayIndex, SDL_Rect* rect),
                      (displayIndex, rect))
MOLTRIP_LATE_FUNCTION(sdl2, const char*, SDL_GetError, (), ())
MOLTRIP_LATE_FUNCTION(sdl2, Uint64, SDL_GetPerformanceCounter, (), ())
MOLTRIP_LATE_FUNCTION(sdl2, Uint64, SDL_GetPerformanceFrequency, (), ())
MOLTRIP_LATE_FUNCTION(sdl2, char*, SDL_GetPrefPath, (const char* org, const char* app), (org, app))
MOLTRIP_LATE_FUNCTION(sdl2, void, SDL_GetRGBA,
                      (Uint32 pixel, const SDL_PixelFormat* format, Uint8* r, Uint8* g, Uint8* b, Uint8* a),
                      (pixel, format, r, g, b, a))
MOLTRIP_LATE_FUNCTION(sdl2, int, SDL_GetRendererInfo, (SDL_Renderer * renderer, SDL_RendererInfo* info),
                      (renderer, info))
MOLTRIP_LATE_FUNCTION(sdl2, int, SDL_GetRendererOutputSize, (SDL_Renderer * renderer, int* w, int* h),
                      (renderer, w, h))
MOLTRIP_LATE_FUNCTION(sdl2, void, SDL_GetWindowSize, (SDL_Window * window, int* w, int* h), (window, w, h))
MOLTRIP_LATE_FUNCTION(sdl2, SDL_Surface*, SDL_GetWindowSurface, (SDL_Window * window), (window))
MOLTRIP_LATE_FUNCTION(sdl2, SDL_bool, SDL_GetWindowWMInfo, (SDL_Window * window, SDL_SysWMinfo* info),
                      (window, info))
MOLTRIP_LATE_FUNCTION(sdl2, void, SDL_HapticClose, (SDL_Haptic * haptic), (haptic))
MOLTRIP_LATE_FUNCTION(sdl2, const char*, SDL_HapticName, (int device_index), (device_index))
MOLTRIP_LATE_FUNCTION(sdl2, SDL_Haptic*, SDL_HapticOpen, (int device_index), (device_index))
MOLTRIP_LATE_FUNCTION(sdl2, int, SDL_HapticRumbleInit, (SDL_Haptic * haptic), (haptic))
MOLTRIP_LATE_FUNCTION(sdl2, int, SDL_HapticRumblePlay, (SDL_Haptic * haptic, float strength, Uint32 length),
                      (haptic, strength, length))
MOLTRIP_LATE_FUNCTION(sdl2, int, SDL_HapticRumbleSupported, (SDL_Haptic * haptic), (haptic))
MOLTRIP_LATE_FUNCTION(sdl2, int, SDL_InitSubSystem, (Uint32 flags), (flags))
MOLTRIP_LATE_FUNCTION(sdl2, SDL_bool, SDL_IntersectRect,
                      (const SDL_Rect* A, const SDL_Rect* B, SDL_Rect* result), (A, B, result))
MOLTRIP_LATE_FUNCTION(sdl2, int, SDL_LockTexture,
                      (SDL_Texture * texture, const SDL_Rect* rect, void** pixels, int* pitch),
                      (texture, rect, pixels, pitch))
MOLTRIP_LATE_FUNCTION(sdl2, Uint32, SDL_MapRGBA,
                      (const SDL_PixelFormat* format, Uint8 r, Uint8 g, Uint8 b, Uint8 a),
                      (format, r, g, b, a))
MOLTRIP_LATE_FUNCTION(sdl2, int, SDL_NumHaptics, (), ())
MOLTRIP_LATE_FUNCTION(sdl2, int, SDL_OpenURL, (const char* url), (url))
MOLTRIP_LATE_FUNCTION(sdl2, int, SDL_PollEvent, (SDL_Event * event), (event))
MOLTRIP_LATE_FUNCTION(sdl2, int, SDL_QueryTexture,
                      (SDL_Texture * texture, Uint32* format, int* access, int* w, int* h),
                      (texture, format, access, w, h))
MOLTRIP_LATE_FUNCTION(sdl2, void, SDL_QuitSubSystem, (Uint32 flags), (flags))
MOLTRIP_LATE_FUNCTION(sdl2, SDL_RWops*, SDL_RWFromConstMem, (const void* mem, int size), (mem, size))
MOLTRIP_LATE_FUNCTION(sdl2, int, SDL_RWclose, (SDL_RWops * context), (context))
MOLTRIP_LATE_FUNCTION(sdl2, int, SDL_RenderClear, (SDL_Renderer * renderer), (renderer))
MOLTRIP_LATE_FUNCTION(sdl2, int, SDL_RenderCopy,
                      (SDL_Renderer * renderer, SDL_Texture* texture, const SDL_Rect* srcrect,
                       const SDL_Rect* dstrect),
                      (renderer, texture, srcrect, dstrect))
MOLTRIP_LATE_FUNCTION(sdl2, int, SDL_RenderCopyF,
                      (SDL_Renderer * renderer, SDL_Texture* texture, const SDL_Rect* srcrect,
                       const SDL_FRect* dstrect),
                      (renderer, texture, srcrect, dstrect))
MOLTRIP_LATE_FUNCTION(sdl2, int, SDL_RenderFillRectF, (SDL_Renderer * renderer, const SDL_FRect* rect),
                      (renderer, rect))
MOLTRIP_LATE_FUNCTION(sdl2, int, SDL_RenderFillRects,
                      (SDL_Renderer * renderer, const SDL_Rect* rects, int count), (renderer, rects, count))
MOLTRIP_LATE_FUNCTION(sdl2, int, SDL_RenderFlush, (SDL_Renderer * renderer), (renderer))
MOLTRIP_LATE_FUNCTION(sdl2, int, SDL_RenderGeometry,
                      (SDL_Renderer * renderer, SDL_Texture* texture, const SDL_Vertex* vertices,
                       int num_vertices, const int* indices, int num_indices),
                      (renderer, texture, vertices, num_vertices, indices, num_indices))
MOLTRIP_LATE_FUNCTION(sdl2, void, SDL_RenderGetClipRect, (SDL_Renderer * renderer, SDL_Rect* rect),
                      (renderer, rect))
MOLTRIP_LATE_FUNCTION(sdl2, void, SDL_RenderGetScale, (SDL_Renderer * renderer, float* scaleX, float* scaleY),
                      (renderer, scaleX, scaleY))
MOLTRIP_LATE_FUNCTION(sdl2, void, SDL_RenderGetViewport, (SDL_Renderer * renderer, SDL_Rect* rect),
                      (renderer, rect))
MOLTRIP_LATE_FUNCTION(sdl2, SDL_bool, SDL_RenderIsClipEnabled, (SDL_Renderer * renderer), (renderer))
MOLTRIP_LATE_FUNCTION(sdl2, void, SDL_RenderPresent, (SDL_Renderer * renderer), (renderer))
MOLTRIP_LATE_FUNCTION(sdl2, int, SDL_RenderSetClipRect, (SDL_Renderer * renderer, const SDL_Rect* rect),
                      (renderer, rect))
MOLTRIP_LATE_FUNCTION(sdl2, SDL_bool, SDL_SetHint, (const char* name, const char* value), (name, value))
MOLTRIP_LATE_FUNCTION(sdl2, int, SDL_SetRenderDrawBlendMode,
                      (SDL_Renderer * renderer, SDL_BlendMode blendMode), (renderer, blendMode))
MOLTRIP_LATE_FUNCTION(sdl2, int, SDL_SetRenderDrawColor,
                      (SDL_Renderer * renderer, Uint8 r, Uint8 g, Uint8 b, Uint8 a), (renderer, r, g, b, a))
MOLTRIP_LATE_FUNCTION(sdl2, int, SDL_SetTextureAlphaMod, (SDL_Texture * texture, Uint8 alpha),
                      (texture, alpha))
MOLTRIP_LATE_FUNCTION(sdl2, int, SDL_SetTextureBlendMode, (SDL_Texture * texture, SDL_BlendMode blendMode),
                      (texture, blendMode))
MOLTRIP_LATE_FUNCTION(sdl2, int, SDL_SetTextureColorMod, (SDL_Texture * texture, Uint8 r, Uint8 g, Uint8 b),
                      (texture, r, g, b))
MOLTRIP_LATE_FUNCTION(sdl2, int, SDL_SetTextureScaleMode, (SDL_Texture * texture, SDL_ScaleMode scaleMode),
                      (texture, scaleMode))
MOLTRIP_LATE_FUNCTION(sdl2, void, SDL_SetWindowMinimumSize, (SDL_Window * window, int min_w, int min_h),
                      (window, min_w, min_h))
MOLTRIP_LATE_FUNCTION(sdl2, void, SDL_UnlockTexture, (SDL_Texture * texture), (texture))
MOLTRIP_LATE_FUNCTION(sdl2, int, SDL_UpdateTexture,
                      (SDL_Texture * texture, const SDL_Rect* rect, const void* pixels, int pitch),
                      (texture, rect, pixels, pitch))
MOLTRIP_LATE_FUNCTION(sdl2, void, SDL_free, (void* mem), (mem))
