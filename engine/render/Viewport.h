#pragma once
// The game is laid out in reference pixels, on a portrait area of at least 720 x 1280 (9:16): the
// scenes' interface and camera sizes are made for that area. An output (a window of any size, or the
// headless surface) shows an area of its own shape, so that the picture fills a phone's screen: on
// a taller screen the area is 720 wide and taller (up to 9:21), on a wider one 1280 high and wider
// (up to 3:4, a tablet). The interface anchors to the area's edges, and the camera shows more of
// the world at the same scale. An output of a shape beyond those (landscape, or taller than 9:21)
// shows the nearest such area, centred, with bands beside it.

#include "engine/core/Math.h"
#include "engine/render/Affine.h"

namespace engine {

inline constexpr int kReferenceWidth = 720;
inline constexpr int kReferenceHeight = 1280;
// The tallest and the widest areas, as width over height.
inline constexpr float kTallestArea = 9.0f / 21.0f;
inline constexpr float kWidestArea = 3.0f / 4.0f;

// Reference pixels have their origin at the top-left corner and y pointing down, like output pixels.
struct Viewport {
    int outputWidth = kReferenceWidth;
    int outputHeight = kReferenceHeight;
    float width = kReferenceWidth;  // the area shown, reference pixels
    float height = kReferenceHeight;
    float scale = 1;  // output pixels per reference pixel
    float x = 0;      // the area's top-left corner, in output pixels
    float y = 0;

    static Viewport fit(int outputWidth, int outputHeight);
    // An area drawn onto an output of exactly its size: output pixels are reference pixels.
    static Viewport ofArea(Vec2 area);

    Vec2 area() const { return {width, height}; }
    Vec2 toOutput(Vec2 reference) const { return {x + reference.x * scale, y + reference.y * scale}; }
    Vec2 toReference(Vec2 output) const { return {(output.x - x) / scale, (output.y - y) / scale}; }
    Affine referenceToOutput() const { return Affine::translation({x, y}) * Affine::scaling({scale, scale}); }
    // Whether an output point lies on the area rather than on a band.
    bool shows(Vec2 output) const;
};

}  // namespace engine
