/*
 * Turns queued input events into press calls on controls. A pointer-down looks up the control at
 * its point and records it in `captured_`; later moves and the release go to that control, with a
 * fresh lookup only to tell whether the pointer is still over it. Space presses are kept apart in
 * `spaceHolds_`, since one key can hold several surfaces. A cancel ends both kinds.
 */
#include "engine/ui/InputSystem.h"

#include <algorithm>

#include "engine/render/RenderSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/PressSurface.h"

namespace engine {

Viewport InputSystem::viewport(World& world) const {
    if (const auto* render = world.system<RenderSystem>()) return render->viewport();
    // Without a render system the output is taken to have the reference size.
    return Viewport::fit(kReferenceWidth, kReferenceHeight);
}

UiControl* InputSystem::controlAt(World& world, Vec2 output) const {
    const Viewport v = viewport(world);
    // On a band beside the area only what is laid out over the bands is there to press.
    const bool onBand = !v.shows(output);
    std::vector<Drawable*> canvases;
    for (Canvas* c : world.findAll<Canvas>())
        if (c->enabled()) canvases.push_back(c);
    sortForDrawing(canvases);
    // Backwards through the drawing order, so the canvas drawn last is tried first.
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
        const auto* canvas = static_cast<const Canvas*>(*it);
        Object* hit = nullptr;
        // The walk follows drawing order and each match overwrites `hit`, so the last element
        // drawn under the point remains.
        canvas->walk(v, [&](const UiNode& node) {
            if (onBand && !node.overBands) return;
            bool candidate = false;
            for (const auto& c : node.object->components()) {
                if (!c->enabled()) continue;
                // Tests active and enabled rather than acceptsPointer, so a button that is not
                // interactable still counts as hit and hides what lies behind it.
                if (auto* control = dynamic_cast<UiControl*>(c.get()))
                    candidate = candidate || control->isActiveAndEnabled();
                if (auto* graphic = dynamic_cast<UiGraphic*>(c.get()))
                    candidate = candidate || graphic->blocksPointer();
            }
            if (!candidate) return;
            // Taking the point into the element's own frame makes the test hold for turned and
            // scaled elements. The origin is the centre: at size 100 x 40, (49, -19) is inside and
            // (51, 0) is outside.
            const Vec2 local = node.toOutput.inverse().apply(output);
            if (std::fabs(local.x) <= node.size.x * 0.5f && std::fabs(local.y) <= node.size.y * 0.5f)
                hit = node.object;
        });
        if (!hit) continue;
        // The nearest control at or above the element hit, up to the canvas.
        for (Object* o = hit; o; o = o->parent()) {
            // A control that does not accept pointers is passed over here, so an accepting one
            // further up can still take the press.
            for (const auto& c : o->components())
                if (auto* control = dynamic_cast<UiControl*>(c.get()); control && control->acceptsPointer())
                    return control;
            if (o == &canvas->object()) break;
        }
        // Something was hit but leads to no control, so the press stops here and canvases
        // underneath are not searched.
        return nullptr;
    }
    return nullptr;
}

void InputSystem::beginFrame(World& world) {
    // Handlers may push more input; that waits for the next frame.
    std::vector<InputEvent> events;
    events.swap(queue_);
    for (const InputEvent& e : events) handle(world, e);
}

void InputSystem::handle(World& world, const InputEvent& e) {
    using Kind = InputEvent::Kind;
    auto capturedControl = [&](PointerId id) -> UiControl* {
        auto it = captured_.find(id);
        if (it == captured_.end()) return nullptr;
        auto* control = dynamic_cast<UiControl*>(it->second.get());
        if (!control || !control->isActiveAndEnabled()) {
            // The entry is dropped without calling the control, so showing it again before the
            // release does not resume the press.
            captured_.erase(it);  // hidden or removed while pressed: the press is gone
            return nullptr;
        }
        return control;
    };
    // Uses the full lookup, not just the control's rectangle: a pointer over something that covers
    // the control counts as outside.
    auto inside = [&](UiControl* control, Vec2 at) { return controlAt(world, at) == control; };

    switch (e.kind) {
        case Kind::pointerDown: {
            if (UiControl* old = capturedControl(e.pointer)) {
                old->pressCancelled(e.pointer);  // a lost release: do not leave the old press stuck
                captured_.erase(e.pointer);
            }
            if (UiControl* control = controlAt(world, e.position)) {
                captured_[e.pointer] = refTo(static_cast<Component&>(*control));
                control->pressBegan(e.pointer);
            }
            break;
        }
        case Kind::pointerMove:
            if (UiControl* control = capturedControl(e.pointer))
                control->pressMoved(e.pointer, inside(control, e.position));
            break;
        case Kind::pointerUp:
            if (UiControl* control = capturedControl(e.pointer)) {
                const bool over = inside(control, e.position);
                // The capture ends before pressEnded, so handlers run by a click already see this
                // pointer as not pressing.
                captured_.erase(e.pointer);
                control->pressEnded(e.pointer, over);
            }
            break;
        case Kind::keyDown:
            // While surfaces are held, a repeated key-down does nothing, so no surface gets a
            // second pressBegan.
            if (e.key == Key::space && spaceHolds_.empty()) {
                for (PressSurface* surface : world.findAll<PressSurface>()) {
                    if (!surface->acceptsPointer()) continue;
                    spaceHolds_.push_back(refTo(static_cast<Component&>(*surface)));
                    surface->pressBegan(InputEvent::kSpaceKey);
                }
            }
            break;
        case Kind::keyUp:
            if (e.key == Key::space) {
                const auto holds = std::move(spaceHolds_);
                // A moved-from vector has no guaranteed contents, so it is cleared explicitly; the
                // key-down test relies on it being empty.
                spaceHolds_.clear();
                // A key has no position, so its release is reported as over the surface. Surfaces
                // disabled or removed since the key went down are skipped.
                for (const auto& ref : holds)
                    if (auto* surface = dynamic_cast<PressSurface*>(ref.get());
                        surface && surface->isActiveAndEnabled())
                        surface->pressEnded(InputEvent::kSpaceKey, true);
            }
            break;
        case Kind::cancel: {
            // Moved to a local first, so the loop does not depend on `captured_` staying unchanged
            // while controls are called. Controls get pressCancelled instead of pressEnded, so a
            // button drops its press without a click.
            const auto captured = std::move(captured_);
            captured_.clear();
            for (const auto& [pointer, ref] : captured)
                if (auto* control = dynamic_cast<UiControl*>(ref.get());
                    control && control->isActiveAndEnabled())
                    control->pressCancelled(pointer);
            const auto holds = std::move(spaceHolds_);
            spaceHolds_.clear();
            for (const auto& ref : holds)
                if (auto* surface = dynamic_cast<PressSurface*>(ref.get());
                    surface && surface->isActiveAndEnabled())
                    surface->pressCancelled(InputEvent::kSpaceKey);
            break;
        }
    }
}

}  // namespace engine
