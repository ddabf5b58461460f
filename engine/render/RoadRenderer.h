#pragma once
// Draws a road along a line of world points: a kerb, the asphalt, solid edge lines and dashed
// lane markings. The line is the sampled polyline of `path` when one is set, else `points`, world
// positions (the object's placement does not move them).

#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/paths/BezierPath.h"
#include "engine/render/Drawable.h"
#include "engine/scene/TypeRegistry.h"

namespace engine {

class RoadRenderer : public Drawable {
  public:
    std::vector<Vec3> points;                       // the road's centre line, world positions
    Ref<BezierPath> path;                           // when set, the road follows this path instead of points
    float width = 3.4f;                             // asphalt width, world units
    int lanes = 2;                                  // dashed markings divide the road into this many lanes
    bool loop = false;                              // the road closes on itself
    int sortingOrder = -100;                        // roads lie under what drives on them
    Color asphaltColor{0.290f, 0.306f, 0.412f, 1};  // #4A4E69
    float kerbWidth = 0.3f;                         // world units on each side; 0 for none
    Color kerbColor{0.788f, 0.820f, 0.863f, 1};     // #C9D1DC
    float edgeLineWidth = 0.1f;                     // world units; 0 for none
    float edgeLineInset = 0.22f;  // from the asphalt's edge to the line's centre, world units
    Color edgeLineColor{0.965f, 0.973f, 0.988f, 1};
    float markingWidth = 0.12f;                   // world units
    float dashLength = 1.2f;                      // world units
    float dashGap = 1.0f;                         // world units
    Color markingColor{1.0f, 0.824f, 0.247f, 1};  // #FFD23F

    static void describe(TypeBuilder<RoadRenderer>& type);

    void setPoints(std::vector<Vec3> worldPoints) { points = std::move(worldPoints); }

    int drawSortingOrder() const override { return sortingOrder; }
    // Roads of the same sorting order draw as one group, layer by layer, so crossings look right.
    void draw(const DrawContext& context) override;

  private:
    std::vector<Vec2> visibleCentreLine(const DrawContext& context) const;  // empty when off the output
    void drawLayer(const DrawContext& context, const std::vector<Vec2>& centre, int layer) const;
};

// Pieces of a polyline that lie on the dashes of a dash-gap pattern starting with a dash at its
// first point (all lengths in the polyline's units). Exposed for tests.
std::vector<std::vector<Vec2>> dashPieces(const std::vector<Vec2>& line, float dash, float gap, bool closed);

}  // namespace engine
