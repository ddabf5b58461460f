#include "tools/autoplay/HumanDriver.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "engine/paths/BezierPath.h"
#include "engine/paths/PathFollower.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Viewport.h"
#include "engine/ui/InputSystem.h"
#include "engine/ui/PressSurface.h"
#include "game/driving/PlayerController.h"
#include "game/passengers/Station.h"
#include "game/traffic/TrafficWarnings.h"

namespace autoplay {
namespace {

using engine::Vec2;

constexpr float kDegrees = 3.14159265f / 180.0f;
constexpr float kRoadStep = 0.5f;         // metres between two looks at the road ahead
constexpr float kRoadSeenAtMost = 60;     // metres; the screen shows less
constexpr double kCheckEvery = 0.05;      // seconds between two checks of a foreseen motion
constexpr engine::PointerId kFinger = 1;  // the finger that holds the screen (and taps START)
// A car behind a marker is not seen: the player takes it for an ordinary car at the usual speed.
constexpr float kMarkedCarSpeed = 6;
constexpr Vec2 kMarkedCarHalf{0.5f, 1.0f};
constexpr float kMarkedCarReach = 2.0f;      // metres from the road's middle at which it "reaches" it
constexpr float kMarkedCrossingMiss = 1.0f;  // metres; a marked car's line crosses the road this near
// A marker's echo is taken for one more car close behind the marked one, this many seconds later.
constexpr float kEchoCarBehind = 0.6f;

// The screen's area in reference pixels (its shape follows the output's), and a point of it in the
// output's pixels, where input lands.
engine::Viewport screenOf(engine::World& world) {
    if (const auto* render = world.system<engine::RenderSystem>()) return render->viewport();
    return engine::Viewport::ofArea({engine::kReferenceWidth, engine::kReferenceHeight});
}

Vec2 toOutput(engine::World& world, Vec2 reference) { return screenOf(world).toOutput(reference); }

float dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }

// Half a box's extent along a unit direction.
float extentAlong(const Box& box, Vec2 direction) {
    const Vec2 x = engine::rotate(Vec2{1, 0}, box.rotation), y = engine::rotate(Vec2{0, 1}, box.rotation);
    return std::abs(box.half.x * dot(x, direction)) + std::abs(box.half.y * dot(y, direction));
}

Vec2 headingOf(float rotation) { return engine::rotate(Vec2{0, 1}, rotation); }

float rotationOf(Vec2 heading) { return std::atan2(-heading.x, heading.y) / kDegrees; }

}  // namespace

std::string describeProfile(const HumanProfile& p) {
    char text[512];
    if (p.mind == HumanProfile::Mind::wary) {
        std::snprintf(text, sizeof text,
                      "%s: reaction %.2f s, timing error +-%.2f s, decides every %.1f s; holds, and lets "
                      "go while a seen car will come within %.1f m of the taxi's road ahead within %.1f s",
                      p.name, p.reaction, p.timingError, p.decideEvery, p.nearRoad, p.lookAhead);
    } else {
        std::snprintf(text, sizeof text,
                      "%s: reaction %.2f s, timing error +-%.2f s, decides every %.1f s; plans the next "
                      "%.1f s (hold, let go then hold, hold then let go), keeping %.2f m from every seen "
                      "car at its seen velocity and not ending it crawling across a car's way, and "
                      "takes the plan that gets furthest",
                      p.name, p.reaction, p.timingError, p.decideEvery, p.lookAhead, p.safetyGap);
    }
    return text;
}

// The warning markers, as the level's TrafficWarnings shows them this frame; never the cars behind
// them.
std::vector<SeenWarning> readWarnings(const engine::World& world) {
    std::vector<SeenWarning> seen;
    if (const auto* markers = world.findFirst<moltrip::TrafficWarnings>())
        for (const moltrip::TrafficWarning& w : markers->warnings())
            seen.push_back({w.edgePoint, w.heading, w.secondsToRoute, w.carsBehind > 0});
    return seen;
}

CoveredView coveredView(const engine::World& world) {
    if (const auto* markers = world.findFirst<moltrip::TrafficWarnings>())
        return {markers->coveredTop, markers->coveredBottom};
    return {};
}

HumanDriver::HumanDriver(engine::World& world, engine::InputSystem& input, const HumanProfile& profile,
                         std::uint64_t seed)
    : world_(world), input_(input), profile_(profile), random_(seed * 0x9E3779B97F4A7C15ull + 0x2545F491) {}

double HumanDriver::jitter() {
    // splitmix64: the same draws on every machine and standard library.
    std::uint64_t z = (random_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    const double unit = static_cast<double>(z >> 11) * 0x1.0p-53;  // 0..1
    return (unit * 2 - 1) * profile_.timingError;
}

bool HumanDriver::findTaxi() {
    if (taxi_ && follower_) return true;
    taxi_ = world_.findFirst<moltrip::PlayerController>();
    if (!taxi_) return false;
    follower_ = taxi_->object().getComponent<engine::PathFollower>();
    if (!follower_ || !follower_->path) return false;
    Box box;
    if (solidBox(taxi_->object(), box)) taxiHalf_ = box.half;
    stops_ = stationStops(world_, *follower_, taxiHalf_);
    covered_ = coveredView(world_);
    return true;
}

bool HumanDriver::onScreen(Vec2 point) const {
    const engine::Camera* camera = engine::Camera::main(world_);
    if (!camera) return false;
    const Vec2 area = camera->screenArea();
    const Vec2 at = camera->worldToReference(engine::Vec3{point.x, point.y, 0}, area);
    return at.x >= 0 && at.x <= area.x && at.y >= covered_.top && at.y <= area.y - covered_.bottom;
}

bool HumanDriver::boxOnScreen(const Box& box) const {
    // Any corner on screen shows the car.
    const Vec2 x = engine::rotate(Vec2{box.half.x, 0}, box.rotation);
    const Vec2 y = engine::rotate(Vec2{0, box.half.y}, box.rotation);
    for (Vec2 corner : {box.center + x + y, box.center + x - y, box.center - x + y, box.center - x - y})
        if (onScreen(corner)) return true;
    return false;
}

Box HumanDriver::taxiAt(float distance) const {
    const engine::PathPose pose = follower_->path->poseAtDistance(distance, follower_->endOfPathMode);
    return {pose.point, pose.rotation, taxiHalf_};
}

Box HumanDriver::carAt(const SeenCar& car, double seconds) const {
    Box box = car.box;
    box.center = box.center + car.velocity * static_cast<float>(seconds);
    return box;
}

void HumanDriver::look() {
    // The road ahead, from the taxi's tail as far as the screen shows it.
    const float here = follower_->distanceTravelled;
    roadAhead_.clear();
    roadTo_ = here;
    for (float d = here - taxiHalf_.y; d <= here + kRoadSeenAtMost; d += kRoadStep) {
        const Box box = taxiAt(d);
        if (d > here && !onScreen(box.center)) break;
        roadAhead_.push_back(box);
        roadTo_ = d;
    }
    stopAt_ = 1e9f;
    for (const StationStop& stop : stops_)
        if (stop.station->isActive && stop.distance > here + 0.01f && stop.distance <= roadTo_)
            stopAt_ = std::min(stopAt_, stop.distance);

    // The cars in view: where each is, which way it faces, how fast it goes.
    cars_.clear();
    for (const engine::PathFollower* vehicle : world_.findAll<engine::PathFollower>()) {
        const engine::Object& object = vehicle->object();
        if (&object == &taxi_->object() || !object.activeInHierarchy()) continue;
        SeenCar car;
        if (!solidBox(object, car.box) || !boxOnScreen(car.box)) continue;
        if (vehicle->enabled() && vehicle->path) {
            car.velocity = headingOf(object.worldPlacement().rotation) * vehicle->speed;
        } else if (const auto* body = object.getComponent<engine::RigidBody>()) {
            car.velocity = body->linearVelocity();  // a crashed car, sliding
        }
        cars_.push_back(car);
    }

    // A marker stands for a car not yet in view: the player places it where it would have to be to
    // reach the road ahead (come within about a car's length of its middle) in the time the marker
    // shows, driving the usual speed, and one more close behind it when the marker's echo shows. A
    // marked car that crosses the road beyond the screen's top comes later than anything planned
    // for.
    for (const SeenWarning& warning : readWarnings(world_)) {
        float best = kMarkedCrossingMiss;
        Vec2 crossing;
        for (const Box& road : roadAhead_) {
            const Vec2 off = road.center - warning.edgePoint;
            const float along = dot(off, warning.heading);
            const float aside = (off - warning.heading * along).length();
            if (along > 0 && aside < best) best = aside, crossing = road.center;
        }
        if (best >= kMarkedCrossingMiss) continue;
        SeenCar car;
        car.velocity = warning.heading * kMarkedCarSpeed;
        const float away = kMarkedCarReach + kMarkedCarSpeed * warning.secondsToRoute;
        car.box = {crossing - warning.heading * away, rotationOf(warning.heading), kMarkedCarHalf};
        cars_.push_back(car);
        if (warning.moreBehind) {
            car.box.center = car.box.center - car.velocity * kEchoCarBehind;
            cars_.push_back(car);
        }
    }
}

bool HumanDriver::waryHold() const {
    // Lets go while any seen car will come near the road ahead soon; holds otherwise.
    for (const SeenCar& car : cars_) {
        for (double t = 0; t <= profile_.lookAhead + 1e-9; t += kCheckEvery) {
            const Box at = carAt(car, t);
            for (const Box& road : roadAhead_)
                if (boxGap(road, at) < profile_.nearRoad) return false;
        }
    }
    return true;
}

bool HumanDriver::inTheWay(const Box& taxi) const {
    for (const SeenCar& car : cars_) {
        const float speed = car.velocity.length();
        if (speed < 0.5f) continue;
        const Vec2 across{-car.velocity.y / speed, car.velocity.x / speed};
        const float aside = std::abs(dot(taxi.center - car.box.center, across));
        if (aside - extentAlong(taxi, across) - extentAlong(car.box, across) < profile_.safetyGap)
            return true;
    }
    return false;
}

bool HumanDriver::fingerAt(double time) const {
    bool down = fingerDown_;
    for (const FingerMove& move : moves_)
        if (move.at <= time) down = move.down;
    return down;
}

bool HumanDriver::plannedHold() const {
    // Hold times are seconds after the decision reaches the finger.
    using Plan = HoldPlan;
    using Outcome = PlanOutcome;
    const double horizon = profile_.lookAhead, lands = profile_.reaction;
    std::vector<Plan> plans{{0, 1e9}};
    const int tenths = static_cast<int>(std::lround(horizon * 10));
    for (int k = 1; k <= tenths; ++k) plans.push_back({k / 10.0, 1e9});  // wait, then hold
    for (int k = 1; k < tenths; ++k) plans.push_back({0, k / 10.0});     // hold, then let go

    const moltrip::CarSpeeds speeds = taxi_->speeds();
    const double frame = 1.0 / 60;
    const double now = world_.time();
    const int frames = static_cast<int>(std::lround(horizon / frame));
    const int checkEvery = static_cast<int>(std::lround(kCheckEvery / frame));
    const float reach = speeds.maxSpeed * static_cast<float>(horizon) + 2;

    const auto predict = [&](const Plan& plan) {
        Outcome outcome;
        float speed = taxi_->currentSpeed, distance = follower_->distanceTravelled;
        // Stopped at a station the question is how to leave it, so the foresight leaves now.
        bool stopped = false;
        for (int i = 1; i <= frames; ++i) {
            const double t = (i - 1) * frame;
            const bool hold =
                t < lands ? fingerAt(now + t) : (t - lands >= plan.holdFrom && t - lands < plan.holdUntil);
            if (!stopped) {
                speed = moltrip::nextSpeed(
                    hold ? moltrip::DriveState::accelerate : moltrip::DriveState::decelerate, speed, speeds);
                distance += speed * static_cast<float>(frame);
                if (distance >= stopAt_) distance = stopAt_, stopped = true;
            }
            if (i % checkEvery != 0) continue;
            const Box taxi = taxiAt(distance);
            for (const SeenCar& car : cars_) {
                const Box at = carAt(car, i * frame);
                if ((at.center - taxi.center).length() > reach) continue;
                const float gap = boxGap(taxi, at);
                outcome.closest = std::min(outcome.closest, gap);
                if (gap < profile_.safetyGap && outcome.firstDanger > horizon)
                    outcome.firstDanger = i * frame;
            }
        }
        outcome.progress = distance;
        // A taxi left crawling across a seen car's way when the plan ends cannot get out before the
        // cars on that way come: a practised player does not wait on a crossing.
        if (!stopped && outcome.firstDanger > horizon && speed < kEscapeSpeed && inTheWay(taxiAt(distance)))
            outcome.firstDanger = horizon;
        return outcome;
    };

    return bestPlanHolds(plans, horizon, predict);
}

bool HumanDriver::decide() {
    look();
    return profile_.mind == HumanProfile::Mind::wary ? waryHold() : plannedHold();
}

void HumanDriver::tapStart(double frameSeconds) {
    // The player sees the menu, then taps its START button: down, and up a frame later.
    const double now = world_.time();
    if (menuSeenAt_ < 0) {
        menuSeenAt_ = now;
        startTapAt_ = now + profile_.firstLookAfter + profile_.reaction + jitter();
        // Where START is drawn: up the middle of the screen from its bottom edge.
        const Vec2 area = screenOf(world_).area();
        for (float y = area.y - 10; y > 0; y -= 10) {
            const engine::UiControl* control = input_.controlAt(world_, toOutput(world_, {area.x / 2, y}));
            if (control && control->object().name() == "StartButton") {
                startPoint_ =
                    toOutput(world_, {area.x / 2, y - 60});  // its bottom edge found: tap its middle
                break;
            }
        }
    }
    if (!startDown_ && now + frameSeconds / 2 >= startTapAt_) {
        input_.push(engine::InputEvent::down(startPoint_, kFinger));
        startDown_ = true;
    } else if (startDown_) {
        input_.push(engine::InputEvent::up(startPoint_, kFinger));
        startTapped_ = true;
        nextLook_ = now + frameSeconds;
        // The finger holds the screen where only the press surface takes it.
        const Vec2 area = screenOf(world_).area();
        for (float y = area.y - 100; y > area.y / 2; y -= 20) {
            const engine::UiControl* control = input_.controlAt(world_, toOutput(world_, {area.x / 2, y}));
            if (dynamic_cast<const engine::PressSurface*>(control)) {
                holdPoint_ = toOutput(world_, {area.x / 2, y});
                break;
            }
        }
    }
}

void HumanDriver::beforeFrame(double frameSeconds) {
    const double now = world_.time();
    if (!startTapped_) {
        tapStart(frameSeconds);
        return;
    }
    if (!findTaxi()) return;
    if (now + frameSeconds / 2 >= nextLook_) {
        nextLook_ += profile_.decideEvery;
        const bool hold = decide();
        if (hold != wish_) {
            wish_ = hold;
            // A finger cannot lift before it is down: the moves keep the order they were decided in.
            const double at = std::max(now + profile_.reaction + jitter(), lastMoveAt_ + frameSeconds);
            moves_.push_back({at, hold});
            lastMoveAt_ = at;
            if (verbose)
                std::printf("  %7.2f s  decides to %s (lands at %.2f s); sees %zu cars, road %.1f m ahead\n",
                            now, hold ? "hold" : "let go", at, cars_.size(),
                            roadTo_ - follower_->distanceTravelled);
        }
    }
    // The moves that land before this frame runs.
    while (!moves_.empty() && moves_.front().at <= now + frameSeconds / 2) {
        const FingerMove move = moves_.front();
        moves_.pop_front();
        if (move.down == fingerDown_) continue;
        input_.push(move.down ? engine::InputEvent::down(holdPoint_, kFinger)
                              : engine::InputEvent::up(holdPoint_, kFinger));
        fingerDown_ = move.down;
        ++presses_;
        if (verbose)
            std::printf("  %7.2f s  %s at %.1f m, %.2f m/s\n", now, move.down ? "press" : "release",
                        follower_->distanceTravelled, taxi_->currentSpeed);
    }
}

}  // namespace autoplay
