#include "engine/render/RoadRenderer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/World.h"
#include "engine/render/Painter.h"

namespace engine {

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

std::vector<std::vector<Vec2>> dashPieces(const std::vector<Vec2>& line, float dash, float gap, bool closed) {
    std::vector<std::vector<Vec2>> pieces;
    if (line.size() < 2 || dash <= 0) return pieces;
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
    for (std::size_t i = 1; i < path.size(); ++i) {
        Vec2 from = path[i - 1];
        const Vec2 to = path[i];
        float segment = (to - from).length();
        while (segment > 0) {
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
    if (on && current.size() > 1) pieces.push_back(std::move(current));
    return pieces;
}

void RoadRenderer::draw(const DrawContext& context) {
    // Roads of one sorting order are drawn together, layer by layer (every kerb, then every
    // asphalt, then every line), so that where roads cross, one road's kerb does not run across the
    // other's asphalt. The first of them in creation order draws the group.
    std::vector<RoadRenderer*> group;
    for (RoadRenderer* road : context.world.findAll<RoadRenderer>())
        if (road->enabled() && road->sortingOrder == sortingOrder) group.push_back(road);
    if (group.empty() || group.front() != this) return;
    std::vector<std::vector<Vec2>> lines(group.size());
    for (std::size_t i = 0; i < group.size(); ++i) lines[i] = group[i]->visibleCentreLine(context);
    for (int layer = 0; layer < 3; ++layer)
        for (std::size_t i = 0; i < group.size(); ++i)
            if (!lines[i].empty()) group[i]->drawLayer(context, lines[i], layer);
}

std::vector<Vec2> RoadRenderer::visibleCentreLine(const DrawContext& context) const {
    std::vector<Vec2> line;
    if (const BezierPath* road = path.get()) {
        line = road->worldPolyline();
    } else {
        for (const Vec3& p : points) line.push_back(p.xy());
    }
    if (!context.camera || line.size() < 2) return {};
    const Affine& map = context.worldToOutput;
    std::vector<Vec2> centre;
    centre.reserve(line.size());
    Vec2 low{1e30f, 1e30f}, high{-1e30f, -1e30f};
    for (const Vec2& p : line) {
        const Vec2 q = map.apply(p);
        centre.push_back(q);
        low = {std::min(low.x, q.x), std::min(low.y, q.y)};
        high = {std::max(high.x, q.x), std::max(high.y, q.y)};
    }
    const float reach = (width * 0.5f + kerbWidth) * map.uniformScale();
    const Viewport& v = context.viewport;
    if (high.x + reach < v.x || high.y + reach < v.y || low.x - reach > v.x + kReferenceWidth * v.scale ||
        low.y - reach > v.y + kReferenceHeight * v.scale)
        return {};
    return centre;
}

void RoadRenderer::drawLayer(const DrawContext& context, const std::vector<Vec2>& centre, int layer) const {
    const float scale = context.worldToOutput.uniformScale();
    const float opacity = inheritedOpacity(object());
    auto faded = [opacity](Color c) {
        c.a *= opacity;
        return c;
    };
    Painter& painter = context.painter;
    if (layer == 0) {
        if (kerbWidth > 0) painter.polyline(centre, (width + 2 * kerbWidth) * scale, faded(kerbColor), loop);
        return;
    }
    if (layer == 1) {
        painter.polyline(centre, width * scale, faded(asphaltColor), loop);
        return;
    }
    if (edgeLineWidth > 0) {
        const float offset = (width * 0.5f - edgeLineInset) * scale;
        painter.polyline(offsetPolyline(centre, offset, loop), edgeLineWidth * scale, faded(edgeLineColor),
                         loop);
        painter.polyline(offsetPolyline(centre, -offset, loop), edgeLineWidth * scale, faded(edgeLineColor),
                         loop);
    }
    if (markingWidth > 0 && lanes > 1) {
        Mesh mesh, edges;
        const Color marking = faded(markingColor);
        for (int k = 1; k < lanes; ++k) {
            const float offset =
                (-width * 0.5f + width * static_cast<float>(k) / static_cast<float>(lanes)) * scale;
            const std::vector<Vec2> divider =
                std::fabs(offset) < 1e-3f ? centre : offsetPolyline(centre, offset, loop);
            for (const auto& piece : dashPieces(divider, dashLength * scale, dashGap * scale, loop))
                appendStrip(mesh, piece, markingWidth * scale, marking, false, 1.0f, &edges);
        }
        painter.drawShape(mesh, edges, marking.a >= 0.999f && markingWidth * scale >= 1.0f);
    }
}

}  // namespace engine
