/*
 * Keeps the set of held presses whose pointer is over the button now. While that set is not empty
 * the button looks pressed, and a release over it runs the bindings if it still accepts input.
 */
#include "engine/ui/Button.h"

namespace engine {

void Button::describe(TypeBuilder<Button>& type) {
    type.field("onClick", &Button::onClick)
        .field("interactable", &Button::interactable)
        .field("pressedTint", &Button::pressedTint)
        .field("disabledTint", &Button::disabledTint)
        .field("pressedScale", &Button::pressedScale)
        .method("Click", &Button::click);
}

Color Button::tint() const {
    if (!interactable) return disabledTint;
    return pressed() ? pressedTint : Color{1, 1, 1, 1};
}

void Button::click() { invokeAll(onClick); }

void Button::pressBegan(PointerId pointer) { inside_.insert(pointer); }

void Button::pressMoved(PointerId pointer, bool inside) {
    if (inside)
        inside_.insert(pointer);
    else
        inside_.erase(pointer);
}

void Button::pressEnded(PointerId pointer, bool inside) {
    // Erased before the click, so the bindings no longer find this pointer's press on the button.
    inside_.erase(pointer);
    if (inside && acceptsPointer()) click();
}

void Button::pressCancelled(PointerId pointer) { inside_.erase(pointer); }

}  // namespace engine
