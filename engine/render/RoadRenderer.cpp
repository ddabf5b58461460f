/*
 * Draws roads as strips laid one over another, batched over the roads that share a sorting order.
 * The first road of an order drawn in a frame has each one bring its cached shapes up to date,
 * then hands the shapes of those in view to the painter layer by layer. Shapes are kept in output
 * pixels without the camera's translation, so a camera that only moves reuses them, while a zoom,
 * a turn or a changed setting rebuilds them.
 */
#include "engine/render/RoadRenderer.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/World.h"
#include "engine/render/Painter.h"

namespace engine {

// draw and buildLayers pick layers by index, so this order must change together with both.
struct RoadRenderer::Layers {
    std::array<PreparedShape, 4> shape;  // kerb, asphalt, edge lines, lane markings
};

// Layers is complete only in this file, so what makes and destroys it is defined here. It is made
// at once, which lets draw and buildLayers use it without a null check.
RoadRenderer::Shapes::Shapes() : layers(std::make_unique<Layers>()) {}
RoadRenderer::Shapes::~Shapes() = default;

void RoadRenderer::describe(TypeBuilder<RoadRenderer>& type) {
    type.field("points", &RoadRenderer::points)
        .field("path", &RoadRenderer::path)
        .field("width", &RoadRenderer::width)
        .field("lanes", &RoadRenderer::lanes)
        .field("loop", &RoadRenderer::loop)
        .field("sortingOrder", &RoadRenderer::sortingOrder)
        .field("asphaltColor", &RoadRenderer::asphaltColor)
        .field("kerbWidth", &RoadRenderer::kerbWidth)
        .field("kerbColor", &RoadRenderer::kerbColor)
        .field("edgeLineWidth", &RoadRenderer::edgeLineWidth)
        .field("edgeLineInset", &RoadRenderer::edgeLineInset)
        .field("edgeLineColor", &RoadRenderer::edgeLineColor)
        .field("markingWidth", &RoadRenderer::markingWidth)
        .field("dashLength", &RoadRenderer::dashLength)
        .field("dashGap", &RoadRenderer::dashGap)
        .field("markingColor", &RoadRenderer::markingColor);
}

// Walks the line, switching between dash and gap as each length runs out. A line from 0 to 10 with
// dash 3 and gap 2 gives 0 to 3 and 5 to 8; the dash starting at 10 has one point and is dropped.
std::vector<std::vector<Vec2>> dashPieces(const std::vector<Vec2>& line, float dash, float gap, bool closed) {
    std::vector<std::vector<Vec2>> pieces;
    if (line.size() < 2 || dash <= 0) return pieces;
    // Without gaps the line is one solid piece; a closed one repeats its first point, as pieces
    // are drawn as open strips.
    if (gap <= 0) {
        pieces.push_back(line);
        if (closed) pieces.back().push_back(line.front());
        return pieces;
    }
    std::vector<Vec2> path = line;
    if (closed) path.push_back(line.front());
    bool on = true;
    float left = dash;  // length left in the current dash or gap
    std::vector<Vec2> current{path.front()};
    // The state of the pattern carries over from segment to segment, so a dash that goes round a
    // corner stays one piece with the corner's point in it.
    for (std::size_t i = 1; i < path.size(); ++i) {
        Vec2 from = path[i - 1];
        const Vec2 to = path[i];
        float segment = (to - from).length();
        while (segment > 0) {
            // A dash or gap ending exactly at the segment's end takes the other branch, so left /
            // segment there is at most 1 and the point is added once.
            if (segment < left) {
                left -= segment;
                if (on) current.push_back(to);
                segment = 0;
            } else {
                const Vec2 cut = from + (to - from) * (left / segment);
                segment -= left;
                from = cut;
                if (on) {
                    current.push_back(cut);
                    pieces.push_back(std::move(current));
                    current.clear();
                } else {
                    current = {cut};
                }
                on = !on;
                left = on ? dash : gap;
            }
        }
    }
    // The line's end may cut the last dash short. On a closed line it is not joined to the first
    // one.
    if (on && current.size() > 1) pieces.push_back(std::move(current));
    return pieces;
}

void RoadRenderer::draw(const DrawContext& context) {
    // Roads of one sorting order are drawn together, layer by layer (every kerb, then every
    // asphalt, then every line), so that where roads cross, one road's kerb does not run across the
    // other's asphalt. The first of them to be drawn draws the group, in creation order; the others
    // find it drawn.
    if (!context.camera) return;
    const std::uint64_t frame = context.painter.frame();
    // Frame numbers are counted by a painter, so the number alone could match one from another
    // painter.
    if (groupPainter_ == &context.painter && groupFrame_ == frame) return;
    std::vector<RoadRenderer*> shown;
    // The world's list of roads, not a cast of each of the frame's drawables (hundreds of sprites).
    context.world.keepListOf<RoadRenderer>();
    for (RoadRenderer* road : context.world.findAll<RoadRenderer>()) {
        if (!road->enabled() || road->sortingOrder != sortingOrder) continue;
        // Marked before the tests below, so a road that is too short or out of view does not start
        // the group again.
        road->groupPainter_ = &context.painter;
        road->groupFrame_ = frame;
        // prepare must run first: it sets the bounds that visible reads.
        if (road->prepare(context) && road->visible(context)) shown.push_back(road);
    }
    const Vec2 offset{context.worldToOutput.tx, context.worldToOutput.ty};
    std::vector<PreparedShape*> layer;
    const auto draw = [&](std::initializer_list<int> layers) {
        layer.clear();
        for (RoadRenderer* road : shown)
            for (int l : layers) layer.push_back(&road->shapes_.layers->shape[static_cast<std::size_t>(l)]);
        context.painter.drawPrepared(layer, offset);
    };
    draw({0});
    draw({1});
    draw({2, 3});
}

// Returns false for a line of fewer than two points, leaving the earlier shapes as they are;
// otherwise the shapes are current on return.
bool RoadRenderer::prepare(const DrawContext& context) {
    const Affine& map = context.worldToOutput;
    // Asked every frame of every road: made in place, without allocating.
    Source& source = asked_;
    source.line.clear();
    // A path that resolves takes precedence over the road's own points.
    if (const BezierPath* road = path.get()) {
        road->worldPolyline(source.line);
    } else {
        for (const Vec3& p : points) source.line.push_back(p.xy());
    }
    if (source.line.size() < 2) return false;
    // Whatever the shapes depend on must be copied into source, or a change to it would leave the
    // old shapes in use. The map's translation is left out on purpose.
    source.a = map.a;
    source.b = map.b;
    source.c = map.c;
    source.d = map.d;
    source.width = width;
    source.kerbWidth = kerbWidth;
    source.edgeLineWidth = edgeLineWidth;
    source.edgeLineInset = edgeLineInset;
    source.markingWidth = markingWidth;
    source.dashLength = dashLength;
    source.dashGap = dashGap;
    source.opacity = inheritedOpacity(object());
    source.lanes = lanes;
    source.loop = loop;
    source.asphaltColor = asphaltColor;
    source.kerbColor = kerbColor;
    source.edgeLineColor = edgeLineColor;
    source.markingColor = markingColor;
    source.software = context.painter.software();
    if (shapes_.built && shapes_.source == source) return true;

    Affine linear = map;
    linear.tx = 0;
    linear.ty = 0;
    std::vector<Vec2> centre;
    centre.reserve(source.line.size());
    Vec2 low{1e30f, 1e30f}, high{-1e30f, -1e30f};
    for (const Vec2& p : source.line) {
        const Vec2 q = linear.apply(p);
        centre.push_back(q);
        low = {std::min(low.x, q.x), std::min(low.y, q.y)};
        high = {std::max(high.x, q.x), std::max(high.y, q.y)};
    }
    // Half the road with its kerb, in output pixels, and two to spare: width 8, kerb 0.5 and scale
    // 10 reach 47 pixels from the centre line.
    const float reach = (width * 0.5f + std::max(kerbWidth, 0.0f)) * map.uniformScale() + 2;
    shapes_.low = {low.x - reach, low.y - reach};
    shapes_.high = {high.x + reach, high.y + reach};
    // Stored before buildLayers, which takes the map and the opacity from it.
    shapes_.source = source;
    // On a GPU every vertex is handed over every frame, and a road's path is sampled finely even
    // where it runs straight: the points that a fifth of a pixel's bend would not show go. The
    // software renderer keeps them all, and so draws every pixel as it always has.
    if (!source.software) centre = simplifiedPolyline(centre, 0.2f);
    buildLayers(centre);
    shapes_.built = true;
    return true;
}

// Tests the bounding box only, so a bent road may count as visible while its strip misses the
// area.
bool RoadRenderer::visible(const DrawContext& context) const {
    const Vec2 offset{context.worldToOutput.tx, context.worldToOutput.ty};
    const Viewport& v = context.viewport;
    return !(shapes_.high.x + offset.x < v.x || shapes_.high.y + offset.y < v.y ||
             shapes_.low.x + offset.x > v.x + v.width * v.scale ||
             shapes_.low.y + offset.y > v.y + v.height * v.scale);
}

void RoadRenderer::buildLayers(const std::vector<Vec2>& centre) {
    const Source& s = shapes_.source;
    // Pixels per world unit, from the area scale. The determinant is negative when the map flips
    // an axis, hence the absolute value.
    const float scale = std::sqrt(std::fabs(s.a * s.d - s.b * s.c));
    auto faded = [&](Color c) {
        c.a *= s.opacity;
        return c;
    };
    auto strip = [&](PreparedShape& shape, const std::vector<Vec2>& line, float pixels, Color color) {
        appendStrip(shape.core, line, pixels, color, loop, 1.0f, &shape.edges);
    };
    // Strips are appended, so the earlier ones must go first.
    for (PreparedShape& layer : shapes_.layers->shape) layer.clear();

    PreparedShape& kerb = shapes_.layers->shape[0];
    const Color kerbFill = faded(kerbColor);
    // One band under the whole road, kerbWidth wider on each side; the asphalt drawn later covers
    // its middle.
    if (kerbWidth > 0 && kerbFill.a > 0) strip(kerb, centre, (width + 2 * kerbWidth) * scale, kerbFill);
    // A strip thinner than a pixel is not marked opaque, even at full alpha.
    kerb.opaque = kerbFill.a >= 0.999f && (width + 2 * kerbWidth) * scale >= 1.0f;

    PreparedShape& asphalt = shapes_.layers->shape[1];
    const Color asphaltFill = faded(asphaltColor);
    if (asphaltFill.a > 0) strip(asphalt, centre, width * scale, asphaltFill);
    asphalt.opaque = asphaltFill.a >= 0.999f && width * scale >= 1.0f;

    PreparedShape& lines = shapes_.layers->shape[2];
    if (edgeLineWidth > 0 && faded(edgeLineColor).a > 0) {
        // With width 8, inset 0.5 and scale 10 the lines run 35 pixels to either side of the
        // centre.
        const float offset = (width * 0.5f - edgeLineInset) * scale;
        strip(lines, offsetPolyline(centre, offset, loop), edgeLineWidth * scale, faded(edgeLineColor));
        strip(lines, offsetPolyline(centre, -offset, loop), edgeLineWidth * scale, faded(edgeLineColor));
    }
    lines.opaque = faded(edgeLineColor).a >= 0.999f && edgeLineWidth * scale >= 1.0f;
    PreparedShape& markings = shapes_.layers->shape[3];
    const Color marking = faded(markingColor);
    markings.opaque = marking.a >= 0.999f && markingWidth * scale >= 1.0f;
    if (markingWidth > 0 && lanes > 1 && marking.a > 0) {
        // One divider between neighbouring lanes: four lanes on a width of 8 put them at -2, 0 and
        // 2 units before scaling.
        for (int k = 1; k < lanes; ++k) {
            const float offset =
                (-width * 0.5f + width * static_cast<float>(k) / static_cast<float>(lanes)) * scale;
            const std::vector<Vec2> divider =
                std::fabs(offset) < 1e-3f ? centre : offsetPolyline(centre, offset, loop);
            // The divider is already in output pixels, so dash and gap are scaled to match.
            for (const auto& piece : dashPieces(divider, dashLength * scale, dashGap * scale, loop))
                appendStrip(markings.core, piece, markingWidth * scale, marking, false, 1.0f,
                            &markings.edges);
        }
    }
}

}  // namespace engine
