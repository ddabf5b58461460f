#pragma once
// Triangles for SDL_RenderGeometry, and the shapes the renderer builds from them: thick polylines
// with soft edges, convex fills, rounded rectangles. Everything here works in output pixels.
//
// SDL's own lines are one pixel wide and aliased; these strips carry a one-pixel feather on each
// side whose alpha falls to zero, which reads as an anti-aliased edge at any scale.

#include <SDL_render.h>

#include <algorithm>
#include <cmath>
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

// The first whole pixel, along a row or a column, whose centre lies at or beyond `coordinate`
// (output pixels): the pixels of a span from a to b are firstPixelFrom(a) to firstPixelFrom(b) - 1.
inline int firstPixelFrom(float coordinate) { return static_cast<int>(std::ceil(coordinate - 0.5f)); }

// Calls visit(y, x0, x1) for each row y in fromRow to toRow - 1 holding pixels whose centres lie
// inside the triangle: those are pixels x0 to x1 - 1 (output pixels). Solid fills and their soft
// rims both take their rows from here, so that a rim meets its shape's core without a gap or an
// overlap.
template <class Visit>
void forEachRowInside(SDL_FPoint a, SDL_FPoint b, SDL_FPoint c, int fromRow, int toRow, Visit&& visit) {
    const float top = std::min({a.y, b.y, c.y}), bottom = std::max({a.y, b.y, c.y});
    const int first = std::max(firstPixelFrom(top), fromRow), last = std::min(firstPixelFrom(bottom), toRow);
    const SDL_FPoint p[3] = {a, b, c};
    for (int y = first; y < last; ++y) {
        // Where the row's centre line crosses the edges.
        const float yc = static_cast<float>(y) + 0.5f;
        float low = 1e30f, high = -1e30f;
        for (int e = 0; e < 3; ++e) {
            const SDL_FPoint u = p[e], v = p[(e + 1) % 3];
            if ((u.y <= yc && v.y > yc) || (v.y <= yc && u.y > yc)) {
                const float x = u.x + (yc - u.y) * (v.x - u.x) / (v.y - u.y);
                low = std::min(low, x);
                high = std::max(high, x);
            }
        }
        if (low > high) continue;
        const int x0 = firstPixelFrom(low), x1 = firstPixelFrom(high);
        if (x1 > x0) visit(y, x0, x1);
    }
}

// A polyline of the given width. Points closer than a hundredth of a pixel merge; fewer than two
// distinct points give nothing. Sharp corners are mitred, the mitre limited to four half widths.
// The soft edges go into `edges` when given (so that a solid core can be drawn without blending,
// which the software renderer does much faster), else into `mesh` with the rest.
void appendStrip(Mesh& mesh, const std::vector<Vec2>& points, float width, Color color, bool closed = false,
                 float feather = 1.0f, Mesh* edges = nullptr);

// The polyline moved sideways by distance (positive: to the left of the direction of travel, in a
// y-up frame; to the right on a y-down screen), corners mitred as in appendStrip.
std::vector<Vec2> offsetPolyline(const std::vector<Vec2>& points, float distance, bool closed = false);

// The polyline without the points that lie within `tolerance` of the straight line between the
// points kept around them (a straight stretch sampled finely becomes its two ends); the first and
// last points are kept.
std::vector<Vec2> simplifiedPolyline(const std::vector<Vec2>& points, float tolerance);

// A filled convex polygon (either winding) with a feathered rim (into `edges` when given).
void appendConvexFill(Mesh& mesh, const std::vector<Vec2>& outline, Color color, float feather = 1.0f,
                      Mesh* edges = nullptr);

// The outline of a rectangle centred on the origin, corners rounded with the given radius (clamped
// to half the shorter side), going round once; segments per corner from the radius.
std::vector<Vec2> roundedRectangle(Vec2 size, float radius, int segmentsPerCorner);

}  // namespace engine
