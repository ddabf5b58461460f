#pragma once
// Scene-wide marker of the station set.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/scene/TypeRegistry.h"

namespace moltrip {

class StationManager : public engine::Component {
  public:
    static engine::Ref<StationManager> instance;
    static void describe(engine::TypeBuilder<StationManager>&) {}

  protected:
    void onCreate() override;
};

}  // namespace moltrip
