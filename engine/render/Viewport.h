#pragma once
// The game is laid out on a portrait reference area of 720 x 1280 pixels. Any output (a window of
// any size, or the headless surface) shows that area scaled to fit and centred, with bars on the
// sides that do not match its shape.

#include "engine/core/Math.h"

namespace engine {

inline constexpr int kReferenceWidth = 720;
inline constexpr int kReferenceHeight = 1280;

// Reference pixels have their origin at the top-left corner and y pointing down, like output pixels.
struct Viewport {
    int outputWidth = kReferenceWidth;
    int outputHeight = kReferenceHeight;
    float scale = 1;  // output pixels per reference pixel
    float x = 0;      // the reference area's top-left corner, in output pixels
    float y = 0;

    static Viewport fit(int outputWidth, int outputHeight);

    Vec2 toOutput(Vec2 reference) const { return {x + reference.x * scale, y + reference.y * scale}; }
    Vec2 toReference(Vec2 output) const { return {(output.x - x) / scale, (output.y - y) / scale}; }
    // Whether an output point lies on the reference area rather than on a bar.
    bool shows(Vec2 output) const;
};

}  // namespace engine
