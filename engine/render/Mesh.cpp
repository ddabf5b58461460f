/*
 * Builds outlines in output pixels into triangles that blend from the shape's colour to zero alpha
 * across a feather. Strips, offset lines and convex fills first drop near-duplicate points, then
 * find a mitre direction and length factor per point, and place their vertices along it. Strips
 * and fills keep a solid core apart from a soft rim, so a caller can draw the two differently.
 * Simplifying and rounded corners work on bare point lists, and no call leaves state behind for
 * the next.
 */
#include "engine/render/Mesh.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

constexpr float kMergeDistance = 0.01f;
// Reached when the mitre leans about 75.5 degrees from a segment's normal (cosine 1/4), a turn of
// about 151 degrees.
constexpr float kMiterLimit = 4.0f;

float dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
// A zero vector stays zero instead of dividing by zero; miters() relies on this to notice a line
// that turns straight back.
Vec2 normalized(Vec2 v) {
    const float l = v.length();
    return l > 0 ? v * (1.0f / l) : Vec2{0, 0};
}
Vec2 perpendicular(Vec2 v) { return {-v.y, v.x}; }

// Each point is compared with the last one kept, not the last one read, so many tiny steps still
// add up to a new point.
std::vector<Vec2> distinct(const std::vector<Vec2>& points, bool closed) {
    std::vector<Vec2> out;
    out.reserve(points.size());
    for (Vec2 p : points)
        if (out.empty() || (p - out.back()).length() > kMergeDistance) out.push_back(p);
    // An outline that repeats its first point at the end would otherwise have a closing segment
    // with no usable direction.
    if (closed && out.size() > 2 && (out.front() - out.back()).length() <= kMergeDistance) out.pop_back();
    return out;
}

// The unit mitre direction at each point and the factor by which half widths grow along it.
void miters(const std::vector<Vec2>& p, bool closed, std::vector<Vec2>& direction,
            std::vector<float>& factor) {
    const std::size_t n = p.size();
    direction.assign(n, {0, 0});
    factor.assign(n, 1.0f);
    for (std::size_t i = 0; i < n; ++i) {
        const bool hasPrev = closed || i > 0;
        const bool hasNext = closed || i + 1 < n;
        // Adding n before subtracting 1 keeps the unsigned index from wrapping below zero at point
        // 0.
        const Vec2 prev = hasPrev ? perpendicular(normalized(p[i] - p[(i + n - 1) % n])) : Vec2{};
        const Vec2 next = hasNext ? perpendicular(normalized(p[(i + 1) % n] - p[i])) : Vec2{};
        if (!hasPrev) {
            direction[i] = next;
        } else if (!hasNext) {
            direction[i] = prev;
        } else {
            Vec2 m = normalized(prev + next);
            if (m.length() == 0) m = prev;  // the line turns straight back
            const float c = dot(m, prev);
            direction[i] = m;
            // The factor keeps both sides at full width through a corner: a right-angle turn gives
            // c = 0.707 and a factor of 1.414, so a half width of 2 reaches 2.83 along the mitre.
            // A full reversal took prev as its direction, so c is 1 and nothing grows.
            factor[i] = c > 1.0f / kMiterLimit ? 1.0f / c : kMiterLimit;
        }
    }
}

SDL_Vertex vertex(Vec2 p, SDL_Color c) {
    SDL_Vertex v;
    v.position = {p.x, p.y};
    v.color = c;
    v.tex_coord = {0, 0};
    return v;
}

}  // namespace

SDL_Color toSdlColor(Color color) {
    auto channel = [](float v) {
        // Clamping comes first because a value outside 0 to 255 would wrap in the cast; 0.35
        // becomes 89.
        return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
    };
    return {channel(color.r), channel(color.g), channel(color.b), channel(color.a)};
}

void appendStrip(Mesh& mesh, const std::vector<Vec2>& input, float width, Color color, bool closed,
                 float feather, Mesh* edges) {
    const std::vector<Vec2> p = distinct(input, closed);
    if (p.size() < 2 || width <= 0) return;
    // Two points cannot enclose anything, so they are drawn as an open line rather than there and
    // back.
    const bool loop = closed && p.size() > 2;
    std::vector<Vec2> dir;
    std::vector<float> factor;
    miters(p, loop, dir, factor);

    // Lines thinner than the feather keep the feather and fade instead of shrinking further.
    const float inner = std::max(0.0f, (width - feather) * 0.5f);
    // Width 4 with feather 1 gives 1.5 and 2.5, so alpha is half at the nominal edge, 2. Width 0.4
    // gives 0 and 1, with the alpha scaled by 0.4.
    const float outer = inner + feather;
    Color core = color;
    if (width < feather) core.a *= width / feather;
    const SDL_Color solid = toSdlColor(core);
    SDL_Color clear = solid;
    // The colour channels stay as they are, so the edge fades out without darkening.
    clear.a = 0;

    Mesh& rim = edges ? *edges : mesh;
    // The core: two vertices per point. The rim: four per point (outer, inner on each side).
    const int coreBase = static_cast<int>(mesh.vertices.size());
    const int rimBase = static_cast<int>(rim.vertices.size());
    for (std::size_t i = 0; i < p.size(); ++i) {
        const Vec2 d = dir[i] * factor[i];
        mesh.vertices.push_back(vertex(p[i] + d * inner, solid));
        mesh.vertices.push_back(vertex(p[i] - d * inner, solid));
    }
    for (std::size_t i = 0; i < p.size(); ++i) {
        const Vec2 d = dir[i] * factor[i];
        rim.vertices.push_back(vertex(p[i] + d * outer, clear));
        rim.vertices.push_back(vertex(p[i] + d * inner, solid));
        rim.vertices.push_back(vertex(p[i] - d * inner, solid));
        rim.vertices.push_back(vertex(p[i] - d * outer, clear));
    }
    // A loop has one more segment than an open line, and the modulo below leads it back to point
    // 0. An open line's ends get no feather.
    const std::size_t segments = loop ? p.size() : p.size() - 1;
    for (std::size_t s = 0; s < segments; ++s) {
        const int i = static_cast<int>(s), j = static_cast<int>((s + 1) % p.size());
        const int a = coreBase + i * 2, b = coreBase + j * 2;
        // With no inner width each pair of core vertices coincides, so the triangles would have no
        // area and the rim alone draws the line.
        if (inner > 0) mesh.indices.insert(mesh.indices.end(), {a, b, b + 1, a, b + 1, a + 1});
        const int ra = rimBase + i * 4, rb = rimBase + j * 4;
        rim.indices.insert(rim.indices.end(), {ra, rb, rb + 1, ra, rb + 1, ra + 1});
        rim.indices.insert(rim.indices.end(), {ra + 2, rb + 2, rb + 3, ra + 2, rb + 3, ra + 3});
    }
}

// The result can hold fewer points than the input, since near-duplicates merge; don't match the
// two by index.
std::vector<Vec2> offsetPolyline(const std::vector<Vec2>& input, float distance, bool closed) {
    const std::vector<Vec2> p = distinct(input, closed);
    if (p.size() < 2) return p;
    std::vector<Vec2> dir;
    std::vector<float> factor;
    miters(p, closed && p.size() > 2, dir, factor);
    std::vector<Vec2> out(p.size());
    for (std::size_t i = 0; i < p.size(); ++i) out[i] = p[i] + dir[i] * (factor[i] * distance);
    return out;
}

// Greedy: each run grows until a point strays, and every longer chord tests all points of its run
// again, so long straight runs cost quadratic time.
std::vector<Vec2> simplifiedPolyline(const std::vector<Vec2>& points, float tolerance) {
    if (points.size() < 3) return points;
    std::vector<Vec2> out{points.front()};
    // From the last point kept, the run reaches as far as every point passed stays near the chord.
    std::size_t anchor = 0;
    for (std::size_t end = 2; end < points.size(); ++end) {
        const Vec2 a = points[anchor], chord = points[end] - a;
        const float length = chord.length();
        bool near = true;
        for (std::size_t k = anchor + 1; k < end && near; ++k) {
            const Vec2 v = points[k] - a;
            // The cross product over the length is the distance from the chord's line: chord (10,
            // 0) and v (4, 0.3) give 0.3. A chord of no length falls back to the distance from the
            // anchor.
            const float off = length > 0 ? std::fabs(chord.x * v.y - chord.y * v.x) / length : v.length();
            // Beyond either end of the chord the point is not on it, however close to its line.
            const float along = length > 0 ? (chord.x * v.x + chord.y * v.y) / length : 0;
            near = off <= tolerance && along >= 0 && along <= length;
        }
        if (!near) {
            // The chord to the previous point was the last to pass, so that point ends the run and
            // starts the next.
            anchor = end - 1;
            out.push_back(points[anchor]);
        }
    }
    // The anchor is at most the second-to-last point, so this never adds the same entry twice.
    out.push_back(points.back());
    return out;
}

void appendConvexFill(Mesh& mesh, const std::vector<Vec2>& input, Color color, float feather, Mesh* edges) {
    const std::vector<Vec2> p = distinct(input, true);
    if (p.size() < 3) return;
    // The average of a convex outline's corners lies inside it, so a fan from there covers the
    // shape without overlap.
    Vec2 centre{0, 0};
    for (Vec2 q : p) centre = centre + q;
    centre = centre * (1.0f / static_cast<float>(p.size()));
    std::vector<Vec2> dir;
    std::vector<float> factor;
    miters(p, true, dir, factor);

    const SDL_Color solid = toSdlColor(color);
    SDL_Color clear = solid;
    clear.a = 0;
    Mesh& rim = edges ? *edges : mesh;
    const int base = static_cast<int>(mesh.vertices.size());
    const int rimBase = static_cast<int>(rim.vertices.size());
    mesh.vertices.push_back(vertex(centre, solid));
    // Half the feather lies on each side of the outline, which puts half alpha on the true edge.
    const float half = feather * 0.5f;
    for (std::size_t i = 0; i < p.size(); ++i) {
        Vec2 d = dir[i] * factor[i];
        if (dot(d, p[i] - centre) < 0) d = d * -1.0f;  // outwards, whatever the winding
        mesh.vertices.push_back(vertex(p[i] - d * half, solid));
        rim.vertices.push_back(vertex(p[i] - d * half, solid));
        rim.vertices.push_back(vertex(p[i] + d * half, clear));
    }
    const int n = static_cast<int>(p.size());
    for (int i = 0; i < n; ++i) {
        const int j = (i + 1) % n;
        mesh.indices.insert(mesh.indices.end(), {base, base + 1 + i, base + 1 + j});
        const int a = rimBase + i * 2, b = rimBase + j * 2;
        rim.indices.insert(rim.indices.end(), {a, b, b + 1, a, b + 1, a + 1});
    }
}

std::vector<Vec2> roundedRectangle(Vec2 size, float radius, int segmentsPerCorner) {
    const float hx = std::max(size.x, 0.0f) * 0.5f;
    const float hy = std::max(size.y, 0.0f) * 0.5f;
    // A negative radius, as when a wide stroke is taken off a small one, becomes 0 and gives
    // square corners.
    const float r = std::clamp(radius, 0.0f, std::min(hx, hy));
    if (r <= 0 || segmentsPerCorner < 1) return {{-hx, -hy}, {hx, -hy}, {hx, hy}, {-hx, hy}};
    std::vector<Vec2> out;
    out.reserve(static_cast<std::size_t>(4 * (segmentsPerCorner + 1)));
    const Vec2 centres[4] = {{hx - r, -hy + r}, {hx - r, hy - r}, {-hx + r, hy - r}, {-hx + r, -hy + r}};
    for (int corner = 0; corner < 4; ++corner) {
        // Corner 0 sweeps from -90 to 0 degrees, in the same direction round as the plain
        // rectangle above. Size 10 by 6, radius 2 and two segments start at (3, -3), (4.41,
        // -2.41), (5, -1).
        const float start = -90.0f + 90.0f * static_cast<float>(corner);
        // Both ends of the arc are included, so the straight sides need no points of their own.
        // Where the radius is half a side, neighbouring arcs meet in a repeated point, which
        // distinct() later merges.
        for (int s = 0; s <= segmentsPerCorner; ++s) {
            const float angle = degreesToRadians(start + 90.0f * static_cast<float>(s) /
                                                             static_cast<float>(segmentsPerCorner));
            out.push_back({centres[corner].x + r * std::cos(angle), centres[corner].y + r * std::sin(angle)});
        }
    }
    return out;
}

}  // namespace engine
