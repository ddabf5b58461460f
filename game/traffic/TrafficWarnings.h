#pragma once
// Warning markers for cross traffic the player cannot see yet. A car coming towards the taxi's road
// ahead from beyond the edge of the view gets a marker at that edge, on its side, where it will come
// in: an arrow with a car in it, pointing the way the car drives, growing as the car nears the road.
// The marker goes when the car is well inside the view, when it has reached the road, when it
// crashes and when the taxi has passed the crossing.
//
// A lane's queue gets one marker per edge, not one per car: a lane running just outside an edge
// would otherwise slide a column of markers along it that hides the picture. The marker is the car
// that reaches the road first, with an echo behind it while more cars follow; when that car comes
// into view the next one takes the marker over.
//
// One per level (the level kit carries it). The spawners hand it each car they make, so it never
// searches the scene for traffic. It works after the follow camera has moved (its object comes after
// the camera's in the kit), so the markers sit on the edge of the view that is drawn.

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/render/Affine.h"
#include "engine/render/Viewport.h"
#include "engine/scene/Template.h"
#include "engine/scene/TypeRegistry.h"
#include "game/traffic/RouteCrossings.h"

namespace engine {
class BezierPath;
class Camera;
class PathFollower;
}  // namespace engine

namespace moltrip {

class PlayerController;

// What a player sees of one car coming unseen. The edge is that of the part of the view the
// interface leaves uncovered; the marker is drawn whole just inside it.
struct TrafficWarning {
    engine::Vec2 edgePoint;  // world point on the camera view's edge where the marker is drawn
    engine::Vec2 heading;    // unit vector, the way the warned car drives
    float secondsToRoute;    // what the marker's size shows: seconds until the car reaches the route
    int carsBehind = 0;      // more cars of its lane coming unseen in at the same edge (the echo)
};

class TrafficWarnings : public engine::Component {
  public:
    // The marker's look: a template whose root carries a SpriteRenderer drawn pointing up (+y); its
    // first child, if any, is the echo shown while more cars follow. One copy is made for each
    // marker shown at once, and kept for the level.
    std::shared_ptr<const engine::Template> marker;
    // Reference pixels at the top and at the bottom of the view that the interface covers (the trip
    // bar and the run money; the banner): a car under them is not seen, and markers stand clear of
    // them.
    float coveredTop = 0;
    float coveredBottom = 0;

    static void describe(engine::TypeBuilder<TrafficWarnings>& type);

    // This frame's markers: lane by lane, at most one per edge for each lane, in the order each
    // lane's cars were made, so a marker keeps its place from frame to frame while its lane is marked.
    const std::vector<TrafficWarning>& warnings() const { return warnings_; }

    // A spawner's new car, on the road its follower has been given. Cars whose road never meets
    // the taxi's are forgotten at once.
    void watch(engine::PathFollower& car);

    // For reports and tests: whether one of this frame's markers stands for this car, as its own
    // or as one of the cars behind it.
    bool marks(const engine::Object& car) const;

    // Whether a world point lies well inside the part of the camera's view that the interface
    // leaves uncovered: a car whose centre is that far in shows at least its front half.
    bool inView(const engine::Camera& camera, engine::Vec2 point) const;

    // A car is marked from this many seconds before it reaches the road, and only at a crossing the
    // taxi could reach as soon at its top speed. A car the taxi might meet (2 s of its top speed
    // from the crossing as the car arrives) is so marked at least 2.5 s ahead, or from the moment
    // it is made.
    static constexpr float kHorizon = 4.5f;
    // A car "reaches the road" when its centre comes this near the taxi's path (half the taxi's
    // width and half a long car's length: about where they would touch).
    static constexpr float kRouteReach = 2.0f;
    // How far inside the view's edge a car's centre must be to count as seen.
    static constexpr float kInViewMargin = 1.0f;
    // The marker's scale at the horizon and as the car reaches the road.
    static constexpr float kFarScale = 0.7f;
    static constexpr float kNearScale = 1.25f;
    // The marker's scale at a step from the horizon (0) to the road (kSizeSteps).
    static float scaleOfStep(float step) { return engine::lerp(kFarScale, kNearScale, step / kSizeSteps); }
    static constexpr float kSizeSteps = 6;  // steps from the one size to the other

    // A rectangle of the view in reference pixels (origin top left, y down).
    struct ViewRect {
        float left = 0, top = 0, right = engine::kReferenceWidth, bottom = engine::kReferenceHeight;
        bool contains(engine::Vec2 p) const {
            return p.x >= left && p.x <= right && p.y >= top && p.y <= bottom;
        }
        ViewRect shrunk(float by) const { return {left + by, top + by, right - by, bottom - by}; }
        engine::Vec2 clamp(engine::Vec2 p) const {
            return {std::clamp(p.x, left, right), std::clamp(p.y, top, bottom)};
        }
    };

  protected:
    // Makes the marker's picture ahead at each of its sizes.
    void onStart() override;
    void onLateUpdate() override;

  private:
    struct Lane {
        engine::Ref<engine::BezierPath> road;
        bool measured = false;                 // its crossings are worked out once the taxi's road is known
        std::vector<RouteCrossing> crossings;  // in lane order
        std::vector<engine::Ref<engine::PathFollower>> cars;  // in the order they were made
    };

    ViewRect uncovered() const;  // the view less what the interface covers
    bool findTaxi();
    const engine::Camera* findCamera();
    Lane& laneOf(engine::BezierPath& road);
    void warnOfLane(Lane& lane, float taxiAt, float lookAhead);
    void showMarkers();

    engine::Ref<PlayerController> taxi_;
    engine::Ref<engine::PathFollower> taxiFollower_;
    engine::Ref<engine::Camera> camera_;
    RouteLine route_;  // the taxi's road
    std::vector<Lane> lanes_;
    std::vector<TrafficWarning> warnings_;
    std::vector<float> rotations_;               // beside each warning: the way its car faces, in degrees
    std::vector<const engine::Object*> marked_;  // every car a marker stands for (marks())
    std::size_t shown_ = 0;                      // markers switched on
    std::vector<engine::Ref<engine::Object>> markers_;
    // This frame's view, worked out when the first car needs it.
    bool viewKnown_ = false;
    engine::Affine toView_, fromView_;  // world to reference pixels and back
    ViewRect view_;                     // the uncovered view
    float markerSize_ = 1;              // the marker's larger side, world units at scale 1
};

}  // namespace moltrip
