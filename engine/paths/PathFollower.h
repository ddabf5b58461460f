#pragma once
// Moves its object along a BezierPath at a speed: every moving vehicle carries one.
//
// Scene fields (defaults):
//   "path": the id of an object with a BezierPath (none: at start it takes the path of the first
//           object with the world's FallbackPath tag; with no such object, or no FallbackPath
//           service, it stays without a path and does not move)
//   "speed": world units per second (5)
//   "endOfPathMode": "loop" | "reverse" | "stop" ("loop")
//   the component's "enabled": while switched off it neither advances nor places its object (the
//           physics may move it then); switched on again it resumes from the distance it had.
//
// Every frame while it has a path: the travelled distance grows by speed times the frame's duration,
// then the object is placed at the path's point at that distance, facing along the path (its +y on
// the path's direction). Speed 0 still places it every frame.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/paths/BezierPath.h"
#include "engine/scene/TypeRegistry.h"

namespace engine {

// The tag of the object whose path a follower takes when it starts without one. The game names it
// and sets it as a world service.
struct FallbackPath {
    std::string tag;
};

class PathFollower : public Component {
  public:
    Ref<BezierPath> path;
    float speed = 5;  // world units per second
    EndOfPathMode endOfPathMode = EndOfPathMode::loop;
    float distanceTravelled = 0;  // world units along the path, from its first point; not a scene field

    static void describe(TypeBuilder<PathFollower>& type);

  protected:
    void onStart() override;
    void onUpdate() override;
};

}  // namespace engine
