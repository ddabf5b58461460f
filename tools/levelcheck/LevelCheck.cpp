/*
 * Checks scenes without running them and reports placements and links that would break a level in
 * play. The command line's run sets up assets and a loader, each scene is loaded into a report,
 * and a fresh Checker sorts its components by type and then tests them. Colliders become plain
 * world shapes first, so touch and overlap are pure geometry with no physics running. The longest
 * check moves the car along its path, records what it meets, and replays those events as boardings
 * and drop-offs. Problems and stops gather in one SceneCheck, and warnings among them leave the
 * exit status alone.
 */
#include "tools/levelcheck/LevelCheck.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <map>
#include <memory>
#include <optional>
#include <ostream>

#include "engine/EngineTypes.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Assets.h"
#include "engine/paths/BezierPath.h"
#include "engine/paths/PathFollower.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CircleCollider.h"
#include "engine/physics/PolygonCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/RenderTypes.h"
#include "engine/scene/SceneLibrary.h"
#include "engine/scene/Template.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/ui/SpriteCopy.h"
#include "game/GameNames.h"
#include "game/GameRuntime.h"
#include "game/GameTypes.h"
#include "game/driving/PlayerController.h"
#include "game/driving/SkidMarks.h"
#include "game/garage/CarPictures.h"
#include "game/garage/UICarChoose.h"
#include "game/passengers/Pasanger.h"
#include "game/passengers/Station.h"
#include "game/traffic/CarSpawner.h"
#include "game/traffic/DestroyOnEnter.h"
#include "game/traffic/DestroyOverTime.h"
#include "game/traffic/RouteCrossings.h"
#include "game/traffic/TrafficWarnings.h"

namespace moltrip::levelcheck {

namespace fs = std::filesystem;
using engine::Placement;
using engine::Vec2;

namespace {

// ------------------------------------------------------------------ shapes in the world

// Box2D keeps polygons this far apart (its polygon radius), so they touch a little before their
// outlines meet.
constexpr float kPolygonSkin = 0.01f;

// How far a spawner may stand from its road's first point, in world units.
constexpr float kSpawnerTolerance = 0.05f;

// Either a circle (center and radius) or an outline (points), told apart by the flag; the other
// fields keep their defaults. All values are in world units, so two shapes can be compared
// directly.
struct Shape {
    bool circle = false;
    Vec2 center;
    float radius = 0;
    std::vector<Vec2> points;  // convex, any winding
};

float dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }

// Scales, then turns, then moves. Turning before an unequal scale such as (2, 1) would stretch the
// shape along the wrong axes.
Vec2 apply(const Placement& frame, Vec2 local) {
    const Vec2 turned = engine::rotate({local.x * frame.scale.x, local.y * frame.scale.y}, frame.rotation);
    return {frame.position.x + turned.x, frame.position.y + turned.y};
}

// The collider's outline placed in the world by the placement of its object.
std::optional<Shape> shapeOf(const engine::Collider& collider, const Placement& frame) {
    Shape shape;
    // The corners go round the box in order, because the polygon tests take neighbouring points,
    // and the last with the first, as edges.
    if (auto* box = dynamic_cast<const engine::BoxCollider*>(&collider)) {
        const Vec2 h{box->size.x / 2, box->size.y / 2};
        for (Vec2 corner : {Vec2{-h.x, -h.y}, Vec2{h.x, -h.y}, Vec2{h.x, h.y}, Vec2{-h.x, h.y}})
            shape.points.push_back(apply(frame, box->offset + corner));
        return shape;
    }
    if (auto* circle = dynamic_cast<const engine::CircleCollider*>(&collider)) {
        shape.circle = true;
        shape.center = apply(frame, circle->offset);
        // A Shape can't hold an ellipse, so the larger scale wins: radius 0.5 under scale (2, -3)
        // becomes 1.5. The absolute values keep a mirrored object from getting a negative radius.
        shape.radius = circle->radius * std::max(std::abs(frame.scale.x), std::abs(frame.scale.y));
        return shape;
    }
    if (auto* polygon = dynamic_cast<const engine::PolygonCollider*>(&collider)) {
        for (Vec2 p : polygon->points) shape.points.push_back(apply(frame, polygon->offset + p));
        // Fewer than three points enclose no area, so such a polygon falls through to the empty
        // result.
        if (shape.points.size() >= 3) return shape;
    }
    // Callers leave out a collider without an outline, so it takes no part in any check of shapes.
    return std::nullopt;
}

// Projects p onto the segment and clamps to its ends. For p (3, 4) and the segment (0, 0) to (2,
// 0), t is 6/4, clamped to 1, so the distance is taken to (2, 0), about 4.12. A segment of no
// length is measured from a.
float segmentDistance(Vec2 p, Vec2 a, Vec2 b) {
    const Vec2 ab = b - a;
    const float len2 = dot(ab, ab);
    const float t = len2 > 0 ? std::clamp(dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    return (p - (a + ab * t)).length();
}

// A point is inside a convex outline when it lies on the same side of every edge. Comparing the
// signs with one another, not with a fixed one, makes either winding work; a concave outline would
// give wrong answers.
bool inside(Vec2 p, const std::vector<Vec2>& polygon) {
    int sign = 0;
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        const Vec2 a = polygon[i], b = polygon[(i + 1) % polygon.size()];
        const float cross = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
        // On the line of this edge the point has no side, so the other edges decide. A point on
        // the outline therefore counts as inside.
        if (cross == 0) continue;
        const int s = cross > 0 ? 1 : -1;
        if (sign != 0 && s != sign) return false;
        sign = s;
    }
    return true;
}

// Zero anywhere inside, otherwise the distance to the nearest edge. Without the inside test a
// circle's centre deep in a large box would seem far from it.
float pointPolygonDistance(Vec2 p, const std::vector<Vec2>& polygon) {
    if (inside(p, polygon)) return 0;
    float best = INFINITY;
    for (std::size_t i = 0; i < polygon.size(); ++i)
        best = std::min(best, segmentDistance(p, polygon[i], polygon[(i + 1) % polygon.size()]));
    return best;
}

// Whether an edge of a separates the outlines; with a depth, outlines that reach less than that far
// into each other count as separated too.
bool separatedOnAxes(const std::vector<Vec2>& a, const std::vector<Vec2>& b, float depth = 0) {
    // Projects both outlines on the normal of each edge of a; a gap between the two ranges proves
    // them apart. The edges of b can hold the only separating direction, so callers ask again with
    // the arguments swapped.
    for (std::size_t i = 0; i < a.size(); ++i) {
        const Vec2 edge = a[(i + 1) % a.size()] - a[i];
        const Vec2 axis{-edge.y, edge.x};
        // The axis is as long as its edge, so the projections are stretched by that length and the
        // depth must be too. For an edge of length 4 and depth 0.01 the slack is 0.04: ranges 0 to
        // 4 and 3.97 to 8 still count as separated.
        const float slack = depth * axis.length();
        float minA = INFINITY, maxA = -INFINITY, minB = INFINITY, maxB = -INFINITY;
        for (Vec2 p : a) minA = std::min(minA, dot(p, axis)), maxA = std::max(maxA, dot(p, axis));
        for (Vec2 p : b) minB = std::min(minB, dot(p, axis)), maxB = std::max(maxB, dot(p, axis));
        if (maxA < minB + slack || maxB < minA + slack) return true;
    }
    return false;
}

// The axis test comes first because corner distances alone can't show an overlap: two boxes
// crossing like a plus sign have no corner inside each other.
float polygonDistance(const std::vector<Vec2>& a, const std::vector<Vec2>& b) {
    if (!separatedOnAxes(a, b) && !separatedOnAxes(b, a)) return 0;
    // Apart, two convex outlines are nearest between a corner of one and an edge of the other.
    float best = INFINITY;
    for (Vec2 p : a) best = std::min(best, pointPolygonDistance(p, b));
    for (Vec2 p : b) best = std::min(best, pointPolygonDistance(p, a));
    return best;
}

bool touches(const Shape& a, const Shape& b) {
    if (a.circle && b.circle) return (a.center - b.center).length() <= a.radius + b.radius;
    if (a.circle) return pointPolygonDistance(a.center, b.points) <= a.radius + kPolygonSkin;
    if (b.circle) return pointPolygonDistance(b.center, a.points) <= b.radius + kPolygonSkin;
    return polygonDistance(a.points, b.points) <= 2 * kPolygonSkin;
}

// Inside one another by more than Box2D's skin, not only touching.
bool overlaps(const Shape& a, const Shape& b) {
    // With radius 1 each, centres 1.995 apart are merely touching, since the limit is 1.99. Bodies
    // placed side by side thus pass.
    if (a.circle && b.circle) return (a.center - b.center).length() < a.radius + b.radius - kPolygonSkin;
    if (a.circle) return pointPolygonDistance(a.center, b.points) < a.radius - kPolygonSkin;
    if (b.circle) return pointPolygonDistance(b.center, a.points) < b.radius - kPolygonSkin;
    // Both calls are needed, as each tries the edges of its first outline only. An overlap no
    // deeper than the skin on one axis is enough to call them separated.
    return !separatedOnAxes(a.points, b.points, kPolygonSkin) &&
           !separatedOnAxes(b.points, a.points, kPolygonSkin);
}

// True as soon as one pair overlaps. An empty list overlaps nothing, so a body without usable
// outlines is never reported as piled up.
bool overlapsAny(const std::vector<Shape>& a, const std::vector<Shape>& b) {
    for (const Shape& x : a)
        for (const Shape& y : b)
            if (overlaps(x, y)) return true;
    return false;
}

// An empty list touches nothing here either: a station with no trigger outline can't be entered by
// the car.
bool touchesAny(const std::vector<Shape>& a, const std::vector<Shape>& b) {
    for (const Shape& x : a)
        for (const Shape& y : b)
            if (touches(x, y)) return true;
    return false;
}

// ------------------------------------------------------------------ the scene as read

bool activeInFile(const engine::Object& object) {
    // The object's own flag isn't enough, since an inactive parent switches off everything below
    // it. The walk starts at the object itself and ends above the root.
    for (const engine::Object* o = &object; o; o = o->parent())
        if (!o->activeSelf()) return false;
    return true;
}

// Two decimals for the messages, so 1.005 and 1.0 can look alike in a report although the
// comparison used the full values. A text too long for the buffer is cut, not written past its
// end.
std::string fixed(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

// Serves one scene and one call of run, which moves the result out. It keeps references to the
// report and the timings, so both must outlive it, and it reads the scene's objects without
// changing them.
class Checker {
  public:
    Checker(const engine::SceneReport& report, const Timings& timings) : report_(report), timings_(timings) {
        // Components lead back to their objects but not to the ids used in reports, so this map
        // lets a message name any object of the scene.
        for (const auto& o : report.objects) ids_[o.object] = o.id;
    }

    // Sorts the components into the typed lists in report order and then runs the checks. The
    // collecting must be finished first, because the checks look across lists, as when a spawner's
    // road is held against the route.
    SceneCheck run() {
        for (const auto& o : report_.objects) {
            for (const auto& c : o.components) {
                if (auto* s = dynamic_cast<const Station*>(c.component)) stations_.push_back(s);
                if (auto* p = dynamic_cast<const Pasanger*>(c.component)) passengers_.push_back(p);
                if (auto* car = dynamic_cast<const PlayerController*>(c.component)) cars_.push_back(car);
                if (auto* spawner = dynamic_cast<const CarSpawner*>(c.component))
                    spawners_.push_back(spawner);
                if (auto* cleanUp = dynamic_cast<const DestroyOnEnter*>(c.component))
                    cleanUps_.push_back(cleanUp);
                if (auto* warnings = dynamic_cast<const TrafficWarnings*>(c.component))
                    warnings_.push_back(warnings);
            }
        }
        checkCars();
        checkPiledBodies();
        checkSpawners();
        checkWarnings();
        checkStations();
        // The route checks follow the first car found, while checkCars looks at every one. A scene
        // without a car skips both.
        if (!cars_.empty()) checkSeenInTime(*cars_.front());
        if (!cars_.empty()) checkRoute(*cars_.front());
        // Leaves result_ emptied, which is why a Checker can't be run a second time.
        return std::move(result_);
    }

  private:
    // Falls back to the plain name for an object the report doesn't list, and to an empty text for
    // null, which toLine then leaves out of the line.
    std::string idOf(const engine::Object* object) const {
        auto it = ids_.find(object);
        return it == ids_.end() ? (object ? object->name() : std::string()) : it->second;
    }
    // A full problem: it counts as a failure and turns the exit status to 1.
    void report(const engine::Object* object, std::string message) {
        result_.problems.push_back({report_.contents.file, idOf(object), std::move(message)});
    }
    // The last field marks the entry as a warning, which is printed and counted apart from the
    // failures.
    void warn(const engine::Object* object, std::string message) {
        result_.problems.push_back({report_.contents.file, idOf(object), std::move(message), true});
    }

    void checkCars() {
        for (const PlayerController* car : cars_) {
            // Written as a negated "above" so that equal speeds are caught as well: 5 and 5 would
            // make the difference zero. A NaN speed fails the comparison and is reported too.
            if (!(car->getMaxSpeed() > car->getMinSpeed()))
                report(&car->object(), "PlayerController maxSpeed (" + fixed(car->getMaxSpeed()) +
                                           ") is not above minSpeed (" + fixed(car->getMinSpeed()) +
                                           "): the engine sound's pitch divides by their difference");
            // Concerns only a car that carries SkidMarks. A minSpeed exactly at the skid speed
            // passes.
            if (car->getComponent<SkidMarks>() && car->getMinSpeed() > SkidMarks::kSkidSpeed)
                warn(&car->object(), "PlayerController minSpeed (" + fixed(car->getMinSpeed()) +
                                         ") is above the skid speed (" + fixed(SkidMarks::kSkidSpeed) +
                                         "): a released car skids for ever, held to " +
                                         std::to_string(SkidMarks::kMaxSchedules) + " schedules and " +
                                         std::to_string(SkidMarks::kMaxPoints) + " points per line");
        }
    }

    // ---------------------------------------------------------------- bodies

    // Dynamic bodies that start inside one another are thrown apart in the first step (or, piled up
    // by the dozen, rest through one another with a warning from the physics): a placement mistake.
    void checkPiledBodies() {
        // One physics body with the outlines of all colliders that move with it, so a pair of
        // bodies can be compared whole.
        struct Body {
            const engine::Object* object;
            std::vector<Shape> shapes;
        };
        std::vector<Body> bodies;
        for (const auto& o : report_.objects) {
            const auto* rb = o.object->getComponent<engine::RigidBody>();
            // Leaves out whatever can't be thrown apart at the start: bodies that are disabled,
            // not dynamic, or switched off through the object or a parent.
            if (!rb || !rb->enabled() || rb->type != engine::BodyType::dynamic || !activeInFile(*o.object))
                continue;
            // A direct child without its own RigidBody lends its colliders to this body. A child
            // that has one is listed by the outer loop as a body of its own, and adding it here
            // would report a body against its own child.
            Body body{o.object, solidShapes(*o.object)};
            for (const auto& child : o.object->children())
                if (!child->getComponent<engine::RigidBody>() && child->activeSelf())
                    for (const Shape& shape : solidShapes(*child)) body.shapes.push_back(shape);
            bodies.push_back(std::move(body));
        }
        // Takes each pair once and reports it on the later object, naming the earlier. Three
        // bodies on one spot give three reports: one on the second and two on the third.
        for (std::size_t i = 0; i < bodies.size(); ++i)
            for (std::size_t j = i + 1; j < bodies.size(); ++j)
                if (overlapsAny(bodies[i].shapes, bodies[j].shapes))
                    report(bodies[j].object, "this dynamic body starts inside " + idOf(bodies[i].object) +
                                                 ": the physics throws them apart at the first step");
    }

    // Triggers are left out, as they sense contact but push nothing. Disabled colliders and those
    // without an outline don't count either.
    static std::vector<Shape> solidShapes(const engine::Object& object) {
        std::vector<Shape> shapes;
        for (const engine::Collider* c : object.getComponents<engine::Collider>())
            if (c->enabled() && !c->isTrigger)
                if (auto shape = shapeOf(*c, object.worldPlacement())) shapes.push_back(*shape);
        return shapes;
    }

    // ---------------------------------------------------------------- traffic

    void checkSpawners() {
        // Checks each spawner's place against its road, and then each of its templates, since one
        // unfit look is enough to spoil some of its cars.
        for (const CarSpawner* spawner : spawners_) {
            const engine::Object& object = spawner->object();
            // A spawner without templates or a road is refused by the loader (both are required).
            const engine::BezierPath* road = spawner->path.get();
            if (road) {
                // Distance 0 gives the road's first point. With the tolerance of 0.05, a spawner
                // 0.04 away passes and one 0.06 away is reported.
                const Vec2 start = road->poseAtDistance(0, engine::EndOfPathMode::stop).point;
                const float away = (object.position().xy() - start).length();
                if (away > kSpawnerTolerance)
                    report(&object, "CarSpawner stands " + fixed(away) +
                                        " units away from the start of its road " + idOf(&road->object()) +
                                        ": its cars jump onto the road");
            }
            // An empty template entry is passed over. The lifetime check needs a road to measure,
            // the template's own check doesn't.
            for (const auto& look : spawner->carTemplates)
                if (look) {
                    checkCarTemplate(object, *look);
                    if (road) checkLifetime(object, *look, *road);
                }
        }
    }

    // Cross traffic comes from beyond the view's edge: without the warning markers a player first
    // sees a car about a second before it reaches the road.
    void checkWarnings() {
        // One enabled component on an active object is enough. A disabled one, or one under an
        // inactive parent, counts as absent.
        const bool marked = std::any_of(warnings_.begin(), warnings_.end(), [](const TrafficWarnings* w) {
            return w->enabled() && activeInFile(w->object());
        });
        // Without spawners there is nothing to mark, so the missing component is no problem then.
        if (spawners_.empty() || marked) return;
        // Names the first spawner and counts the others: three of them read as the first one's id
        // "and 2 more".
        std::string spawners = idOf(&spawners_.front()->object());
        if (spawners_.size() > 1) spawners += " and " + std::to_string(spawners_.size() - 1) + " more";
        // The fault belongs to the level and not to one object, so null is passed and the line
        // names just the file.
        report(nullptr, "the level has cross traffic (" + spawners +
                            ") but no active TrafficWarnings: its cars are not marked while they come from "
                            "beyond the view's edge (the level kit carries one)");
    }

    // Checks a template that isn't placed in the scene, so problems are reported on the spawner
    // that uses it and the template's path goes into the message.
    void checkCarTemplate(const engine::Object& spawner, const engine::Template& look) {
        const engine::Object& top = look.root();
        const std::string name = "car template " + look.path();
        if (!top.getComponent<engine::PathFollower>())
            report(&spawner,
                   name + " has no PathFollower on its top object: the car never leaves the spawner");
        if (!top.getComponent<engine::RigidBody>())
            report(&spawner, name + " has no RigidBody on its top object: the crash cannot knock it away");
        // Visits the top object and all its descendants with a stack of its own. The order doesn't
        // matter, as each object is judged by itself.
        std::vector<const engine::Object*> pending{&top};
        bool anyCollider = false;
        while (!pending.empty()) {
            const engine::Object* o = pending.back();
            pending.pop_back();
            for (const auto& child : o->children()) pending.push_back(child.get());
            if (o->getComponents<engine::Collider>().empty()) continue;
            anyCollider = true;
            // Compares parents, so a collider on the top object fails as well as one too deep. Top
            // with a child Body holding the collider passes; the collider on a child of Body is
            // reported.
            if (o->parent() != &top)
                report(&spawner, name + " has a collider on " +
                                     (o == &top ? "its top object" : "\"" + o->name() + "\"") +
                                     ", not on a direct child of its top object: a clean-up volume would not "
                                     "remove the whole car");
        }
        if (!anyCollider)
            report(&spawner, name + " has no collider: it never crashes and no clean-up volume removes it");
    }

    // A car that removes itself after a while must be able to drive its whole road first.
    void checkLifetime(const engine::Object& spawner, const engine::Template& look,
                       const engine::BezierPath& road) {
        // Both components are looked for on the template's top object, because that is the object
        // that drives and removes itself.
        const auto* follower = look.root().getComponent<engine::PathFollower>();
        const auto* lifetime = look.root().getComponent<DestroyOverTime>();
        // Without a follower or a lifetime there is nothing to compare, and a speed of zero or
        // less would make the division below meaningless.
        if (!follower || !lifetime || !(follower->speed > 0)) return;
        // A road of 60 units at speed 5 takes 12 s. A lifetime of 12 s is reported as well, since
        // the car would vanish just as it arrives; 13 s passes.
        const double drive = road.length() / follower->speed;
        if (drive >= lifetime->lifeTime)
            report(&spawner, "car template " + look.path() + " takes " + fixed(drive) + " s to drive road " +
                                 idOf(&road.object()) + " but removes itself after " +
                                 fixed(lifetime->lifeTime) + " s: its cars vanish on the road");
    }

    // Clean-up volumes remove what enters them: the car's path must never touch one.
    struct CleanUpVolume {
        // A volume's outlines are worked out once, as it stays put while the car moves. The flag
        // limits it to one report, however many steps the car spends inside.
        const engine::Object* object;
        std::vector<Shape> shapes;
        bool touched = false;
    };

    // Gathers the volumes that could react to the car at all: on active objects, with an enabled
    // trigger whose collision filter agrees with at least one of the car's colliders.
    std::vector<CleanUpVolume> cleanUpVolumes(
        const std::vector<const engine::Collider*>& carColliders) const {
        std::vector<CleanUpVolume> volumes;
        for (const DestroyOnEnter* cleanUp : cleanUps_) {
            const engine::Object& object = cleanUp->object();
            if (!activeInFile(object)) continue;
            CleanUpVolume volume{&object, {}};
            for (const engine::Collider* c : object.getComponents<engine::Collider>()) {
                const bool meets =
                    std::any_of(carColliders.begin(), carColliders.end(), [&](const engine::Collider* car) {
                        // Each side must accept the other's category. If the volume accepts the
                        // car but the car's mask leaves out the volume's category, the two never
                        // meet and the volume may lie on the route.
                        return (c->collidesWith & car->category) && (car->collidesWith & c->category);
                    });
                if (c->enabled() && c->isTrigger && meets)
                    if (auto shape = shapeOf(*c, c->object().worldPlacement()))
                        volume.shapes.push_back(*shape);
            }
            // A volume with no matching trigger left is dropped, which spares the march a test
            // that could never succeed.
            if (!volume.shapes.empty()) volumes.push_back(std::move(volume));
        }
        return volumes;
    }

    // Null when the station has no waiting object, and also when that object lacks the component;
    // checkStations reports the second case, so callers can treat both as nobody waiting.
    static const Pasanger* waitingOf(const Station& station) {
        const engine::Object* object = station.pasanger.get();
        return object ? object->getComponent<Pasanger>() : nullptr;
    }

    // Checks the links between stations without regard to the route, so stations the car never
    // reaches are covered too.
    void checkStations() {
        for (const Station* s : stations_) {
            const engine::Object& object = s->object();
            if (!object.compareTag(tags::kStation))
                report(&object, "Station is not tagged \"Station\": the car never stops here");
            const engine::Object* waiting = s->pasanger.get();
            // A station where nobody waits needs no next station, so the remaining checks concern
            // pick-up stations alone.
            if (!waiting) continue;
            if (!waiting->getComponent<Pasanger>())
                report(&object, "pasanger " + idOf(waiting) + " carries no Pasanger component");
            const Station* next = s->nextStation.get();
            if (!next) {
                report(&object, "Station has a waiting passenger (" + idOf(waiting) +
                                    ") but no nextStation: the ride has nowhere to end");
            } else if (!next->getSpawnPoint()) {
                // Reported on the next station and not on this one, because the missing spawnPoint
                // has to be set there. Two stations leading to the same one give two reports.
                report(&next->object(),
                       "Station is the nextStation of " + idOf(&object) +
                           ", which has a waiting passenger, but has no spawnPoint: the rider has "
                           "nowhere to walk after getting off");
            }
        }
    }

    // ---------------------------------------------------------------- the route

    // Whether a player can see each crossing's cars coming in time, where the warning markers see
    // the crossings (RouteLine): the car reaches the stretch of its route where a crossing car is in
    // its way no sooner than the warning after the level starts, at top speed; and the road's cars
    // exist (so are on screen or marked) at least the warning before they come within reach.
    void checkSeenInTime(const PlayerController& car) {
        // Uses the same path as checkRoute, including the fallback to the tagged road, so both
        // checks measure along the same line.
        const auto* follower = car.object().getComponent<engine::PathFollower>();
        const engine::BezierPath* route = follower ? pathOf(*follower) : nullptr;
        if (!route) return;  // checkRoute reports it
        const RouteLine line(*route);
        // A distance, not a speed: at 10 units/s and a warning of 2 s it is 20 units, so a
        // crossing that begins 15 units along the route is reported.
        const double atTopSpeed = car.getMaxSpeed() * timings_.warning;
        for (const CarSpawner* spawner : spawners_) {
            const engine::BezierPath* road = spawner->path.get();
            if (!road) continue;
            for (const RouteCrossing& crossing : line.crossingsOf(*road, TrafficWarnings::kRouteReach)) {
                if (crossing.routeFrom < atTopSpeed)
                    report(&spawner->object(),
                           "road " + idOf(&road->object()) + " crosses the route " +
                               fixed(crossing.routeFrom) + " units from its start, nearer than the " +
                               fixed(atTopSpeed) + " the car drives at top speed in the " +
                               fixed(timings_.warning) + " s a player needs to see a car coming");
                // Judged per template, because a fast look may come too soon on a road where a
                // slower one gives enough time.
                for (const auto& look : spawner->carTemplates) {
                    const auto* vehicle = look ? look->root().getComponent<engine::PathFollower>() : nullptr;
                    if (!vehicle || !(vehicle->speed > 0)) continue;
                    // Time from the spawner to the crossing: 12 units at speed 8 take 1.5 s, too
                    // short if the warning is 2 s. Templates that don't move were skipped above,
                    // which also keeps the divisor positive.
                    const double ahead = crossing.laneAt / vehicle->speed;
                    if (ahead < timings_.warning)
                        report(&spawner->object(), "car template " + look->path() + " reaches the route " +
                                                       fixed(ahead) +
                                                       " s after it leaves the spawner, less than the " +
                                                       fixed(timings_.warning) +
                                                       " s a player needs to see it coming: start road " +
                                                       idOf(&road->object()) + " further out");
                }
            }
        }
    }

    // The follower's own path wins; without one the first active object with the main-road tag
    // supplies it. The search ends at that object, so the result is null if it carries no
    // BezierPath.
    const engine::BezierPath* pathOf(const engine::PathFollower& follower) const {
        if (const engine::BezierPath* path = follower.path.get()) return path;
        for (const auto& o : report_.objects)
            if (o.object->compareTag(tags::kMainRoad) && activeInFile(*o.object))
                return o.object->getComponent<engine::BezierPath>();
        return nullptr;
    }

    // The car's colliders, placed as if the car stood at a pose on its path.
    std::vector<Shape> carShapes(const engine::Object& car,
                                 const std::vector<const engine::Collider*>& colliders,
                                 const engine::PathPose& pose) const {
        // Builds the car's placement from the pose instead of moving the real object, which stays
        // as it was read. The scale isn't part of a pose and comes from the scene.
        Placement at;
        at.position = {pose.point.x, pose.point.y, 0};
        at.rotation = pose.rotation;
        at.scale = car.worldPlacement().scale;
        std::vector<Shape> shapes;
        for (const engine::Collider* collider : colliders) {
            Placement frame = at;
            // A collider on a child of the car: its placement inside the car, outermost first.
            std::vector<const engine::Object*> chain;
            // Climbs from the collider to the car, so the chain is innermost first and must be
            // applied backwards. For car, Body, Nose it holds Nose and Body, and Body's placement
            // is composed before Nose's. A collider on the car itself leaves the chain empty.
            for (const engine::Object* o = &collider->object(); o && o != &car; o = o->parent())
                chain.push_back(o);
            for (auto it = chain.rbegin(); it != chain.rend(); ++it)
                frame = engine::compose(frame, (*it)->localPlacement());
            if (auto shape = shapeOf(*collider, frame)) shapes.push_back(*shape);
        }
        return shapes;
    }

    // Outlines at the place the scene gives them, for objects that stand still while the car is
    // moved. They can be computed once before the march.
    static std::vector<Shape> fixedShapes(const engine::Object& object, bool triggersOnly) {
        std::vector<Shape> shapes;
        for (const engine::Collider* c : object.getComponents<engine::Collider>())
            if (c->enabled() && (!triggersOnly || c->isTrigger))
                if (auto shape = shapeOf(*c, c->object().worldPlacement())) shapes.push_back(*shape);
        return shapes;
    }

    // Where a waiting passenger stands when it is called: its waiting spot, where it has walked to.
    static Vec2 standingPoint(const Pasanger& p) {
        // Without a move point the passenger's own position stands in, as it then has no other
        // spot to walk to.
        const engine::Object* spot = p.getMovePoint();
        return (spot ? spot : &p.object())->position().xy();
    }

    // The passenger's own colliders with it standing at a point; it faces no way (its rotation is
    // cleared when the level starts).
    static std::vector<Shape> passengerShapes(const Pasanger& p, Vec2 at) {
        // Keeps the scale of the passenger's world placement and replaces the rest, so the same
        // outline can be tried at any point of its walk.
        Placement frame = p.object().worldPlacement();
        frame.position = {at.x, at.y, 0};
        frame.rotation = 0;
        std::vector<Shape> shapes;
        // If the passenger has a trigger, its triggers alone decide when it touches the car; a
        // larger solid collider would otherwise make the touch come too early. With no trigger at
        // all, every collider is used.
        bool anyTrigger = false;
        for (const engine::Collider* c : p.object().getComponents<engine::Collider>())
            anyTrigger |= c->isTrigger;
        for (const engine::Collider* c : p.object().getComponents<engine::Collider>())
            if (!anyTrigger || c->isTrigger)
                if (auto shape = shapeOf(*c, frame)) shapes.push_back(*shape);
        return shapes;
    }

    // How far a passenger walks, straight at the car's centre, before it first touches the car.
    static double walkToTouch(const Pasanger& p, const std::vector<Shape>& car, Vec2 carCenter) {
        // Both checkWalk's limits and the printed route rest on this distance, which is measured
        // to the first touch and not to the car's centre.
        const Vec2 from = standingPoint(p);
        const Vec2 d = carCenter - from;
        const float length = d.length();
        // Standing on the car's centre gives no direction to walk in, and the division below would
        // be by zero.
        if (length <= 0.00001f) return 0;
        const Vec2 u = d * (1 / length);
        // Moving straight at a point inside the car only ever brings them closer, so halving finds it.
        if (touchesAny(passengerShapes(p, from), car)) return 0;
        // The touch lies between lo, where there is none yet, and hi. With 8 units to go and the
        // first touch at 5.5, the middle 4 becomes lo and the next, 6, becomes hi. Forty halvings
        // shrink the gap below what a float can show.
        double lo = 0, hi = length;
        for (int i = 0; i < 40; ++i) {
            const double mid = (lo + hi) / 2;
            if (touchesAny(passengerShapes(p, from + u * static_cast<float>(mid)), car))
                hi = mid;
            else
                lo = mid;
        }
        // Returns the touching side of the gap. If no touch was found on the way, this is still
        // the whole distance to the centre.
        return hi;
    }

    // One entry per station, in the order of stations_. Events and the active list refer to it by
    // index, so entries must not be removed or reordered.
    struct Volume {
        const Station* station;
        std::vector<Shape> shapes;
        bool stops;  // tagged and active: the car stops here while the station is active
    };

    // Works in two passes: the march finds where the car meets stations, passengers and clean-up
    // volumes, and the replay then decides who boards and gets off. A car without a follower, path
    // or collider gets one report and no route.
    void checkRoute(const PlayerController& car) {
        const engine::Object& carObject = car.object();
        const auto* follower = carObject.getComponent<engine::PathFollower>();
        if (!follower) return report(&carObject, "the car has no PathFollower: it never moves");
        const engine::BezierPath* path = pathOf(*follower);
        if (!path)
            return report(&carObject,
                          "the car has no path: its PathFollower names none and no object is tagged \"" +
                              std::string(tags::kMainRoad) + "\"");
        std::vector<const engine::Collider*> colliders;
        // The collider the controller names is used alone. Without it the solid colliders on the
        // car object itself serve; triggers don't, as they may reach far beyond the body.
        if (const engine::Collider* c = car.carCollider.get()) {
            colliders.push_back(c);
        } else {
            for (const engine::Collider* c : carObject.getComponents<engine::Collider>())
                if (!c->isTrigger) colliders.push_back(c);
        }
        if (colliders.empty())
            return report(&carObject, "the car has no collider: it never stops at a station");

        std::vector<Volume> volumes;
        for (const Station* s : stations_) {
            // Stations that can't stop the car stay in the list with the flag off, which keeps the
            // indexes in step.
            const bool stops = s->object().compareTag(tags::kStation) && activeInFile(s->object());
            volumes.push_back({s, fixedShapes(s->object(), true), stops});
        }
        // Every passenger of the level, standing where it waits. The car picks up any it touches,
        // called or not.
        std::vector<const Pasanger*> standing;
        std::vector<std::vector<Shape>> standingShapes;
        std::vector<bool> calledByStation;
        for (const Pasanger* p : passengers_) {
            // A passenger inactive in the file can't be run into, so it is left out of standing,
            // and indexOf will not find it.
            if (!activeInFile(p->object())) continue;
            standing.push_back(p);
            standingShapes.push_back(passengerShapes(*p, standingPoint(*p)));
            // Remembered because being hit before its stop is a fault only for a passenger that
            // some station calls.
            calledByStation.push_back(std::any_of(stations_.begin(), stations_.end(),
                                                  [&](const Station* s) { return waitingOf(*s) == p; }));
        }

        // Move the car along its path, noting each entry into a station's volume and the first touch
        // of each passenger.
        struct Event {
            // The march appends these with growing distance, so the replay can read them in order
            // without sorting.
            double distance;
            bool entry;         // a station's volume; else a passenger's first touch
            std::size_t index;  // into volumes or standing
        };
        std::vector<Event> events;
        // Holds whether the car was inside each volume at the last step, so an event marks the
        // moment of entering. Leaving and coming back makes a second event, while a passenger's
        // touch is recorded once.
        std::vector<bool> within(volumes.size(), false);
        std::vector<bool> touched(standing.size(), false);
        std::vector<CleanUpVolume> cleanUps = cleanUpVolumes(colliders);
        const double length = path->length();
        // Rounded up and then cut to the path's length, so the end itself is tested: 10.3 units in
        // steps of 0.25 make 42 steps, the last at 10.3 and not 10.5. A meeting is noted up to one
        // step late.
        const int steps = static_cast<int>(std::ceil(length / timings_.marchStep));
        for (int i = 0; i <= steps; ++i) {
            const double d = std::min(length, i * timings_.marchStep);
            const auto shapes =
                carShapes(carObject, colliders,
                          path->poseAtDistance(static_cast<float>(d), engine::EndOfPathMode::stop));
            // Stations come before passengers within a step. If the car reaches a volume and its
            // passenger at the same distance, the stop is replayed first and the touch is then
            // ignored as already boarded; the other order would report a false collision.
            for (std::size_t v = 0; v < volumes.size(); ++v) {
                const bool now = touchesAny(shapes, volumes[v].shapes);
                if (now && !within[v]) events.push_back({d, true, v});
                within[v] = now;
            }
            for (CleanUpVolume& cleanUp : cleanUps)
                if (!cleanUp.touched && touchesAny(shapes, cleanUp.shapes)) {
                    cleanUp.touched = true;
                    reportCleanUpOnRoute(*cleanUp.object, colliders, d);
                }
            for (std::size_t w = 0; w < standing.size(); ++w)
                if (!touched[w] && touchesAny(shapes, standingShapes[w])) {
                    touched[w] = true;
                    events.push_back({d, false, w});
                }
        }

        // Serve the stations in the order the car reaches them.
        std::vector<bool> active;
        // A copy, so that the replay can switch stations off while the scene stays unchanged.
        for (const Volume& v : volumes) active.push_back(v.station->isActive);
        std::vector<bool> boarded(standing.size(), false);
        // Gives standing.size() for a passenger that isn't in the list, so the result must be
        // checked before it is used as an index.
        const auto indexOf = [&](const Pasanger* p) {
            return static_cast<std::size_t>(std::find(standing.begin(), standing.end(), p) -
                                            standing.begin());
        };
        // Whoever is aboard at this point of the replay, or null while the car is empty. There is
        // one seat: a new passenger replaces the old.
        const Pasanger* rider = nullptr;
        // How far the car may still roll between touching the volume and standing, at top speed.
        // Two frames of 0.02 s at 10 units/s make 0.4 units.
        const double overshoot = timings_.framesToStand * car.getMaxSpeed() * timings_.frameSeconds;
        for (const Event& event : events) {
            if (!event.entry) {
                const std::size_t w = event.index;
                // Already picked up at its station, so driving over its waiting spot later means
                // nothing.
                if (boarded[w]) continue;
                const Pasanger& p = *standing[w];
                // This and the next report can both apply, when a called passenger is hit while
                // another is aboard.
                if (calledByStation[w])
                    report(&p.object(),
                           "the car runs into this waiting passenger " + fixed(event.distance) +
                               " units along its path, before it stops at its station: it boards without "
                               "being called");
                if (rider)
                    report(&p.object(), "the car runs into this passenger " + fixed(event.distance) +
                                            " units along its path while it carries " +
                                            idOf(&rider->object()) + ", who then never gets off");
                // The replay goes on as the game would, with this passenger aboard, so that later
                // stops are judged by the true state.
                boarded[w] = true;
                rider = &p;
                continue;
            }
            const Volume& volume = volumes[event.index];
            // The car drives on through a station that can't stop it or has already served its
            // passenger.
            if (!volume.stops || !active[event.index]) continue;
            const Station& station = *volume.station;
            Stop stop;
            stop.station = idOf(&station.object());
            stop.touchDistance = event.distance;
            // Limited to the end of the path, beyond which the car can't roll.
            stop.standDistance = std::min(length, event.distance + overshoot);
            stop.withRider = rider != nullptr;
            const Pasanger* called = waitingOf(station);
            if (called) stop.waiting = idOf(&called->object());
            // The size test must stand before the lookup in boarded, which would otherwise read
            // past the end for a passenger that isn't in standing.
            if (called && indexOf(called) < standing.size() && !boarded[indexOf(called)]) {
                measureWalk(stop, *called, carObject, colliders, *path);
                // The timing matters only when someone gets off at the same stop. An empty car has
                // no drop-off that the walk could come before.
                if (rider) checkWalk(stop, *called);
                boarded[indexOf(called)] = true;
                // Overwrites the previous rider, who got off at this stop, and the station is
                // switched off so that it doesn't serve twice.
                rider = called;
                active[event.index] = false;
            } else if (called) {
                // Its passenger has already boarded: the station still serves once, and only a rider
                // getting off sends the car on.
                active[event.index] = false;
                // With somebody aboard the stop is a plain drop-off and the car goes on empty.
                // With nobody aboard nothing would ever send it on.
                if (rider) {
                    rider = nullptr;
                } else {
                    // The dead end is added to the route before leaving the loop, so the printed
                    // route ends where the car stays.
                    result_.route.push_back(stop);
                    report(&station.object(), "the car stops here empty after its passenger " + stop.waiting +
                                                  " has already boarded, " + fixed(event.distance) +
                                                  " units along its path, and would wait for ever");
                    break;
                }
            } else if (rider) {
                // A drop-off alone leaves the station active, so coming back to it with an empty
                // car ends in the report below.
                rider = nullptr;
            } else {
                result_.route.push_back(stop);
                report(&station.object(), "the car can stop here with nobody waiting and nobody aboard, " +
                                              fixed(event.distance) +
                                              " units along its path, and would wait for ever");
                // Events beyond this point are dropped, as the car would never get there and
                // reports about them would mislead.
                break;
            }
            result_.route.push_back(stop);
        }

        for (std::size_t v = 0; v < volumes.size(); ++v) {
            const Station& station = *volumes[v].station;
            const Pasanger* called = waitingOf(station);
            // Looks at the events of the march and not at the stops, so a station beyond a dead
            // end isn't reported as one the path misses.
            const bool entered = std::any_of(events.begin(), events.end(),
                                             [&](const Event& e) { return e.entry && e.index == v; });
            if (called && volumes[v].stops && !entered)
                report(&station.object(),
                       "the car's path never enters this station's volume: its passenger " +
                           idOf(&called->object()) + " is never picked up");
        }
    }

    void reportCleanUpOnRoute(const engine::Object& volume,
                              const std::vector<const engine::Collider*>& colliders, double distance) {
        // Names the parent of the last collider that has one; a parent is what the volume takes
        // away, and with it the car. With no parent the message says just that the volume lies on
        // the route.
        std::string removed;
        for (const engine::Collider* c : colliders)
            if (const engine::Object* parent = c->object().parent()) removed = idOf(parent);
        report(&volume,
               "the car's path runs through this clean-up volume " + fixed(distance) + " units along: " +
                   (removed.empty()
                        ? std::string("it lies on the route")
                        : "it would remove " + removed + ", the car collider's parent, with the car"));
    }

    void measureWalk(Stop& stop, const Pasanger& called, const engine::Object& carObject,
                     const std::vector<const engine::Collider*>& colliders,
                     const engine::BezierPath& path) const {
        // The exact resting place isn't known, so the walk is measured at evenly spaced points
        // from first touch to standing, both included. From 10.0 to 10.6 the samples are 0.1
        // apart.
        constexpr int kSamples = 7;
        // Starts at the far ends, so the first sample sets both bounds.
        stop.walkMin = INFINITY;
        stop.walkMax = 0;
        for (int k = 0; k < kSamples; ++k) {
            const double d =
                stop.touchDistance + (stop.standDistance - stop.touchDistance) * k / (kSamples - 1);
            const auto pose = path.poseAtDistance(static_cast<float>(d), engine::EndOfPathMode::stop);
            const double walk = walkToTouch(called, carShapes(carObject, colliders, pose), pose.point);
            stop.walkMin = std::min(stop.walkMin, walk);
            stop.walkMax = std::max(stop.walkMax, walk);
        }
    }

    // At a stop where the car brings a rider, the waiting passenger must touch the car after the
    // rider has got off (else the drop-off takes the wrong passenger) and before the car leaves.
    void checkWalk(const Stop& stop, const Pasanger& called) {
        const double speed = timings_.walkSpeed;
        // Room for the physics to notice the touch late. With 2 steps of 0.02 s at 1.5 units/s it
        // is 0.06 units, taken off both ends of the allowed walk.
        const double margin = timings_.marginSteps * timings_.physicsStep * speed;
        // Continuing with that pace, a drop-off at 1 s and a departure at 3 s allow walks between
        // 1.56 and 4.44 units.
        const double least = timings_.dropOff * speed + margin;
        const double most = timings_.departure * speed - margin;
        const std::string walked = fixed(stop.walkMin) + " to " + fixed(stop.walkMax) + " units";
        const std::string pace = "at " + fixed(speed) + " units/s it must walk ";
        // The shortest walk is held against the lower limit and the longest against the upper, so
        // every sampled resting place must fit. Both reports can appear if the span is wide. A
        // walk exactly on a limit fails.
        if (stop.walkMin <= least)
            report(&called.object(), "waits too close to where the car stops at " + stop.station +
                                         ": it touches the car after walking " + walked +
                                         ", before the rider gets off at " + fixed(timings_.dropOff) +
                                         " s (" + pace + "more than " + fixed(least) + " units)");
        if (stop.walkMax >= most)
            report(&called.object(), "waits too far from where the car stops at " + stop.station +
                                         ": it reaches the car after walking " + walked +
                                         ", after the car leaves at " + fixed(timings_.departure) + " s (" +
                                         pace + "less than " + fixed(most) + " units)");
    }

    const engine::SceneReport& report_;
    const Timings& timings_;
    std::map<const engine::Object*, std::string> ids_;
    std::vector<const Station*> stations_;
    std::vector<const Pasanger*> passengers_;
    std::vector<const PlayerController*> cars_;
    std::vector<const CarSpawner*> spawners_;
    std::vector<const DestroyOnEnter*> cleanUps_;
    std::vector<const TrafficWarnings*> warnings_;
    SceneCheck result_;
};

// Written to the output stream for --help and to the error stream after a bad option, so the
// stream is passed in.
void usage(std::ostream& out) {
    out << "usage: levelcheck [--content DIR]... [--route] [scene paths...]\n"
           "Reads scenes without running them and reports every broken level rule, with the file and the\n"
           "object. Without paths it checks every scene of the build list; a path is relative to the\n"
           "content folder (Scenes/Level1.json). A second --content folder is searched after the first\n"
           "(test fixtures that use the game's templates). --route also lists where the car stops.\n"
           "Exit status: 0 clean, 1 problems, 2 usage error.\n";
}

// Gives, for example, "Scenes/Level1.json: route: A at 10.00..10.40, empty, B walks 1.20..1.60".
// The walk is left out where nobody waits.
std::string routeLine(const std::string& file, const Stop& stop) {
    std::string line = file + ": route: " + stop.station + " at " + fixed(stop.touchDistance) + ".." +
                       fixed(stop.standDistance) + (stop.withRider ? ", with a rider" : ", empty");
    if (!stop.waiting.empty())
        line += ", " + stop.waiting + " walks " + fixed(stop.walkMin) + ".." + fixed(stop.walkMax);
    return line;
}

}  // namespace

// The object's part disappears when it is empty, as for a scene that failed to load: the line is
// then the file and the message.
std::string toLine(const Problem& problem) {
    std::string line = problem.file + ": ";
    if (!problem.object.empty()) line += problem.object + ": ";
    return line + (problem.warning ? "warning: " : "") + problem.message;
}

// A new Checker for each scene keeps one scene's lists and results out of the next.
SceneCheck checkScene(const engine::SceneReport& report, const Timings& timings) {
    return Checker(report, timings).run();
}

namespace {

// The garage numbers its car buttons in scene order, and button i shows and sells car i: the
// template "Cars/<i>", whose root's sprite is the car's picture. A button without its car shows
// no picture, and the car it sells has no look on the road.
void checkCarButtons(const engine::SceneReport& report, engine::Assets& assets,
                     std::vector<Problem>& problems) {
    // Counts car buttons across the whole scene and not per object, as the number picks the
    // template.
    int index = 0;
    for (const auto& o : report.objects)
        for (const auto& c : o.components) {
            if (!dynamic_cast<const UICarChoose*>(c.component)) continue;
            // Moves on even when this button turns out faulty, so the later ones keep their
            // numbers; the message below therefore subtracts one.
            const std::string path = carTemplatePath(index++);
            std::string fault;
            if (!assets.exists(path, ".json")) {
                fault = "there is no car template " + path;
            } else {
                // A template that exists may still fail to load. Catching that here turns it into
                // this button's problem and lets the remaining buttons be checked.
                try {
                    if (!engine::templateSprite(*assets.load<engine::Template>(path)))
                        fault = "car template " + path + " has no sprite on its top object";
                } catch (const std::exception& e) {
                    fault = e.what();
                }
            }
            if (!fault.empty())
                problems.push_back(
                    {report.contents.file, o.id,
                     "car button " + std::to_string(index - 1) + " has no car to show: " + fault});
        }
}

}  // namespace

// Turns any exception thrown while loading or checking into a single problem of that file, so one
// broken scene doesn't keep the others from being checked.
SceneCheck checkFile(engine::SceneLoader& loader, const std::string& contentPath, const Timings& timings) {
    try {
        const engine::SceneReport report = loader.check(contentPath);
        SceneCheck check = checkScene(report, timings);
        checkCarButtons(report, loader.assets(), check.problems);
        return check;
    } catch (const std::exception& e) {
        // The loader's message starts with the file, which the problem's line names already.
        std::string message = e.what();
        const std::string file = contentPath + ": ";
        // Searching backwards from position 0 can match only at the very start, so this is a
        // prefix test. "Scenes/Level1.json: bad link" becomes "bad link", and a message without
        // the prefix stays whole.
        if (message.rfind(file, 0) == 0) message.erase(0, file.size());
        SceneCheck refused;
        refused.problems.push_back({contentPath, "", std::move(message)});
        return refused;
    }
}

// Command-line mistakes are settled before any scene is loaded and return 2; faults in the content
// return 1.
int run(const std::vector<std::string>& args, const fs::path& binary, std::ostream& out, std::ostream& err) {
    std::vector<std::string> contentOptions;
    bool showRoute = false;
    std::vector<std::string> paths;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h") {
            usage(out);
            return 0;
        }
        if (a == "--content") {
            if (i + 1 >= args.size()) {
                err << "levelcheck: --content needs a folder\n";
                usage(err);
                return 2;
            }
            // Steps over the folder's name as well, so the loop doesn't take it for a scene path.
            contentOptions.push_back(args[++i]);
        } else if (a == "--route") {
            showRoute = true;
        } else if (!a.empty() && a[0] == '-') {
            err << "levelcheck: unknown option " << a << "\n";
            usage(err);
            return 2;
        } else {
            paths.push_back(a);
        }
    }
    // Without the option one blank entry is added, so the loop below still runs and findContentDir
    // chooses the folder with the help of the binary's path.
    if (contentOptions.empty()) contentOptions.emplace_back();
    std::vector<fs::path> folders;
    for (const std::string& option : contentOptions) {
        // The first folder alone goes through findContentDir; further ones are used exactly as
        // given.
        folders.push_back(folders.empty() ? findContentDir(option, binary) : fs::path(option));
        // With an error code the test answers false instead of throwing, so an unreadable folder
        // gets the same message as a missing one.
        std::error_code error;
        if (!fs::is_directory(folders.back(), error)) {
            err << "levelcheck: no content folder at " << folders.back().string() << "\n";
            return 2;
        }
    }
    engine::Assets assets(folders.front());
    for (std::size_t i = 1; i < folders.size(); ++i) assets.addRoot(folders[i]);
    // All paths are looked up before the first load, so a mistyped name ends the run at once and
    // isn't mistaken for a fault in a scene.
    for (const std::string& p : paths)
        if (!assets.exists(p, ".json")) {
            err << "levelcheck: no scene file " << p << " in " << folders.front().string() << "\n";
            return 2;
        }

    // The registry and the asset kinds must be filled in before the loader reads anything that
    // uses them. Both objects are declared ahead of the loader and so outlive it.
    engine::TypeRegistry registry;
    engine::registerEngineTypes(registry);
    registerGameTypes(registry);
    engine::registerRenderAssets(assets);
    engine::registerAudioAssets(assets);
    engine::SceneLoader loader(registry, assets);

    std::vector<Problem> problems;
    if (paths.empty()) {
        try {
            // The list is copied into paths in the same statement, while the library it comes from
            // still exists.
            paths = engine::SceneLibrary::fromBuildList(registry, assets)->scenes();
        } catch (const std::exception& e) {
            err << "levelcheck: " << e.what() << "\n";
            return 1;
        }
    }
    for (const std::string& p : paths) {
        const SceneCheck check = checkFile(loader, p);
        problems.insert(problems.end(), check.problems.begin(), check.problems.end());
        // Route lines appear as each scene is checked, whereas the problems of all scenes are
        // printed together after the loop.
        if (showRoute)
            for (const Stop& stop : check.route) out << routeLine(p, stop) << "\n";
    }
    for (const Problem& p : problems) out << toLine(p) << "\n";
    // Counted apart because warnings don't fail the run: three entries with one warning read "2
    // problems, 1 warning" and return 1, while a lone warning reads "no problems, 1 warning" and
    // returns 0.
    const auto warnings =
        std::count_if(problems.begin(), problems.end(), [](const Problem& p) { return p.warning; });
    const auto failures = static_cast<std::ptrdiff_t>(problems.size()) - warnings;
    out << "levelcheck: " << paths.size() << (paths.size() == 1 ? " scene, " : " scenes, ")
        << (failures == 0 ? std::string("no problems")
                          : std::to_string(failures) + (failures == 1 ? " problem" : " problems"));
    if (warnings > 0) out << ", " << warnings << (warnings == 1 ? " warning" : " warnings");
    out << "\n";
    return failures == 0 ? 0 : 1;
}

}  // namespace moltrip::levelcheck
