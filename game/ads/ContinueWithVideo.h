#pragma once
// The lose panel's "continue" control: asks the ad service, which lives in the boot scene and
// survives every load, to show its rewarded video; the video's reward continues the run. When no
// video can be shown (none loaded, the network had none to give, or no ad service at all), the
// button says so at once, for a few seconds, instead of taking the tap and doing nothing.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/ui/Label.h"

namespace moltrip {

class ContinueWithVideo : public engine::Component {
  public:
    engine::Ref<engine::Label> text;  // the button's own label
    std::string noVideoText = "No video right now";
    float messageSeconds = 2.5f;  // game seconds the message stays before the label reads as it did

    void Show();

    static void describe(engine::TypeBuilder<ContinueWithVideo>& type);

  protected:
    void onDisable() override;

  private:
    void RestoreText();
    std::string ownText_;  // the label's text while the message shows; empty when it does not
};

}  // namespace moltrip
