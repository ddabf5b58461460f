#pragma once
// The speech bubble: a world canvas with a label that shows one phrase for a while, then goes.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/ui/Label.h"

namespace moltrip {

class PasangerPhrase : public engine::Component {
  public:
    engine::Ref<engine::Label> text;

    // Shows the phrase and removes the bubble, children included, after lifeTime seconds.
    void Appear(std::string phrase, float lifeTime);

    static void describe(engine::TypeBuilder<PasangerPhrase>& type);

  protected:
    void onEnable() override;
};

}  // namespace moltrip
