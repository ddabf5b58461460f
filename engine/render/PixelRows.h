#pragma once
// Solid rows of pixels written straight into the surface that SDL's software renderer draws on.
// SDL fills each row through a general path (streaming stores, a pixel-by-pixel blend); these loops
// give the same pixels, bit for bit, three to five times faster, which is most of a software frame:
// the background, the roads and the interface's panels are such rows.
//
// Only 32-bit surfaces with 8-bit channels in the usual order are written (ARGB8888, and XRGB8888,
// a window's surface on X11); canWrite says whether a surface is one.

#include <SDL_pixels.h>
#include <SDL_rect.h>
#include <SDL_surface.h>

#include <cstddef>

namespace engine {

bool canWriteRows(const SDL_Surface* surface);

// Fills the rows, moved by (dx, dy) and cut to `area` (which lies on the surface), with the colour:
// replacing what is there, or blended over it as SDL blends a fill (the colour premultiplied by its
// alpha, then added to what is there times one minus that alpha).
void fillRows(SDL_Surface& surface, const SDL_Rect& area, const SDL_Rect* rows, std::size_t count,
              SDL_Color color, bool blend, int dx = 0, int dy = 0);

}  // namespace engine
