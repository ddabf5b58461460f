#pragma once
// Spreads the active children of an element evenly along its width: with n children, child i
// (counting from 1) is centred at i/n of the width, so the last one sits at the right end. A trip
// bar with one mark per passenger uses it: each mark ends one passenger's stretch of the bar.
//
// It places the children by writing their RectLayout (anchored to the left edge), every frame after
// the frame steps, so children added at run time take their places before they are drawn.

#include <vector>

#include "engine/core/Component.h"
#include "engine/scene/TypeRegistry.h"

namespace engine {

class RectLayout;

class RowLayout : public Component {
  public:
    float width = 0;  // reference pixels; 0 uses the element's own RectLayout width
    float y = 0;      // reference pixels, +y up, from the element's vertical centre

    static void describe(TypeBuilder<RowLayout>& type);

    // Places the children now.
    void arrange();

  protected:
    void onLateUpdate() override { arrange(); }

  private:
    std::vector<RectLayout*> slots_;  // the children's layouts, found anew by each arrange()
};

}  // namespace engine
