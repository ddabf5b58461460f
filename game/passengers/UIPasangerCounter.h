#pragma once
// Lays out one divider mark per passenger under its own object.

#include <memory>

#include "engine/core/Component.h"
#include "engine/scene/Template.h"
#include "engine/scene/TypeRegistry.h"

namespace moltrip {

class UIPasangerCounter : public engine::Component {
  public:
    std::shared_ptr<const engine::Template> divisor;

    static void describe(engine::TypeBuilder<UIPasangerCounter>& type);

  protected:
    void onStart() override;
};

}  // namespace moltrip
