#pragma once
// What canvases draw and input reaches: graphics (images, labels, sliders) and controls (buttons,
// the press surface), all laid out in a canvas's tree of objects.

#include <cstdint>
#include <functional>

#include "engine/core/Component.h"
#include "engine/render/Affine.h"

namespace engine {

class Font;
class Painter;

// One element of a canvas as laid out this frame.
struct UiNode {
    Object* object = nullptr;
    Affine toOutput;    // the element's frame (origin at its centre, y up, reference pixels) to output pixels
    Vec2 size;          // its rectangle, centred on the frame's origin, reference pixels
    float opacity = 1;  // product of the opacities of it and its parents
    // Laid out over the whole screen, the bands beside the area included (Stretch::screen); its
    // children lay out on the area's rectangle, childSize.
    bool overBands = false;
    Vec2 childSize;
};

struct UiDrawContext {
    Painter& painter;
    const std::function<const Font*()>& defaultFont;  // loaded on first use; may give nullptr
};

class UiGraphic : public Component {
  public:
    virtual void drawUi(const UiDrawContext& context, const UiNode& node) = 0;
    // Whether a press on it stops there (and goes to the nearest control above it, if any)
    // rather than reaching what lies behind.
    virtual bool blocksPointer() const { return false; }
};

using PointerId = std::int64_t;

// A control takes presses: a press that starts on it is its until the pointer is released.
class UiControl : public Component {
  public:
    virtual bool acceptsPointer() const { return isActiveAndEnabled(); }
    virtual void pressBegan(PointerId pointer) = 0;
    virtual void pressMoved(PointerId, bool inside) { (void)inside; }
    virtual void pressEnded(PointerId pointer, bool inside) = 0;
    // The press was taken away (focus lost, the control hidden): no click.
    virtual void pressCancelled(PointerId pointer) = 0;
};

}  // namespace engine
