#pragma once
// Draws a road along a line of world points: a kerb, the asphalt, solid edge lines and dashed
// lane markings. The line is the sampled polyline of `path` when one is set, else `points`, world
// positions (the object's placement does not move them). Its shapes are built once, in output pixels
// (Painter's PreparedShape), and only moved while the camera follows the car; a change of the line,
// the fields, the opacity or the camera's scale builds them again.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/paths/BezierPath.h"
#include "engine/render/Drawable.h"
#include "engine/scene/TypeRegistry.h"

namespace engine {

class Painter;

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

    int drawSortingOrder() const noexcept override { return sortingOrder; }
    // Roads of the same sorting order draw as one group, layer by layer, so crossings look right.
    void draw(const DrawContext& context) override;

  private:
    // What the road's shapes were made from: its centre line, the drawing map without its move
    // (scale and turn), and the fields and opacity. A difference rebuilds them.
    struct Source {
        std::vector<Vec2> line;  // world units
        float a = 0, b = 0, c = 0, d = 0;
        float width = 0, kerbWidth = 0, edgeLineWidth = 0, edgeLineInset = 0, markingWidth = 0,
              dashLength = 0, dashGap = 0, opacity = 0;
        int lanes = 0;
        bool loop = false;
        bool software = false;  // drawn by the software renderer
        Color asphaltColor, kerbColor, edgeLineColor, markingColor;
        friend bool operator==(const Source&, const Source&) = default;
    };
    // The road's shapes (kerb, asphalt, edge lines, lane markings: one colour each) in output pixels
    // with the map's move left out, built once and drawn every frame moved by it; a copy of the
    // component builds its own. The shapes are the painter's, which draws with SDL: they are kept
    // out of this header (RoadRenderer.cpp), so that no component header reaches SDL's.
    struct Layers;
    struct Shapes {
        Shapes();
        ~Shapes();
        Shapes(const Shapes&) : Shapes() {}
        Shapes& operator=(const Shapes&) { return *this; }
        bool built = false;
        Source source;
        std::unique_ptr<Layers> layers;  // never empty
        Vec2 low, high;                  // the bounds of every shape
    };

    // The road's shapes for this frame's map; false when the road has no line.
    bool prepare(const DrawContext& context);
    bool visible(const DrawContext& context) const;
    void buildLayers(const std::vector<Vec2>& centre);

    Shapes shapes_;
    Source asked_;  // this frame's, compared with the shapes' own
    // The frame (and painter) in which this road's group was drawn: the group is found and drawn
    // once, when its first road comes to be drawn.
    const Painter* groupPainter_ = nullptr;
    std::uint64_t groupFrame_ = 0;
};

// Pieces of a polyline that lie on the dashes of a dash-gap pattern starting with a dash at its
// first point (all lengths in the polyline's units). Exposed for tests.
std::vector<std::vector<Vec2>> dashPieces(const std::vector<Vec2>& line, float dash, float gap, bool closed);

}  // namespace engine
