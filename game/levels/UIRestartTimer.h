#pragma once
// On the lose screen: its Restart reloads the level.

#include "engine/core/Component.h"
#include "engine/scene/TypeRegistry.h"

namespace moltrip {

class UIRestartTimer : public engine::Component {
  public:
    void Restart();
    static void describe(engine::TypeBuilder<UIRestartTimer>& type);
};

}  // namespace moltrip
