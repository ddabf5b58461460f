#pragma once
// An invisible control over its whole rectangle (give it a layout that stretches both ways) that
// reports holding: `onPress` when the first press on it begins, `onRelease` when the last one
// ends. Each finger, the mouse and the Space key count as one press, so a second finger lifting
// does not release a hold that the first still keeps. Losing focus releases every hold.

#include <set>
#include <vector>

#include "engine/scene/Binding.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/ui/UiElement.h"

namespace engine {

class PressSurface : public UiControl {
  public:
    std::vector<Binding> onPress;
    std::vector<Binding> onRelease;

    static void describe(TypeBuilder<PressSurface>& type);

    bool held() const { return !holds_.empty(); }
    bool heldBy(PointerId pointer) const { return holds_.count(pointer) > 0; }

    void pressBegan(PointerId pointer) override;
    void pressEnded(PointerId pointer, bool inside) override;
    void pressCancelled(PointerId pointer) override;

  protected:
    // A hidden surface takes no input and forgets its holds without reporting them.
    void onDisable() override { holds_.clear(); }

  private:
    std::set<PointerId> holds_;
};

}  // namespace engine
