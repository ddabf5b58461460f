#pragma once
// At its first collision a vehicle leaves its road: its path follower lets go, the physics knocks
// it spinning away from what it hit, and an impact effect is shown where they touched.

#include <memory>

#include "engine/core/Component.h"
#include "engine/scene/Template.h"
#include "engine/scene/TypeRegistry.h"

namespace moltrip {

class DisableFollowerOnCrash : public engine::Component {
  public:
    std::shared_ptr<const engine::Template> collisionEffect;  // none shows no effect

    static void describe(engine::TypeBuilder<DisableFollowerOnCrash>& type);

  protected:
    void onCollisionBegin(const engine::Collision& collision) override;
};

}  // namespace moltrip
