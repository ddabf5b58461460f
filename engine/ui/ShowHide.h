#pragma once
// Lets controls show and hide an object through bindings: put it on the object (a panel), and bind
// a button's click to its Show or Hide. It works while its object is hidden, since a binding
// reaches a component whatever its object's activation.
//
//   { "target": "garagePanel", "type": "ShowHide", "method": "Show" }

#include "engine/core/Component.h"
#include "engine/scene/TypeRegistry.h"

namespace engine {

class ShowHide : public Component {
  public:
    static void describe(TypeBuilder<ShowHide>& type);

    void Show() { object().setActive(true); }
    void Hide() { object().setActive(false); }
};

}  // namespace engine
