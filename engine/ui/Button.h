#pragma once
// A control that calls its `onClick` bindings when a press that began on it is released over it.
// While pressed it shrinks a little and darkens the image on its object; when not interactable it
// is greyed and takes no presses (they still stop at it).

#include <set>
#include <vector>

#include "engine/scene/Binding.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/ui/UiElement.h"

namespace engine {

class Button : public UiControl {
  public:
    std::vector<Binding> onClick;
    bool interactable = true;
    Color pressedTint{0.8f, 0.8f, 0.8f, 1};
    Color disabledTint{0.75f, 0.75f, 0.75f, 0.55f};
    float pressedScale = 0.94f;  // the size while pressed, relative

    static void describe(TypeBuilder<Button>& type);

    bool pressed() const { return !inside_.empty(); }
    // What the press state does to the look: a factor on the element's scale and on its image's colour.
    float visualScale() const { return pressed() ? pressedScale : 1.0f; }
    Color tint() const;

    // Calls the bindings as a click does.
    void click();

    bool acceptsPointer() const override { return interactable && isActiveAndEnabled(); }
    void pressBegan(PointerId pointer) override;
    void pressMoved(PointerId pointer, bool inside) override;
    void pressEnded(PointerId pointer, bool inside) override;
    void pressCancelled(PointerId pointer) override;

  protected:
    void onDisable() override { inside_.clear(); }

  private:
    std::set<PointerId> inside_;  // presses held on it that are over it now
};

}  // namespace engine
