#pragma once
// Cross traffic for one crossing road: at random intervals a copy of one of the car templates is
// made at the spawner's position and sent along the road. The spawner runs from the scene's start
// to its end (menu, won and lose screens included), never waits for a clear road and keeps no hold
// on the cars it makes; they leave through a clean-up volume or at their road's end. Each car it
// makes is handed to the level's traffic warnings, which mark it while it comes unseen.

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/paths/BezierPath.h"
#include "engine/scene/Template.h"
#include "engine/scene/TypeRegistry.h"

namespace moltrip {

class TrafficWarnings;

class CarSpawner : public engine::Component {
  public:
    float spawnRate = 0;  // seconds to wait for the next car; the scene's value governs only the first
    std::vector<std::shared_ptr<const engine::Template>> carTemplates;  // each carries a path follower
    engine::Ref<engine::BezierPath> path;                               // the road the cars follow

    static void describe(engine::TypeBuilder<CarSpawner>& type);

    // The gaps between later cars, in seconds, both ends included.
    static constexpr float kMinGap = 0.6f;
    static constexpr float kMaxGap = 1.6f;

  protected:
    void onStart() override;
    void onUpdate() override;

  private:
    float timer = 0;  // seconds gathered since the last car (or since the scene started)
    engine::Ref<TrafficWarnings> warnings_;  // the level's, found once; none in a bare test scene
};

}  // namespace moltrip
