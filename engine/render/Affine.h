#pragma once
// A 2D affine map: x' = a x + c y + tx, y' = b x + d y + ty. Drawing composes the object's
// placement, the camera and the viewport into one of these.

#include <cmath>

#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {

struct Affine {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    Vec2 applyVector(Vec2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
    float determinant() const { return a * d - b * c; }
    // The length that one unit becomes, for maps that scale evenly (as every drawing map does).
    float uniformScale() const { return std::sqrt(std::fabs(determinant())); }

    // Identity when the map is degenerate (a scale of zero): nothing can be hit through it then.
    Affine inverse() const {
        const float det = determinant();
        if (det == 0) return {0, 0, 0, 0, 0, 0};
        const float inv = 1.0f / det;
        Affine r;
        r.a = d * inv;
        r.b = -b * inv;
        r.c = -c * inv;
        r.d = a * inv;
        r.tx = -(r.a * tx + r.c * ty);
        r.ty = -(r.b * tx + r.d * ty);
        return r;
    }

    // l * r applies r first.
    friend Affine operator*(const Affine& l, const Affine& r) {
        return {l.a * r.a + l.c * r.b, l.b * r.a + l.d * r.b,          l.a * r.c + l.c * r.d,
                l.b * r.c + l.d * r.d, l.a * r.tx + l.c * r.ty + l.tx, l.b * r.tx + l.d * r.ty + l.ty};
    }

    static Affine translation(Vec2 t) { return {1, 0, 0, 1, t.x, t.y}; }
    static Affine scaling(Vec2 s) { return {s.x, 0, 0, s.y, 0, 0}; }
    static Affine rotation(float degrees) {
        const float r = degreesToRadians(degrees);
        const float cs = std::cos(r);
        const float sn = std::sin(r);
        return {cs, sn, -sn, cs, 0, 0};
    }
    // An object's frame to its parent's (or the world's) frame: scale, then turn, then move, as
    // Object composes placements.
    static Affine of(const Placement& p) {
        return translation(p.position.xy()) * rotation(p.rotation) * scaling(p.scale);
    }
};

}  // namespace engine
