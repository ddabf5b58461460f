#pragma once
// Draws a polyline through its points, as a thick strip with soft edges. In world space (the
// default) the points are world positions and the object's own placement does not move them, so a
// line carried along by a moving object keeps its points where they were laid, and a copy of it
// keeps showing them. Otherwise they are laid in the object's frame and move with it.

#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Drawable.h"
#include "engine/scene/TypeRegistry.h"

namespace engine {

class LineRenderer : public Drawable {
  public:
    std::vector<Vec3> points;                    // in drawing order
    bool worldSpace = true;                      // points are world positions, not the object's
    float width = 0.12f;                         // world units
    Color color{0.169f, 0.176f, 0.259f, 0.35f};  // tyre marks: #2B2D42 at 35 %
    bool loop = false;                           // joins the last point back to the first
    int sortingOrder = 0;

    static void describe(TypeBuilder<LineRenderer>& type);

    int pointCount() const { return static_cast<int>(points.size()); }
    // Grows or shrinks the list. New points repeat the last one (or the origin when there is none),
    // so that a point not yet written draws no spike.
    void setPointCount(int count);
    // Writing or reading a point outside 0..pointCount()-1 logs an error and changes nothing.
    void setPoint(int index, Vec3 position);
    Vec3 point(int index) const;

    int drawSortingOrder() const noexcept override { return sortingOrder; }
    void draw(const DrawContext& context) override;
};

}  // namespace engine
