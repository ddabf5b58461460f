#pragma once
// A first-time player's lesson at the first crossing: holding all the way runs the taxi into the
// cross traffic, and nothing on the screen says that letting go makes it wait. When the taxi comes
// up to the level's first crossing with the player holding, this shows its hint ("Let go to wait!")
// until the player lets go; that release is saved (keys::kCrossingHintSeen), and the hint never shows
// again, on this level or any other. A crash, or a crossing passed still holding, only hides it: the
// lesson was not taken, and the next run shows it again.
//
// The crossing is found from the level itself: the first point of the taxi's road that comes near a
// cross-traffic spawner's road. Sits on an object that stays active; `hint` is shown and hidden.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/scene/TypeRegistry.h"

namespace engine {
class PathFollower;
}

namespace moltrip {

class PlayerController;

class CrossingHint : public engine::Component {
  public:
    engine::Ref<engine::Object> hint;  // hidden in the scene
    float showAhead = 10;              // world units of road before the crossing at which it shows

    // How near the taxi's road must come to a lane of cross traffic, in world units, for the lane to
    // cross it: half a car's length and half the taxi's, with a little room.
    static constexpr float kCrossingReach = 2.0f;

    // The distance along the taxi's road at which it first comes near cross traffic; negative when it
    // never does.
    float crossingDistance();

    static void describe(engine::TypeBuilder<CrossingHint>& type);

  protected:
    void onStart() override;
    void onUpdate() override;

  private:
    void show(bool shown);

    engine::Ref<PlayerController> player;
    engine::Ref<engine::PathFollower> follower;
    float crossingAt_ = 0;
    bool crossingKnown_ = false;
};

}  // namespace moltrip
