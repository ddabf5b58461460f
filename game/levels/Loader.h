#pragma once
// The boot scene's one component: opens the level that was opened last.

#include "engine/core/Component.h"
#include "engine/scene/TypeRegistry.h"

namespace moltrip {

class Loader : public engine::Component {
  public:
    static void describe(engine::TypeBuilder<Loader>&) {}

  protected:
    void onStart() override;
};

}  // namespace moltrip
