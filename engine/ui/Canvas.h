#pragma once
// The root of a user interface. Its object and everything under it are laid out in reference
// pixels (RectLayout) and drawn in hierarchy order: parents before children, children in order.
//
// A screen canvas covers the whole area of reference pixels the screen shows (720 x 1280, or taller
// or wider on a screen of another shape: Viewport) and is drawn over the world; its object's own
// placement is ignored. A world canvas is a rectangle of `size` reference pixels
// centred on its object and placed in the game world by the object's world placement, one
// reference pixel being `unitsPerPixel` world units; it is drawn among the world's drawables
// through `camera` (the game sets it to the main camera; unset, the main camera is used).

#include "engine/core/Ref.h"
#include "engine/render/Camera.h"
#include "engine/render/Drawable.h"
#include "engine/scene/FieldCodec.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/ui/UiElement.h"

namespace engine {

enum class CanvasMode { screen, world };

template <>
struct EnumNames<CanvasMode> {
    static const std::vector<std::pair<const char*, CanvasMode>>& names();
};

class Canvas : public Drawable {
  public:
    CanvasMode mode = CanvasMode::screen;
    int sortingOrder = 0;         // among canvases of the same mode (world canvases: among world drawables)
    Ref<Camera> camera;           // world canvases: the camera they are seen through
    float unitsPerPixel = 0.01f;  // world canvases: world units per reference pixel
    Vec2 size{400, 200};          // world canvases: the rectangle, reference pixels

    static void describe(TypeBuilder<Canvas>& type);

    int drawSortingOrder() const noexcept override { return sortingOrder; }
    bool drawsOnScreen() const noexcept override { return mode == CanvasMode::screen; }
    void draw(const DrawContext& context) override;

    // The camera a world canvas is seen through: `camera` if set and alive, else the main one.
    const Camera* viewCamera() const;
    // The canvas's own frame (origin at its centre, y up, reference pixels) to output pixels;
    // false for a world canvas that no camera sees.
    bool frameToOutput(const Viewport& viewport, Affine& out) const;
    // Its rectangle, reference pixels: a screen canvas's is the viewport's area.
    Vec2 rectSize(const Viewport& viewport) const;

    // Lays out the canvas on a viewport: visits its object and every active object under it, except
    // those under a nested canvas, parents first, in drawing order. Nothing, for a world canvas that
    // no camera sees.
    template <class Visit>
    void walk(const Viewport& viewport, Visit&& visit) const;

  private:
    template <class Visit>
    void walkObject(Object& object, const Affine& parentFrame, Vec2 parentSize, float parentOpacity,
                    bool root, Vec2 bands, Visit& visit) const;
    // How much wider and taller than the area the output is, reference pixels: a screen canvas's
    // bands; none for a world canvas.
    Vec2 bandsOf(const Viewport& viewport) const;
};

// The frame of one element inside its parent's: its rectangle from its layout (or the parent's
// whole rectangle), then its own local position, rotation and scale about that rectangle's centre.
// `bands`: how much wider and taller than the area the screen is (for Stretch::screen).
UiNode placeElement(Object& object, const Affine& parentFrame, Vec2 parentSize, float parentOpacity,
                    Vec2 bands = {0, 0});

template <class Visit>
void Canvas::walk(const Viewport& viewport, Visit&& visit) const {
    Affine frame;
    if (frameToOutput(viewport, frame))
        walkObject(object(), frame, rectSize(viewport), 1.0f, true, bandsOf(viewport), visit);
}

template <class Visit>
void Canvas::walkObject(Object& o, const Affine& parentFrame, Vec2 parentSize, float parentOpacity, bool root,
                        Vec2 bands, Visit& visit) const {
    if (!o.activeInHierarchy()) return;
    if (!root && o.getComponent<Canvas>()) return;  // a nested canvas draws itself
    UiNode node;
    if (root) {
        node.object = &o;
        node.toOutput = parentFrame;
        node.size = parentSize;
        node.opacity = ownOpacity(o);
        node.childSize = parentSize;
    } else {
        node = placeElement(o, parentFrame, parentSize, parentOpacity, bands);
    }
    visit(static_cast<const UiNode&>(node));
    for (const auto& child : o.children())
        walkObject(*child, node.toOutput, node.childSize, node.opacity, false, bands, visit);
}

}  // namespace engine
