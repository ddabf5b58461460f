#include "engine/render/Viewport.h"

#include <algorithm>

namespace engine {

Viewport Viewport::fit(int outputWidth, int outputHeight) {
    Viewport v;
    v.outputWidth = std::max(outputWidth, 1);
    v.outputHeight = std::max(outputHeight, 1);
    const auto w = static_cast<float>(v.outputWidth);
    const auto h = static_cast<float>(v.outputHeight);
    // The designed area's narrow side sets the scale, so that at 9:16 everything is where the
    // scenes put it and on any other shape the interface keeps its size against the screen's width
    // (or, wider than 9:16, its height). The area then grows the other way, up to its limit.
    if (static_cast<long>(v.outputWidth) * kReferenceHeight <=
        static_cast<long>(v.outputHeight) * kReferenceWidth) {
        v.scale = w / kReferenceWidth;
        v.height = std::min(h / v.scale, kReferenceWidth / kTallestArea);
    } else {
        v.scale = h / kReferenceHeight;
        v.width = std::min(w / v.scale, kReferenceHeight * kWidestArea);
    }
    // Centred where the area stops short of the output; otherwise exactly on it.
    if (v.width * v.scale < w - 0.5f) v.x = (w - v.width * v.scale) * 0.5f;
    if (v.height * v.scale < h - 0.5f) v.y = (h - v.height * v.scale) * 0.5f;
    return v;
}

Viewport Viewport::ofArea(Vec2 area) {
    Viewport v;
    v.width = area.x;
    v.height = area.y;
    v.outputWidth = static_cast<int>(area.x + 0.5f);
    v.outputHeight = static_cast<int>(area.y + 0.5f);
    return v;
}

bool Viewport::shows(Vec2 output) const {
    const Vec2 r = toReference(output);
    return r.x >= 0 && r.y >= 0 && r.x < width && r.y < height;
}

}  // namespace engine
