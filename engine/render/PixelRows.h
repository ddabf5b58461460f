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
#include <cstdint>
#include <limits>
#include <vector>

#include "engine/render/Mesh.h"

namespace engine {

bool canWriteRows(const SDL_Surface* surface);

// Fills the rows, moved by (dx, dy) and cut to `area` (which lies on the surface), with the colour:
// replacing what is there, or blended over it as SDL blends a fill (the colour premultiplied by its
// alpha, then added to what is there times one minus that alpha).
void fillRows(SDL_Surface& surface, const SDL_Rect& area, const SDL_Rect* rows, std::size_t count,
              SDL_Color color, bool blend, int dx = 0, int dy = 0);

// Blends a picture at its own size, its top-left corner at (x, y), cut to `area`: straight-alpha
// pixels of ARGB8888 or ABGR8888 (`pitch` in bytes), each channel tinted (times the tint's channel
// over 255), then blended as SDL blends a tinted texture. SDL takes a general path pixel by pixel for
// a tinted picture or one whose channels lie in another order than the output's, as text and SVG
// pictures are.
void blendPicture(SDL_Surface& surface, const SDL_Rect& area, const void* pixels, int pitch, Uint32 format,
                  int width, int height, int x, int y, SDL_Color tint);

// The soft rim of a shape (its edge triangles, alpha falling to zero outwards): the pixels whose
// centres lie in the triangles, each with the alpha interpolated there from the corners, as a GPU
// draws them. Made once with a shape that is drawn many times; blending them costs little, as a
// rim is a pixel or two wide.
class RimPixels {
  public:
    // Only rows fromRow to toRow - 1 when they are given.
    void build(const Mesh& triangles, int fromRow = std::numeric_limits<int>::min(),
               int toRow = std::numeric_limits<int>::max());
    void clear() {
        runs_.clear();
        alpha_.clear();
    }
    bool empty() const { return runs_.empty(); }
    // Blends the colour over the rim's pixels, moved by (dx, dy) and cut to `area`, each at its
    // own alpha (the colour's own alpha is not used: the corners carry it).
    void blend(SDL_Surface& surface, const SDL_Rect& area, SDL_Color color, int dx, int dy) const;

  private:
    struct Run {
        int x, y, count;
        std::size_t first;  // its first alpha in alpha_
    };
    std::vector<Run> runs_;  // ordered by row, then by x
    std::vector<std::uint8_t> alpha_;
};

}  // namespace engine
