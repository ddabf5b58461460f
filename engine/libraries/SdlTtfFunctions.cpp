// SDL2_ttf: text drawn in TrueType fonts.
// The functions the engine calls, each passed on to the library (LateLibrary.h says why).

#include <SDL_ttf.h>

#include "engine/libraries/LateLibrary.h"

namespace {

// The text forwarders share this one object, separate from the one for SDL2 itself. It is made on
// first use, so it does not depend on the order in which source files are initialised.
engine::libraries::LateLibrary& sdl2Ttf() {
    static engine::libraries::LateLibrary library("libSDL2_ttf-2.0.so.0", "text");
    // The static outlives this call, so the reference may be kept until static destruction at
    // exit.
    return library;
}

}  // namespace

// Opened early by openWindowLibrariesEarly.
engine::libraries::LateLibrary& engine::libraries::sdl2TtfLibrary() { return sdl2Ttf(); }

// TTF_Init has to succeed before a font is opened. A non-zero freesrc makes TTF_OpenFontRW close
// the SDL_RWops itself. Rendered surfaces belong to the caller, who releases them with
// SDL_FreeSurface.
MOLTRIP_LATE_FUNCTION(sdl2Ttf, void, TTF_CloseFont, (TTF_Font * font), (font))
MOLTRIP_LATE_FUNCTION(sdl2Ttf, int, TTF_Init, (), ())
MOLTRIP_LATE_FUNCTION(sdl2Ttf, TTF_Font*, TTF_OpenFontRW, (SDL_RWops * src, int freesrc, int ptsize),
                      (src, freesrc, ptsize))
MOLTRIP_LATE_FUNCTION(sdl2Ttf, SDL_Surface*, TTF_RenderUTF8_Blended,
                      (TTF_Font * font, const char* text, SDL_Color fg), (font, text, fg))
MOLTRIP_LATE_FUNCTION(sdl2Ttf, SDL_Surface*, TTF_RenderUTF8_Blended_Wrapped,
                      (TTF_Font * font, const char* text, SDL_Color fg, Uint32 wrapLength),
                      (font, text, fg, wrapLength))
MOLTRIP_LATE_FUNCTION(sdl2Ttf, void, TTF_SetFontHinting, (TTF_Font * font, int hinting), (font, hinting))
MOLTRIP_LATE_FUNCTION(sdl2Ttf, void, TTF_SetFontOutline, (TTF_Font * font, int outline), (font, outline))
MOLTRIP_LATE_FUNCTION(sdl2Ttf, int, TTF_SizeUTF8, (TTF_Font * font, const char* text, int* w, int* h),
                      (font, text, w, h))
MOLTRIP_LATE_FUNCTION(sdl2Ttf, void, TTF_SetFontWrappedAlign, (TTF_Font * font, int align), (font, align))
MOLTRIP_LATE_FUNCTION(sdl2Ttf, int, TTF_WasInit, (), ())
