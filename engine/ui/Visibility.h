#pragma once
// Lets a control's binding show or hide an object: Show() activates the object this component sits
// on, with everything under it, and Hide() deactivates it. A binding reaches it on a hidden object
// too, so a hint can wait hidden until a control shows it.

#include "engine/core/Component.h"
#include "engine/scene/TypeRegistry.h"

namespace engine {

class Visibility : public Component {
  public:
    void Show();
    void Hide();

    static void describe(TypeBuilder<Visibility>& type);
};

}  // namespace engine
