/*
 * Draws a list of points as one polyline through the main camera. The points are kept in world
 * units or in the object's own frame, and draw converts them to output pixels on each call. The
 * indexed accessors log a bad index and carry on instead of throwing.
 */
#include "engine/render/LineRenderer.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/render/Painter.h"

namespace engine {

void LineRenderer::describe(TypeBuilder<LineRenderer>& type) {
    type.field("points", &LineRenderer::points)
        .field("worldSpace", &LineRenderer::worldSpace)
        .field("width", &LineRenderer::width, atLeast(0))
        .field("color", &LineRenderer::color)
        .field("loop", &LineRenderer::loop)
        .field("sortingOrder", &LineRenderer::sortingOrder);
}

void LineRenderer::setPointCount(int count) {
    count = std::max(count, 0);
    // Growing repeats the last point, so A, B resized to 4 becomes A, B, B, B and the line keeps
    // its shape until the new points are set.
    const Vec3 fill = points.empty() ? Vec3{} : points.back();
    points.resize(static_cast<std::size_t>(count), fill);
}

void LineRenderer::setPoint(int index, Vec3 position) {
    if (index < 0 || index >= pointCount()) {
        Log::error("line point " + std::to_string(index) + " is outside the line's " +
                   std::to_string(pointCount()) + " points");
        return;
    }
    points[static_cast<std::size_t>(index)] = position;
}

Vec3 LineRenderer::point(int index) const {
    if (index < 0 || index >= pointCount()) {
        Log::error("line point " + std::to_string(index) + " is outside the line's " +
                   std::to_string(pointCount()) + " points");
        return {};
    }
    return points[static_cast<std::size_t>(index)];
}

void LineRenderer::draw(const DrawContext& context) {
    if (!context.camera || points.size() < 2) return;
    Color c = color;
    c.a *= inheritedOpacity(object());
    std::vector<Vec2> out;
    out.reserve(points.size());
    // For local points the object's placement applies first, then the view.
    const Affine toOutput =
        worldSpace ? context.worldToOutput : context.worldToOutput * Affine::of(object().worldPlacement());
    for (const Vec3& p : points) out.push_back(toOutput.apply(p.xy()));
    // Only the view scales the width: at 90 output pixels per unit, 0.2 becomes 18 pixels even on
    // an object scaled by 2.
    context.painter.polyline(out, width * context.worldToOutput.uniformScale(), c, loop);
}

}  // namespace engine
