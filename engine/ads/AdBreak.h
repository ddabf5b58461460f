#pragma once
// Marks a break in play for the ad mediation: when its object shows (a run's won or lose panel, the
// menu of a level that opens), an interstitial held back from the run's end may show, `delay` seconds
// later so the player sees the panel first. Scene data decides where breaks are; see AdMediation.

#include "engine/core/Component.h"
#include "engine/scene/TypeRegistry.h"

namespace engine {

class AdBreak : public Component {
  public:
    float delay = 0;  // game seconds from the object showing to the break; 0 or more

    static void describe(TypeBuilder<AdBreak>& type);

  protected:
    void onEnable() override;

  private:
    void Break();
};

}  // namespace engine
