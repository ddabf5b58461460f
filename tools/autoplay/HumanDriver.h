#pragma once
// The human-model driver: plays a level as a person at the screen would, to tell whether people can
// win it (the autoplay driver, which knows every car's road and speed seconds ahead, tells only that
// a machine can).
//
// It knows only what the screen shows: the traffic cars inside the camera's view this frame (where
// each is, its heading and its speed, taken to stay as they are), the taxi's road ahead as far as it
// is on screen and the stations on it, the taxi's own speed and how the car answers the finger (the
// game's speed model), and the warning markers at the screen's edge. It never reads a car's road.
//
// Like a person it is slow and imprecise: it looks and decides every tenth of a second; a decision
// reaches the finger a reaction time later, and each press and release lands up to a timing error
// early or late (drawn from the run's seed, so a run repeats exactly). It starts the level by
// tapping the menu's START button and holds the screen with a finger of its own.
//
// Two minds, each a profile below:
// - wary (a first-time player): holds, and lets go while it sees a car that will come near the
//   taxi's road ahead soon;
// - planner (a practised player): tries a few hold-and-let-go plans over the next seconds, foreseeing
//   the taxi by the speed model and every seen car at its seen velocity, and follows the plan that
//   gets furthest while keeping clear of them.

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/World.h"
#include "game/driving/SpeedModel.h"
#include "tools/autoplay/Driver.h"

namespace engine {
class InputSystem;
class PathFollower;
}  // namespace engine

namespace moltrip {
class PlayerController;
}

namespace autoplay {

struct HumanProfile {
    enum class Mind { wary, planner };
    const char* name;
    Mind mind;
    double reaction;        // seconds from a decision to the finger
    double timingError;     // a press or release lands up to this many seconds early or late
    double decideEvery;     // seconds between two looks at the screen
    double lookAhead;       // seconds of the seen cars' motion foreseen
    float nearRoad;         // wary: lets go for a car that will come this near the road ahead, metres
    float safetyGap;        // planner: the clearance a plan must keep from every seen car, metres
    double firstLookAfter;  // seconds from the menu's appearance to the tap on START (before the
                            // reaction time and the timing error)
};

inline constexpr HumanProfile kFirstTimePlayer{
    "first-time", HumanProfile::Mind::wary, 0.35, 0.08, 0.1, 1.2, 1.5f, 0, 0.5};
inline constexpr HumanProfile kPractisedPlayer{
    "practised", HumanProfile::Mind::planner, 0.22, 0.08, 0.1, 1.5, 0, 0.3f, 0.5};

// A line that states a profile's parameters, for the tool's report.
std::string describeProfile(const HumanProfile& profile);

// A warning marker as the player reads it: where on the screen's edge it is drawn, the way its car
// drives, how soon (by the marker's size) the car reaches the taxi's road, and whether its echo says
// more cars follow it (not how many).
struct SeenWarning {
    engine::Vec2 edgePoint;
    engine::Vec2 heading;
    float secondsToRoute = 0;
    bool moreBehind = false;
};

// This frame's warning markers (none when the level has no TrafficWarnings).
std::vector<SeenWarning> readWarnings(const engine::World& world);

// Reference pixels at the top and the bottom of the view that the interface covers (the trip bar,
// the banner), as the level's TrafficWarnings states them: a car under them is not seen.
struct CoveredView {
    float top = 0, bottom = 0;
};
CoveredView coveredView(const engine::World& world);

class HumanDriver {
  public:
    HumanDriver(engine::World& world, engine::InputSystem& input, const HumanProfile& profile,
                std::uint64_t seed);

    // Looks, decides and moves the finger for the frame about to run. Call it before every frame.
    void beforeFrame(double frameSeconds);

    // Whether the tap on START has been made (the run starts in the frame after).
    bool startTapped() const { return startTapped_; }
    // Whether the finger holds the screen (from the frame about to run on).
    bool fingerDown() const { return fingerDown_; }
    // Presses and releases of the screen so far.
    int presses() const { return presses_; }
    // Prints each decision that changes the wish and each press and release as it lands.
    bool verbose = false;

  private:
    // A car as seen this frame.
    struct SeenCar {
        Box box;
        engine::Vec2 velocity;  // world units per second, taken to stay as it is
    };
    struct FingerMove {
        double at = 0;  // game seconds
        bool down = false;
    };

    bool findTaxi();
    bool onScreen(engine::Vec2 point) const;
    bool boxOnScreen(const Box& box) const;
    void look();
    bool decide();
    bool waryHold() const;
    bool plannedHold() const;
    Box taxiAt(float distance) const;
    Box carAt(const SeenCar& car, double seconds) const;
    // Whether the taxi's box lies across the way of a seen car (the line it drives along).
    bool inTheWay(const Box& taxi) const;
    // Whether the finger is down at a time ahead, as the moves already on their way will leave it.
    bool fingerAt(double time) const;
    void tapStart(double frameSeconds);
    double jitter();

    engine::World& world_;
    engine::InputSystem& input_;
    HumanProfile profile_;
    std::uint64_t random_;

    moltrip::PlayerController* taxi_ = nullptr;
    engine::PathFollower* follower_ = nullptr;
    engine::Vec2 taxiHalf_{0.5f, 1.05f};
    std::vector<StationStop> stops_;
    CoveredView covered_;

    // What was seen at the last look.
    std::vector<SeenCar> cars_;
    float roadTo_ = 0;            // the road distance where the road ahead leaves the screen
    std::vector<Box> roadAhead_;  // the taxi's box along the road on screen, every half metre
    float stopAt_ = 1e9f;         // the next active station's stop on it, if any

    double nextLook_ = 0;
    bool wish_ = false;  // the last decision: hold or not
    std::deque<FingerMove> moves_;
    bool fingerDown_ = false;
    double lastMoveAt_ = -1;
    engine::Vec2 holdPoint_{360, 1000};  // output pixels where the finger holds the screen

    double menuSeenAt_ = -1;
    double startTapAt_ = -1;
    bool startDown_ = false, startTapped_ = false;
    engine::Vec2 startPoint_{360, 966};
    int presses_ = 0;
};

}  // namespace autoplay
