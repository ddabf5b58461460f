#pragma once
// A first-time player's lesson at the first crossing that has traffic: holding all the way runs the
// taxi into the cross traffic, and nothing on the screen says that letting go makes it wait. When
// the taxi comes up to such a crossing with the player holding, this shows its hint ("Let go to
// wait!") until the player lets go; that release is saved (keys::kCrossingHintSeen), and the hint
// never shows again, on this level or any other. A crash, or a crossing passed still holding, only
// hides it: the lesson was not taken, and the next run shows it again.
//
// A crossing whose road is still quiet (its spawner's first car is yet to come) gets no hint: "let go
// to wait" with no car in sight would teach the wrong thing. The crossings are found from the level
// itself, where the spawners' roads meet the taxi's (RouteLine). Sits on an object that stays
// active; `hint` is shown and hidden.

#include <vector>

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

    struct Crossing {
        float routeAt = 0;   // where the taxi's road first comes near the lane, world units along it
        float routeTo = 0;   // where it leaves it again
        float quietFor = 0;  // game seconds from the level's start before the lane's first car
    };
    // The crossings along the taxi's road, in road order; empty until the taxi has its road.
    const std::vector<Crossing>& crossings();

    static void describe(engine::TypeBuilder<CrossingHint>& type);

  protected:
    void onStart() override;
    void onUpdate() override;

  private:
    void show(bool shown);
    // The first crossing not yet passed whose traffic runs by now; nullptr when there is none.
    const Crossing* nextLiveCrossing();

    engine::Ref<PlayerController> player;
    engine::Ref<engine::PathFollower> follower;
    std::vector<Crossing> crossings_;
    bool crossingsKnown_ = false;
    double startedAt_ = 0;
};

}  // namespace moltrip
