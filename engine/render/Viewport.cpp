#include "engine/render/Viewport.h"

#include <algorithm>

namespace engine {

Viewport Viewport::fit(int outputWidth, int outputHeight) {
    Viewport v;
    v.outputWidth = std::max(outputWidth, 1);
    v.outputHeight = std::max(outputHeight, 1);
    v.scale = std::min(static_cast<float>(v.outputWidth) / kReferenceWidth,
                       static_cast<float>(v.outputHeight) / kReferenceHeight);
    v.x = (static_cast<float>(v.outputWidth) - kReferenceWidth * v.scale) * 0.5f;
    v.y = (static_cast<float>(v.outputHeight) - kReferenceHeight * v.scale) * 0.5f;
    return v;
}

bool Viewport::shows(Vec2 output) const {
    const Vec2 r = toReference(output);
    return r.x >= 0 && r.y >= 0 && r.x < kReferenceWidth && r.y < kReferenceHeight;
}

}  // namespace engine
