/*
 * Lays out a tree of interface elements and draws it. The canvas supplies a transform from its own
 * frame to output pixels; walk carries that frame, a size and an opacity down the hierarchy, and
 * placeElement derives each child's values from its parent's. Drawing hands each visited node to
 * the enabled graphics on its object.
 */
#include "engine/ui/Canvas.h"

#include "engine/core/World.h"
#include "engine/render/Painter.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectLayout.h"

namespace engine {

const std::vector<std::pair<const char*, CanvasMode>>& EnumNames<CanvasMode>::names() {
    static const std::vector<std::pair<const char*, CanvasMode>> list{{"screen", CanvasMode::screen},
                                                                      {"world", CanvasMode::world}};
    return list;
}

void Canvas::describe(TypeBuilder<Canvas>& type) {
    type.field("mode", &Canvas::mode)
        .field("sortingOrder", &Canvas::sortingOrder)
        .field("camera", &Canvas::camera)
        .field("unitsPerPixel", &Canvas::unitsPerPixel)
        .field("size", &Canvas::size);
}

const Camera* Canvas::viewCamera() const {
    if (const Camera* c = camera.get(); c && c->isActiveAndEnabled()) return c;
    return attached() && object().world() ? Camera::main(world()) : nullptr;
}

Vec2 Canvas::rectSize(const Viewport& v) const { return mode == CanvasMode::screen ? v.area() : size; }

bool Canvas::frameToOutput(const Viewport& v, Affine& out) const {
    const Affine referenceToOutput = v.referenceToOutput();
    if (mode == CanvasMode::screen) {
        // Applied right to left: y is flipped to point down, then the origin moves from the area's
        // centre to its corner. On a 720 x 1280 area, (0, 100) becomes (0, -100), then (360, 540).
        out = referenceToOutput * Affine::translation({v.width * 0.5f, v.height * 0.5f}) *
              Affine::scaling({1, -1});
        return true;
    }
    const Camera* c = viewCamera();
    if (!c) return false;
    out = referenceToOutput * c->worldToReference(v.area()) * Affine::of(object().worldPlacement()) *
          Affine::scaling({unitsPerPixel, unitsPerPixel});
    return true;
}

Vec2 Canvas::bandsOf(const Viewport& v) const {
    if (mode != CanvasMode::screen) return {0, 0};
    // Both sides together: an output 2000 wide at scale 2 with an area 720 wide gives 1000 - 720 =
    // 280.
    return {v.outputWidth / v.scale - v.width, v.outputHeight / v.scale - v.height};
}

UiNode placeElement(Object& o, const Affine& parentFrame, Vec2 parentSize, float parentOpacity, Vec2 bands) {
    UiRect rect{{0, 0}, parentSize};
    bool overBands = false;
    if (const auto* layout = o.getComponent<RectLayout>(); layout && layout->enabled()) {
        rect = layout->place(parentSize, bands);
        overBands = layout->stretch == Stretch::screen;
    }
    const Placement& local = o.localPlacement();
    Vec2 scale = local.scale;
    if (const auto* button = o.getComponent<Button>()) scale = scale * button->visualScale();
    UiNode node;
    node.object = &o;
    node.size = rect.size;
    node.overBands = overBands;
    // Children of an element stretched over the bands are still laid out in the size its parent
    // offered, not in the enlarged rectangle.
    node.childSize = overBands ? parentSize : rect.size;
    // Scale and rotation come before the move, so they act about the rectangle's centre. Children
    // build on this frame, so a pressed button shrinks its whole subtree, while `size` stays
    // unscaled.
    node.toOutput = parentFrame * Affine::translation(rect.centre + local.position.xy()) *
                    Affine::rotation(local.rotation) * Affine::scaling(scale);
    node.opacity = parentOpacity * ownOpacity(o);
    return node;
}

void Canvas::draw(const DrawContext& context) {
    const UiDrawContext ui{context.painter, context.defaultFont};
    walk(context.viewport, [&](const UiNode& node) {
        if (node.opacity <= 0) return;
        // The wider clip lasts for this element alone; its children are visited after the area
        // clip is back.
        if (node.overBands) context.painter.clipToOutput();
        for (const auto& c : node.object->components())
            if (auto* graphic = dynamic_cast<UiGraphic*>(c.get()); graphic && graphic->enabled())
                graphic->drawUi(ui, node);
        if (node.overBands) context.painter.clipToArea();
    });
}

}  // namespace engine
