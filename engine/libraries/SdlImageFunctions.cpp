// SDL2_image: SVG drawings rasterised, PNG pictures read and written.
// The functions the engine calls, each passed on to the library (LateLibrary.h says why).

#include <SDL_image.h>

#include "engine/libraries/LateLibrary.h"

namespace {

engine::libraries::LateLibrary& sdl2Image() {
    static engine::libraries::LateLibrary library("libSDL2_image-2.0.so.0", "pictures");
    return library;
}

}  // namespace

// Opened early by openWindowLibrariesEarly.
engine::libraries::LateLibrary& engine::libraries::sdl2ImageLibrary() { return sdl2Image(); }

MOLTRIP_LATE_FUNCTION(sdl2Image, SDL_Surface*, IMG_Load, (const char* file), (file))
MOLTRIP_LATE_FUNCTION(sdl2Image, SDL_Surface*, IMG_LoadSizedSVG_RW, (SDL_RWops * src, int width, int height),
                      (src, width, height))
MOLTRIP_LATE_FUNCTION(sdl2Image, SDL_Surface*, IMG_Load_RW, (SDL_RWops * src, int freesrc), (src, freesrc))
MOLTRIP_LATE_FUNCTION(sdl2Image, int, IMG_SavePNG, (SDL_Surface * surface, const char* file), (surface, file))
