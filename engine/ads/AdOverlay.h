#pragma once
// Shows what the ad network puts on the screen: the banner strip at the bottom and the full-screen
// card of an interstitial or a rewarded video, with its countdown. It sits on the root of a screen
// canvas drawn over the game (content/Templates/AdOverlay.json); taps on the card go to the ad.
//
// It reads the world's AdScreen service each frame and shows or hides its parts to match. Without
// the service it shows nothing.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/ui/Label.h"

namespace engine {

class AdOverlay : public Component {
  public:
    Ref<Object> banner;      // the strip shown while the banner is
    Ref<Object> fullScreen;  // the card shown while an interstitial or a video is
    Ref<Label> title;        // on the card: what kind of ad it is
    Ref<Label> countdown;    // on the card: when it can be closed, or how to close it

    // Bound to the card's press: a tap belongs to the ad while the card shows.
    void Tap();

    static void describe(TypeBuilder<AdOverlay>& type);

  protected:
    void onStart() override { refresh(); }
    void onUpdate() override { refresh(); }

  private:
    void refresh();
};

void registerAdsTypes(TypeRegistry& registry);

}  // namespace engine
