#pragma once
// Triangles for SDL_RenderGeometry, and the shapes the renderer builds from them: thick polylines
// with soft edges, convex fills, rounded rectangles. Everything here works in output pixels.
//
// SDL's own lines are one pixel wide and aliased; these strips carry a one-pixel feather on each
// side whose alpha falls to zero, which reads as an anti-aliased edge at any scale.

#include <SDL_render.h>

#include <vector>

#include "engine/core/Math.h"

namespace engine {

struct Mesh {
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;

    void clear() {
        vertices.clear();
        indices.clear();
    }
    bool empty() const { return indices.empty(); }
};

SDL_Color toSdlColor(Color color);

// A polyline of the given width. Points closer than a hundredth of a pixel merge; fewer than two
// distinct points give nothing. Sharp corners are mitred, the mitre limited to four half widths.
// The soft edges go into `edges` when given (so that a solid core can be drawn without blending,
// which the software renderer does much faster), else into `mesh` with the rest.
void appendStrip(Mesh& mesh, const std::vector<Vec2>& points, float width, Color color, bool closed = false,
                 float feather = 1.0f, Mesh* edges = nullptr);

// The polyline moved sideways by distance (positive: to the left of the direction of travel, in a
// y-up frame; to the right on a y-down screen), corners mitred as in appendStrip.
std::vector<Vec2> offsetPolyline(const std::vector<Vec2>& points, float distance, bool closed = false);

// A filled convex polygon (either winding) with a feathered rim (into `edges` when given).
void appendConvexFill(Mesh& mesh, const std::vector<Vec2>& outline, Color color, float feather = 1.0f,
                      Mesh* edges = nullptr);

// The outline of a rectangle centred on the origin, corners rounded with the given radius (clamped
// to half the shorter side), going round once; segments per corner from the radius.
std::vector<Vec2> roundedRectangle(Vec2 size, float radius, int segmentsPerCorner);

}  // namespace engine
