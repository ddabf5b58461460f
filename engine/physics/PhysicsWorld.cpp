#include "engine/physics/PhysicsWorld.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"

// Box2D 2.4 times every step, every island and every time-of-impact pass with gettimeofday for a
// profile (b2World::GetProfile) that nothing here reads; with one island per moving car that was a
// quarter of a physics step. These definitions take the place of the library's timer: the library
// calls its timer through the dynamic linker, which picks the program's definitions first (and a
// static Box2D archive never pulls in its own, since these satisfy every reference to it). The
// profile then reads 0; tests/engine/physics/Box2dTimerTest.cpp checks that the library uses these.
b2Timer::b2Timer() = default;
void b2Timer::Reset() {}
float b2Timer::GetMilliseconds() const { return 0; }

namespace engine {
namespace {

// Box2D clamps a body's travel to b2_maxTranslation per step; a move to a point beyond this is a
// teleport instead, so that the body still arrives in the step.
constexpr float kMaxMoveByVelocity = 0.99f * b2_maxTranslation;
// Box2D welds polygon corners closer than this (b2PolygonShape::Set).
constexpr float kWeldDistance = 0.5f * b2_linearSlop;
// Box2D asserts on polygons with (almost) no area; such outlines are refused before they get there.
constexpr float kMinPolygonArea = 1e-6f;
// Shapes reaching further than this from their body are refused: Box2D's mass of a shape of 1e30
// units overflows and its assertions end the game.
constexpr float kMaxShapeReach = 1e6f;

b2Vec2 toBox2d(Vec2 v) { return {v.x, v.y}; }
Vec2 fromBox2d(const b2Vec2& v) { return {v.x, v.y}; }
bool finite(Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

// A placement that is not finite (a scale of 1e30 on a parent) stays so frame after frame: it is
// named once per component, not on every frame.
void reportNotFinite(bool& reported, const std::string& message) {
    if (reported) return;
    reported = true;
    Log::error(message);
}
float dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
float cross(Vec2 o, Vec2 a, Vec2 b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

b2BodyType toBox2d(BodyType type) {
    switch (type) {
        case BodyType::kinematic:
            return b2_kinematicBody;
        case BodyType::fixed:
            return b2_staticBody;
        case BodyType::dynamic:
        default:
            return b2_dynamicBody;
    }
}

std::string objectPath(const Object& object) {
    std::string path = object.name();
    for (const Object* o = object.parent(); o; o = o->parent()) path = o->name() + "/" + path;
    return "'" + path + "'";
}

// The frame of `object` in the frame of `bodyObject` (an ancestor or itself), with bodyObject's
// world scale applied. False when bodyObject is not above it any more.
bool frameInBody(const Object& object, const Object& bodyObject, Vec2 bodyScale, Placement& out) {
    if (&object == &bodyObject) {
        out = Placement{};
        out.scale = bodyScale;
        return true;
    }
    if (!object.parent() || !frameInBody(*object.parent(), bodyObject, bodyScale, out)) return false;
    // The hierarchy's own composition, from local placements only, so that a collider's frame inside
    // its body does not jitter while the body moves.
    out = compose(out, object.localPlacement());
    return true;
}

RigidBody* nearestBody(Object& object) {
    for (Object* o = &object; o; o = o->parent())
        if (auto* body = o->getComponent<RigidBody>()) return body;
    return nullptr;
}

// Andrew's monotone chain; the result is counter-clockwise without collinear corners.
int convexHull(std::array<Vec2, ColliderOutline::kMaxPoints>& points, int count) {
    std::array<Vec2, ColliderOutline::kMaxPoints> welded{};
    int n = 0;
    for (int i = 0; i < count; ++i) {
        bool close = false;
        for (int j = 0; j < n && !close; ++j) {
            const Vec2 d = points[i] - welded[j];
            close = dot(d, d) < kWeldDistance * kWeldDistance;
        }
        if (!close) welded[n++] = points[i];
    }
    if (n < 3) return n;
    // Insertion sort: at most 8 points (and std::sort trips a false array-bounds warning here).
    for (int i = 1; i < n; ++i) {
        const Vec2 p = welded[i];
        int j = i;
        for (; j > 0 && (welded[j - 1].x > p.x || (welded[j - 1].x == p.x && welded[j - 1].y > p.y)); --j)
            welded[j] = welded[j - 1];
        welded[j] = p;
    }
    std::array<Vec2, 2 * ColliderOutline::kMaxPoints> hull{};
    int k = 0;
    for (int i = 0; i < n; ++i) {
        while (k >= 2 && cross(hull[k - 2], hull[k - 1], welded[i]) <= 0) --k;
        hull[k++] = welded[i];
    }
    for (int i = n - 2, lower = k + 1; i >= 0; --i) {
        while (k >= lower && cross(hull[k - 2], hull[k - 1], welded[i]) <= 0) --k;
        hull[k++] = welded[i];
    }
    const int m = k - 1;
    for (int i = 0; i < m; ++i) points[i] = hull[i];
    return m;
}

float polygonArea(const std::array<Vec2, ColliderOutline::kMaxPoints>& points, int count) {
    float area = 0;
    for (int i = 1; i + 1 < count; ++i) area += cross(points[0], points[i], points[i + 1]);
    return area / 2;
}

// Points, and the normal from a towards b, of two touching solid shapes; 0 points when apart.
int solidContact(const b2Fixture& a, const b2Transform& xfA, const b2Fixture& b, const b2Transform& xfB,
                 b2WorldManifold& out) {
    const b2Shape* sa = a.GetShape();
    const b2Shape* sb = b.GetShape();
    b2Manifold manifold;
    bool flipped = false;
    if (sa->GetType() == b2Shape::e_circle && sb->GetType() == b2Shape::e_circle) {
        b2CollideCircles(&manifold, static_cast<const b2CircleShape*>(sa), xfA,
                         static_cast<const b2CircleShape*>(sb), xfB);
    } else if (sa->GetType() == b2Shape::e_polygon && sb->GetType() == b2Shape::e_circle) {
        b2CollidePolygonAndCircle(&manifold, static_cast<const b2PolygonShape*>(sa), xfA,
                                  static_cast<const b2CircleShape*>(sb), xfB);
    } else if (sa->GetType() == b2Shape::e_circle && sb->GetType() == b2Shape::e_polygon) {
        b2CollidePolygonAndCircle(&manifold, static_cast<const b2PolygonShape*>(sb), xfB,
                                  static_cast<const b2CircleShape*>(sa), xfA);
        flipped = true;
    } else if (sa->GetType() == b2Shape::e_polygon && sb->GetType() == b2Shape::e_polygon) {
        b2CollidePolygons(&manifold, static_cast<const b2PolygonShape*>(sa), xfA,
                          static_cast<const b2PolygonShape*>(sb), xfB);
    } else {
        return 0;
    }
    if (manifold.pointCount == 0) return 0;
    if (flipped) {
        out.Initialize(&manifold, xfB, sb->m_radius, xfA, sa->m_radius);
        out.normal = -out.normal;
    } else {
        out.Initialize(&manifold, xfA, sa->m_radius, xfB, sb->m_radius);
    }
    return manifold.pointCount;
}

// The layer test Box2D's own contact filter makes: each side admits a bit of the other's category.
bool layersMeet(const b2Fixture& a, const b2Fixture& b) {
    const b2Filter& fa = a.GetFilterData();
    const b2Filter& fb = b.GetFilterData();
    return (fa.maskBits & fb.categoryBits) != 0 && (fb.maskBits & fa.categoryBits) != 0;
}

Collider* colliderOf(b2Fixture* fixture) {
    return reinterpret_cast<Collider*>(fixture->GetUserData().pointer);
}

// A contact that began during a step, sent once the step is over.
struct Report {
    Ref<Collider> a;
    Ref<Collider> b;
    bool trigger = false;
    int pointCount = 0;
    std::array<Vec2, b2_maxManifoldPoints> points{};
    Vec2 normal;  // from a towards b
};

Report makeReport(Collider& a, Collider& b, bool trigger) {
    Report r;
    r.a = refTo(a);
    r.b = refTo(b);
    r.trigger = trigger;
    return r;
}

// Bodies piled up on one another (a scene that places many on one point, or keeps making them
// there) would make a contact of every pair, and push every pair apart: a step's cost, and the
// memory, would grow with the square of the pile. So a body that touches kMostContacts others is
// in a pile: it takes no new contact, and its contacts push nothing, so the pile rests, falls asleep
// (Box2D's own sleep) and costs nothing more until something moves it; what drives into it passes
// through. No scene of the game comes near that many contacts on one body, so their steps are as
// they always were.
class ContactLimit : public b2ContactFilter {
  public:
    static constexpr int kMostContacts = 32;

    bool ShouldCollide(b2Fixture* a, b2Fixture* b) override {
        if (!b2ContactFilter::ShouldCollide(a, b)) return false;
        if (!inPile(a->GetBody()) && !inPile(b->GetBody())) return true;
        warnOnce(a->GetBody()->GetPosition());
        return false;
    }

    // Before Box2D solves a touching contact.
    static void solving(b2Contact* contact) {
        if (inPile(contact->GetFixtureA()->GetBody()) || inPile(contact->GetFixtureB()->GetBody()))
            contact->SetEnabled(false);
    }

    void warnOnce(b2Vec2 at) {
        if (warned_) return;
        warned_ = true;
        Log::warning("physics: bodies are piled up on one another near (" + std::to_string(at.x) + ", " +
                     std::to_string(at.y) + "); a body touching " + std::to_string(kMostContacts) +
                     " others pushes none of them, and more pass through it");
    }

  private:
    static bool inPile(const b2Body* body) {
        int contacts = 0;
        for (const b2ContactEdge* edge = body->GetContactList(); edge; edge = edge->next)
            if (++contacts >= kMostContacts) return true;
        return false;
    }

    bool warned_ = false;
};

// Only records: nothing may touch the world while Box2D steps.
class ContactRecorder : public b2ContactListener {
  public:
    explicit ContactRecorder(std::vector<Report>& out) : out_(out) {}

    void BeginContact(b2Contact* contact) override {
        Collider* a = colliderOf(contact->GetFixtureA());
        Collider* b = colliderOf(contact->GetFixtureB());
        if (!a || !b) return;
        // A sensor's manifold has no points and a meaningless normal: triggers carry neither.
        const bool trigger = contact->GetFixtureA()->IsSensor() || contact->GetFixtureB()->IsSensor();
        Report r = makeReport(*a, *b, trigger);
        if (!trigger) {
            b2WorldManifold world;
            contact->GetWorldManifold(&world);
            r.pointCount = contact->GetManifold()->pointCount;
            for (int i = 0; i < r.pointCount; ++i) r.points[i] = fromBox2d(world.points[i]);
            r.normal = fromBox2d(world.normal);
        }
        out_.push_back(std::move(r));
    }

    void PreSolve(b2Contact* contact, const b2Manifold*) override { ContactLimit::solving(contact); }

  private:
    std::vector<Report>& out_;
};

// The kinematic pass's touching pairs, keyed by the two fixtures' serial numbers (smaller first):
// an open-addressed table reused from step to step and emptied by starting a new generation, so
// that adding or finding a pair costs the same however many pairs touch. (A sorted vector made every
// insertion move the pairs after it: the pass grew with the square of the touching pairs.)
class PairSet {
  public:
    // False when the pair is in the set already.
    bool insert(std::uint64_t a, std::uint64_t b) {
        if (2 * (size_ + 1) > slots_.size()) grow();
        Slot& slot = slots_[slotOf(slots_, generation_, a, b)];
        if (slot.generation == generation_) return false;
        slot = {a, b, generation_};
        ++size_;
        return true;
    }
    bool contains(std::uint64_t a, std::uint64_t b) const {
        return !slots_.empty() && slots_[slotOf(slots_, generation_, a, b)].generation == generation_;
    }
    void clear() {
        size_ = 0;
        if (++generation_ == 0) {  // after four billion steps: mark every slot empty for real
            for (Slot& slot : slots_) slot.generation = 0;
            generation_ = 1;
        }
    }
    void swap(PairSet& other) noexcept {
        slots_.swap(other.slots_);
        std::swap(size_, other.size_);
        std::swap(generation_, other.generation_);
    }

  private:
    struct Slot {
        std::uint64_t a = 0;
        std::uint64_t b = 0;
        std::uint32_t generation = 0;  // live only in the set's current generation
    };

    // The pair's slot, or the empty slot where it would go; the table is never full.
    static std::size_t slotOf(const std::vector<Slot>& slots, std::uint32_t generation, std::uint64_t a,
                              std::uint64_t b) {
        const std::size_t mask = slots.size() - 1;
        std::uint64_t h = a * 0x9E3779B97F4A7C15ull + b;  // then splitmix64's finaliser
        h = (h ^ (h >> 30)) * 0xBF58476D1CE4E5B9ull;
        h = (h ^ (h >> 27)) * 0x94D049BB133111EBull;
        h ^= h >> 31;
        for (std::size_t i = static_cast<std::size_t>(h) & mask;; i = (i + 1) & mask) {
            const Slot& slot = slots[i];
            if (slot.generation != generation || (slot.a == a && slot.b == b)) return i;
        }
    }

    void grow() {
        std::vector<Slot> bigger(std::max<std::size_t>(64, 2 * slots_.size()));
        for (const Slot& slot : slots_)
            if (slot.generation == generation_) bigger[slotOf(bigger, generation_, slot.a, slot.b)] = slot;
        slots_.swap(bigger);
    }

    std::vector<Slot> slots_;  // a power of two long, at most half full
    std::size_t size_ = 0;
    std::uint32_t generation_ = 1;
};

// Counts the solid fixtures of other dynamic bodies that a fixture overlaps, up to a limit.
class OverlapCount : public b2QueryCallback {
  public:
    OverlapCount(const b2Fixture& fixture, int limit) : fixture_(fixture), limit_(limit) {}
    int count = 0;
    bool ReportFixture(b2Fixture* other) override {
        const b2Body* body = other->GetBody();
        if (body == fixture_.GetBody() || body->GetType() != b2_dynamicBody || other->IsSensor()) return true;
        if (b2TestOverlap(fixture_.GetShape(), 0, other->GetShape(), 0, fixture_.GetBody()->GetTransform(),
                          body->GetTransform()))
            ++count;
        return count < limit_;
    }

  private:
    const b2Fixture& fixture_;
    int limit_;
};

// Collects the fixtures whose boxes overlap a box.
class FixtureQuery : public b2QueryCallback {
  public:
    std::vector<b2Fixture*> found;
    bool ReportFixture(b2Fixture* fixture) override {
        found.push_back(fixture);
        return true;
    }
};

}  // namespace

struct PhysicsWorld::Impl {
    explicit Impl(Settings s) : settings(s), recorder(reports), world(b2Vec2(0, 0)) {
        world.SetContactListener(&recorder);
        world.SetContactFilter(&limit);
    }

    Settings settings;
    std::vector<Report> reports;
    ContactRecorder recorder;  // outlives the Box2D world that calls it
    ContactLimit limit;        // the same
    // Dynamic bodies made inside a pile (ContactLimit::kMostContacts others where they appeared)
    // stay out of Box2D until the pile around them has thinned: Box2D would look at every pair of
    // a pile in the step after it was made, and a pile of 20,000 held it there for minutes.
    std::vector<RigidBody*> piled;
    static constexpr std::uint64_t kPileCheckSteps = 50;
    b2World world;
    std::vector<RigidBody*> bodies;    // registration order, which keeps runs deterministic
    std::vector<Collider*> colliders;  // registration order
    bool dirty = false;                // bodies to build or colliders to resolve
    // Colliders whose body may have changed (just switched on, their body built or taken down, moved
    // to another parent): only these are resolved again, not every collider of the scene.
    std::vector<Collider*> unresolved;
    std::vector<Collider*> resolving;
    std::uint64_t nextRegistration = 1;
    bool scanned = false;
    // Pairs with a kinematic body that Box2D does not look at, touching after the last step; and the
    // pairs found in this step (kept to reuse its memory).
    PairSet kinematicTouching;
    PairSet touchingNow;
    std::uint64_t nextFixtureSerial = 1;
    std::vector<RigidBody*> placed;  // bodies code placed for this step, in registration order
    FixtureQuery query;
    // The problem an outline asked again every step would name (a built one has none): kept here, so
    // that the check holds no string of its own to free, which in the browser build would send
    // each collider's call through the exception trampolines.
    std::string unusedProblem;

    // ---------------------------------------------------------------- bodies

    static float validMass(const RigidBody& rb) {
        return rb.mass > 0 && std::isfinite(rb.mass) ? rb.mass : 1;
    }
    static float validDamping(float value) { return value >= 0 && std::isfinite(value) ? value : 0; }

    // Bad values are named once, when the body is built with them or they are set.
    static void checkSettings(const RigidBody& rb, bool mass, bool linearDamping, bool angularDamping) {
        const std::string where = "RigidBody on object " + objectPath(rb.object()) + ": ";
        if (mass && validMass(rb) != rb.mass)
            Log::error(where + "mass must be greater than 0, found " + std::to_string(rb.mass) +
                       "; 1 is used");
        if (linearDamping && validDamping(rb.linearDamping) != rb.linearDamping)
            Log::error(where + "linearDamping must be 0 or more, found " + std::to_string(rb.linearDamping) +
                       "; 0 is used");
        if (angularDamping && validDamping(rb.angularDamping) != rb.angularDamping)
            Log::error(where + "angularDamping must be 0 or more, found " +
                       std::to_string(rb.angularDamping) + "; 0 is used");
    }

    void createBody(RigidBody& rb) {
        auto& s = rb.state_;
        const Placement p = rb.object().worldPlacement();
        Vec2 position = p.position.xy();
        float rotation = p.rotation;
        if (!finite(position) || !std::isfinite(rotation)) {
            reportNotFinite(s.reportedNotFinite, "RigidBody on object " + objectPath(rb.object()) +
                                                     ": its placement is not finite");
            position = {};
            rotation = 0;
        }
        b2BodyDef def;
        def.type = toBox2d(rb.type);
        def.position = toBox2d(position);
        def.angle = degreesToRadians(rotation);
        checkSettings(rb, rb.type == BodyType::dynamic, true, true);
        def.linearDamping = validDamping(rb.linearDamping);
        def.angularDamping = validDamping(rb.angularDamping);
        def.fixedRotation = rb.fixedRotation;
        def.userData.pointer = reinterpret_cast<uintptr_t>(&rb);
        s.body = world.CreateBody(&def);
        s.lastPosition = position;
        s.lastRotation = rotation;
        s.lastBodyPosition = position;
        s.lastBodyAngle = def.angle;
        s.lastScale = p.scale;
        s.builtType = rb.type;
        s.builtMass = rb.mass;
        s.builtLinearDamping = rb.linearDamping;
        s.builtAngularDamping = rb.angularDamping;
        s.builtFixedRotation = rb.fixedRotation;
        applyMass(rb);
        if (s.velocity) s.body->SetLinearVelocity(toBox2d(*s.velocity));
        if (s.angularVelocity) s.body->SetAngularVelocity(*s.angularVelocity);
        s.velocity.reset();
        s.angularVelocity.reset();
        if (s.force != Vec2{} || s.torque != 0) {
            s.body->ApplyForceToCenter(toBox2d(s.force), true);
            s.body->ApplyTorque(s.torque, true);
            s.force = {};
            s.torque = 0;
        }
    }

    // The body's mass is the component's, spread over its shapes by their areas.
    void applyMass(RigidBody& rb) {
        b2Body* body = rb.state_.body;
        if (!body || body->GetType() != b2_dynamicBody) return;
        const float mass = validMass(rb);
        body->ResetMassData();
        b2MassData data;
        body->GetMassData(&data);
        const Vec2 center = fromBox2d(data.center);
        const float offCenter = mass * dot(center, center);
        if (data.mass > 0) {
            const float aboutCenter = data.I - data.mass * dot(center, center);
            data.I = aboutCenter * (mass / data.mass) + offCenter;
            // Box2D asserts that what is left about the centre is positive.
            if (!(data.I - offCenter > 0)) data.I = 0;
        } else {
            data.center = b2Vec2(0, 0);
            data.I = 0;
        }
        data.mass = mass;
        body->SetMassData(&data);
    }

    // Box2D leaves contacts of sleeping bodies alone: a shape that appears or jumps onto a resting
    // body must wake it, or the entry would wait until something else does.
    void wakeAround(b2Body& body) {
        if (body.GetType() != b2_staticBody) {
            body.SetAwake(true);
            return;
        }
        for (b2Fixture* f = body.GetFixtureList(); f; f = f->GetNext()) {
            b2AABB box;
            f->GetShape()->ComputeAABB(&box, body.GetTransform(), 0);
            query.found.clear();
            world.QueryAABB(&query, box);
            for (b2Fixture* g : query.found)
                if (g->GetBody()->GetType() != b2_staticBody) g->GetBody()->SetAwake(true);
        }
    }

    void queue(Collider& c) {
        dirty = true;
        if (c.state_.queued) return;
        c.state_.queued = true;
        unresolved.push_back(&c);
    }

    void destroyBody(RigidBody& rb) {
        auto& s = rb.state_;
        std::erase(piled, &rb);
        for (Collider* c : colliders) {
            if (c->state_.owner != &rb) continue;
            queue(*c);
            c->state_.fixture = nullptr;  // Box2D destroys it with the body (its pairs go by its serial)
            c->state_.owner = nullptr;
        }
        if (s.body) world.DestroyBody(s.body);
        s.body = nullptr;
        s.moveTarget.reset();
        s.restoreAfterMove = false;
        dirty = true;
    }

    // A body placed by code (a path follower, every frame) jumps there with SetTransform, which keeps
    // every contact's timing: what it overlaps where it lands is reported in the same step. But
    // SetTransform re-inserts the body into Box2D's tree with bounds only 0.1 larger than its
    // shapes, as if it stood still, so a car moving 0.1 a step was re-inserted every step. Before the
    // jump, each shape's bounds are moved the way Box2D moves them for a body that travels by
    // velocity (stretched ahead along the travel); SetTransform then finds them large enough and
    // leaves the tree alone, and the tree changes only every few steps. The travel handed to Box2D is
    // capped so that the stretch stays within what SetTransform accepts (Box2D re-inserts when the
    // bounds exceed a shape's by more than 5 times its margin).
    void stretchBoundsAhead(b2Body& body, const b2Transform& to) {
        if (!body.IsEnabled()) return;
        constexpr float kMaxTravel = 0.95f * 4 * b2_aabbExtension / b2_aabbMultiplier;
        const b2Vec2 travel = to.p - body.GetTransform().p;
        const b2Vec2 capped(std::clamp(travel.x, -kMaxTravel, kMaxTravel),
                            std::clamp(travel.y, -kMaxTravel, kMaxTravel));
        // b2ContactManager's broad phase is public; the world itself is ours and not const.
        b2BroadPhase& broadPhase = const_cast<b2ContactManager&>(world.GetContactManager()).m_broadPhase;
        for (b2Fixture* f = body.GetFixtureList(); f; f = f->GetNext()) {
            const int children = f->GetShape()->GetChildCount();
            for (int child = 0; child < children; ++child) {
                // A fixture's proxies are public b2FixtureProxy records whose first member is the
                // box GetAABB returns.
                const auto& proxy = reinterpret_cast<const b2FixtureProxy&>(f->GetAABB(child));
                b2AABB box;
                f->GetShape()->ComputeAABB(&box, to, child);
                // Still inside its bounds: SetTransform leaves the tree alone anyway.
                if (broadPhase.GetFatAABB(proxy.proxyId).Contains(box)) continue;
                broadPhase.MoveProxy(proxy.proxyId, box, capped);
            }
        }
    }

    // Code moved the object, the settings changed, or a move or velocity was asked for.
    void syncBody(RigidBody& rb, float step) {
        auto& s = rb.state_;
        b2Body* body = s.body;
        const Placement p = rb.object().worldPlacement();
        const Vec2 position = p.position.xy();
        s.lastScale = p.scale;
        if ((position != s.lastPosition || p.rotation != s.lastRotation) && finite(position) &&
            std::isfinite(p.rotation)) {
            const float angle = degreesToRadians(p.rotation);
            // Box2D keeps the body's rotation made from its angle: a car on a straight keeps its turn.
            const b2Rot turn = angle == body->GetAngle() ? body->GetTransform().q : b2Rot(angle);
            stretchBoundsAhead(*body, b2Transform(toBox2d(position), turn));
            body->SetTransform(toBox2d(position), angle);
            wakeAround(*body);  // SetTransform leaves a sleeping body asleep
            placed.push_back(&rb);
            s.lastPosition = position;
            s.lastRotation = p.rotation;
            s.lastBodyPosition = position;
            s.lastBodyAngle = angle;
        }

        bool massChanged = rb.mass != s.builtMass;
        if (rb.type != s.builtType) {
            body->SetType(toBox2d(rb.type));
            s.builtType = rb.type;
            massChanged = true;
        }
        if (rb.fixedRotation != s.builtFixedRotation) {
            body->SetFixedRotation(rb.fixedRotation);
            s.builtFixedRotation = rb.fixedRotation;
            massChanged = true;
        }
        const bool linearChanged = rb.linearDamping != s.builtLinearDamping;
        const bool angularChanged = rb.angularDamping != s.builtAngularDamping;
        if (linearChanged || angularChanged || rb.mass != s.builtMass)
            checkSettings(rb, rb.mass != s.builtMass, linearChanged, angularChanged);
        if (linearChanged) {
            body->SetLinearDamping(validDamping(rb.linearDamping));
            s.builtLinearDamping = rb.linearDamping;
        }
        if (angularChanged) {
            body->SetAngularDamping(validDamping(rb.angularDamping));
            s.builtAngularDamping = rb.angularDamping;
        }
        if (massChanged) {
            applyMass(rb);
            s.builtMass = rb.mass;
        }

        if (s.moveTarget) {
            const Vec2 target = *s.moveTarget;
            s.moveTarget.reset();
            const Vec2 from = fromBox2d(body->GetPosition());
            const Vec2 delta = target - from;
            if (!finite(target)) {
                reportNotFinite(s.reportedNotFinite, "RigidBody on object " + objectPath(rb.object()) +
                                                         ": moveTo a point that is not finite");
            } else if (rb.type == BodyType::fixed || delta.length() > kMaxMoveByVelocity) {
                body->SetTransform(toBox2d(target), body->GetAngle());
                wakeAround(*body);
                s.teleportedByMove = true;
            } else {
                s.restoreAfterMove = true;
                s.velocityBeforeMove = fromBox2d(body->GetLinearVelocity());
                // Box2D damps a dynamic body's velocity before moving it; ask for that much more.
                const float damping = rb.type == BodyType::dynamic ? 1 + step * body->GetLinearDamping() : 1;
                body->SetLinearVelocity(toBox2d(delta * (damping / step)));
                body->SetAwake(true);
            }
        }
    }

    // A dynamic body that code places every step (a path follower's car) has no velocity of its own:
    // until it touches something, Box2D's step would solve it as an island of its own and re-sync
    // its bounds, and neither changes it. Such a body rests through the step instead, which takes
    // it out of both; the next placement wakes it again. A body whose shapes overlap anything's
    // bounds stays awake, so that every contact is found and solved exactly as before. Box2D finds
    // the step's new pairs first thing in its step; they are found here instead, from the same
    // state, so that the bodies' contact lists are complete when they are looked at.
    void restPlacedBodies() {
        if (placed.empty()) return;
        const_cast<b2ContactManager&>(world.GetContactManager()).FindNewContacts();
        for (RigidBody* rb : placed) {
            b2Body* body = rb->state_.body;
            if (!body || body->GetType() != b2_dynamicBody || !body->IsAwake() || rb->state_.pushedThisStep ||
                body->GetContactList() || body->GetJointList() || body->GetLinearVelocity() != b2Vec2(0, 0) ||
                body->GetAngularVelocity() != 0)
                continue;
            body->SetAwake(false);
        }
        placed.clear();
    }

    // After the step: bodies that moved write their placement back.
    void writeBack(RigidBody& rb) {
        auto& s = rb.state_;
        b2Body* body = s.body;
        if (s.restoreAfterMove) {
            s.restoreAfterMove = false;
            body->SetLinearVelocity(toBox2d(s.velocityBeforeMove));
        }
        const bool teleported = s.teleportedByMove;
        s.teleportedByMove = false;
        if (!teleported && (body->GetType() == b2_staticBody || !body->IsAwake())) return;
        const Vec2 position = fromBox2d(body->GetPosition());
        const float angle = body->GetAngle();
        if (position == s.lastBodyPosition && angle == s.lastBodyAngle) return;
        Object& object = rb.object();
        Placement p = object.worldPlacement();
        p.position.x = position.x;
        p.position.y = position.y;
        p.rotation = radiansToDegrees(angle);
        object.setWorldPlacement(p);
        // What the object reads back (after its parents' frames) is what code-moved detection compares.
        const Placement back = object.worldPlacement();
        s.lastPosition = back.position.xy();
        s.lastRotation = back.rotation;
        s.lastBodyPosition = position;
        s.lastBodyAngle = angle;
    }

    // ---------------------------------------------------------------- colliders

    void destroyFixture(Collider& c) {
        auto& s = c.state_;
        if (s.fixture) {
            // Its touching pairs, keyed by this fixture's serial, are forgotten with it.
            s.fixture->GetBody()->DestroyFixture(s.fixture);
            s.fixture = nullptr;
            if (s.owner) applyMass(*s.owner);
        }
    }

    void destroyOwnBody(Collider& c) {
        auto& s = c.state_;
        if (!s.ownBody) return;
        world.DestroyBody(s.ownBody);  // and the fixture on it (its pairs go by its serial)
        s.ownBody = nullptr;
        s.fixture = nullptr;
    }

    void createOwnBody(Collider& c) {
        auto& s = c.state_;
        const Placement p = c.object().worldPlacement();
        Vec2 position = p.position.xy();
        float rotation = p.rotation;
        if (!finite(position) || !std::isfinite(rotation)) {
            reportNotFinite(s.reportedNotFinite,
                            "collider on object " + objectPath(c.object()) + ": its placement is not finite");
            position = {};
            rotation = 0;
        }
        b2BodyDef def;
        def.type = b2_staticBody;
        def.position = toBox2d(position);
        def.angle = degreesToRadians(rotation);
        s.ownBody = world.CreateBody(&def);
        s.lastPosition = position;
        s.lastRotation = rotation;
    }

    // The body the collider's shape belongs on, and the body component it belongs to.
    void resolve(Collider& c) {
        auto& s = c.state_;
        RigidBody* rb = nearestBody(c.object());
        if (rb && rb->state_.physics == nullptr) {
            // A body component that is switched off takes its colliders out with it. Its pointer is
            // not kept: it may be removed without telling anyone.
            destroyFixture(c);
            destroyOwnBody(c);
            s.owner = nullptr;
            s.failed = false;
            return;
        }
        b2Body* target = rb ? rb->state_.body : s.ownBody;
        if (rb == s.owner && target && (s.fixture ? s.fixture->GetBody() == target : s.failed)) return;
        destroyFixture(c);
        if (rb) destroyOwnBody(c);
        s.owner = rb;
        if (!rb) {
            if (!s.ownBody) createOwnBody(c);
            target = s.ownBody;
        }
        if (target) buildFixture(c, *target);
    }

    // The collider's frame inside its body; false when the hierarchy between them changed.
    bool colliderFrame(Collider& c, Placement& frame) {
        auto& s = c.state_;
        if (s.owner) return frameInBody(c.object(), s.owner->object(), s.owner->state_.lastScale, frame);
        frame = Placement{};
        frame.scale = c.object().worldPlacement().scale;
        return true;
    }

    void buildFixture(Collider& c, b2Body& body) {
        auto& s = c.state_;
        Placement frame;
        if (!colliderFrame(c, frame)) {
            queue(c);
            return;
        }
        ColliderOutline outline;
        std::string problem;
        const bool ok = c.outline(outline, problem);
        s.builtOutline = outline;
        s.builtPosition = frame.position.xy();
        s.builtRotation = frame.rotation;
        s.builtScale = frame.scale;
        s.builtTrigger = c.isTrigger;
        s.builtCategory = c.category;
        s.builtCollidesWith = c.collidesWith;
        s.failed = true;
        if (!ok) {
            Log::error("collider on object " + objectPath(c.object()) + ": " + problem);
            return;
        }

        const Vec2 origin = frame.position.xy();
        auto place = [&](Vec2 p) {
            return origin + rotate({p.x * frame.scale.x, p.y * frame.scale.y}, frame.rotation);
        };
        b2CircleShape circle;
        b2PolygonShape polygon;
        b2Shape* shape = nullptr;
        if (outline.circle) {
            const float radius = outline.radius * std::max(std::abs(frame.scale.x), std::abs(frame.scale.y));
            if (!(radius > 0) || !std::isfinite(radius)) {
                Log::error("collider on object " + objectPath(c.object()) + ": the scaled radius is 0");
                return;
            }
            if (!(radius + place(outline.center).length() <= kMaxShapeReach)) {
                Log::error("collider on object " + objectPath(c.object()) + ": the shape (after scaling) " +
                           "reaches further than 1000000 world units");
                return;
            }
            circle.m_p = toBox2d(place(outline.center));
            circle.m_radius = radius;
            shape = &circle;
        } else {
            std::array<Vec2, ColliderOutline::kMaxPoints> points{};
            for (int i = 0; i < outline.count; ++i) {
                points[i] = place(outline.points[i]);
                if (!(points[i].length() <= kMaxShapeReach)) {
                    Log::error("collider on object " + objectPath(c.object()) +
                               ": the shape (after scaling) " + "reaches further than 1000000 world units");
                    return;
                }
            }
            const int n = convexHull(points, outline.count);
            if (n < 3 || polygonArea(points, n) < kMinPolygonArea) {
                Log::error("collider on object " + objectPath(c.object()) +
                           ": the shape (after scaling) has no area");
                return;
            }
            if (n < outline.count)
                Log::warning("collider on object " + objectPath(c.object()) +
                             ": the outline is not convex or repeats a point; its convex hull is used");
            b2Vec2 vertices[ColliderOutline::kMaxPoints];
            for (int i = 0; i < n; ++i) vertices[i] = toBox2d(points[i]);
            polygon.Set(vertices, n);
            shape = &polygon;
        }
        b2FixtureDef def;
        def.shape = shape;
        def.density = 1;  // the body's mass is set afterwards; density only spreads it
        def.isSensor = c.isTrigger;
        def.filter.categoryBits = c.category;
        def.filter.maskBits = c.collidesWith;
        def.userData.pointer = reinterpret_cast<uintptr_t>(&c);
        s.fixture = body.CreateFixture(&def);
        s.fixtureSerial = nextFixtureSerial++;
        s.failed = false;
        if (s.owner) applyMass(*s.owner);
        wakeAround(body);
        if (s.owner && !c.isTrigger && body.GetType() == b2_dynamicBody && body.IsEnabled() && inPile(body)) {
            limit.warnOnce(body.GetPosition());
            body.SetEnabled(false);
            piled.push_back(s.owner);
        }
    }

    bool inPile(const b2Body& body) {
        int overlaps = 0;
        for (const b2Fixture* f = body.GetFixtureList(); f && overlaps < ContactLimit::kMostContacts;
             f = f->GetNext()) {
            if (f->IsSensor()) continue;
            b2AABB box;  // from the shape: a body out of Box2D has no bounds in its tree
            f->GetShape()->ComputeAABB(&box, body.GetTransform(), 0);
            OverlapCount count(*f, ContactLimit::kMostContacts - overlaps);
            world.QueryAABB(&count, box);
            overlaps += count.count;
        }
        return overlaps >= ContactLimit::kMostContacts;
    }

    // Bodies kept out of a pile come back once fewer than the limit are left where they stand, so a
    // pile comes apart a few dozen bodies at a time.
    void returnPiledBodies() {
        std::erase_if(piled, [this](RigidBody* rb) {
            b2Body* body = rb->state_.body;
            if (!body) return true;
            if (inPile(*body)) return false;
            body->SetEnabled(true);
            return true;
        });
    }

    // A collider whose fields, scale or place inside its body changed is rebuilt.
    void syncCollider(Collider& c) {
        auto& s = c.state_;
        Placement p;
        if (s.ownBody) {
            p = c.object().worldPlacement();
            const Vec2 position = p.position.xy();
            if ((position != s.lastPosition || p.rotation != s.lastRotation) && finite(position) &&
                std::isfinite(p.rotation)) {
                s.ownBody->SetTransform(toBox2d(position), degreesToRadians(p.rotation));
                wakeAround(*s.ownBody);
                s.lastPosition = position;
                s.lastRotation = p.rotation;
            }
        }
        if (!s.owner && !s.ownBody) {
            // Held silent by a switched-off body: listen for that body going or coming back.
            RigidBody* rb = nearestBody(c.object());
            if (!rb || rb->state_.physics) queue(c);
            return;
        }
        b2Body* body = s.owner ? s.owner->state_.body : s.ownBody;
        if (!body || (!s.fixture && !s.failed)) return;
        Placement frame;
        if (s.ownBody) {
            frame.scale = p.scale;  // what colliderFrame gives, without composing the placement again
        } else if (!colliderFrame(c, frame)) {
            queue(c);  // moved to another parent: find its body again
            return;
        }
        if (frame.position.xy() != s.builtPosition || frame.rotation != s.builtRotation ||
            frame.scale != s.builtScale || c.isTrigger != s.builtTrigger || c.category != s.builtCategory ||
            c.collidesWith != s.builtCollidesWith || !sameOutline(c, s.builtOutline)) {
            destroyFixture(c);
            buildFixture(c, *body);
        }
    }

    // Every collider asks this every step: only the parts of the outline its kind uses are compared
    // (an outline comes whole from its collider, the rest left as made).
    bool sameOutline(const Collider& c, const ColliderOutline& built) {
        ColliderOutline outline;
        c.outline(outline, unusedProblem);
        if (outline.circle != built.circle || outline.count != built.count) return false;
        if (outline.circle) return outline.center == built.center && outline.radius == built.radius;
        return std::equal(outline.points.begin(), outline.points.begin() + outline.count,
                          built.points.begin());
    }

    // ---------------------------------------------------------------- kinematic overlaps

    // Box2D only makes contacts where one side is dynamic. A body moved by code (kinematic) must still
    // meet static trigger volumes, static obstacles and other kinematic bodies.
    void findKinematicContacts() {
        PairSet& touching = touchingNow;
        touching.clear();
        for (RigidBody* rb : bodies) {
            b2Body* body = rb->state_.body;
            if (!body || body->GetType() != b2_kinematicBody) continue;
            const b2Transform& xf = body->GetTransform();
            for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
                Collider* a = colliderOf(f);
                if (!a) continue;
                b2AABB box;
                f->GetShape()->ComputeAABB(&box, xf, 0);
                query.found.clear();
                world.QueryAABB(&query, box);
                for (b2Fixture* g : query.found) {
                    b2Body* other = g->GetBody();
                    if (other == body || other->GetType() == b2_dynamicBody) continue;
                    Collider* b = colliderOf(g);
                    if (!b || !layersMeet(*f, *g)) continue;
                    const std::uint64_t low = std::min(a->state_.fixtureSerial, b->state_.fixtureSerial);
                    const std::uint64_t high = std::max(a->state_.fixtureSerial, b->state_.fixtureSerial);
                    if (touching.contains(low, high)) continue;
                    const bool trigger = f->IsSensor() || g->IsSensor();
                    b2WorldManifold manifold;
                    int points = 0;
                    if (trigger) {
                        if (!b2TestOverlap(f->GetShape(), 0, g->GetShape(), 0, xf, other->GetTransform()))
                            continue;
                    } else {
                        points = solidContact(*f, xf, *g, other->GetTransform(), manifold);
                        if (points == 0) continue;
                    }
                    touching.insert(low, high);
                    if (kinematicTouching.contains(low, high)) continue;
                    Report r = makeReport(*a, *b, trigger);
                    r.pointCount = points;
                    for (int i = 0; i < points; ++i) r.points[i] = fromBox2d(manifold.points[i]);
                    r.normal = fromBox2d(manifold.normal);
                    reports.push_back(std::move(r));
                }
            }
        }
        kinematicTouching.swap(touching);
    }

    // ---------------------------------------------------------------- reports

    bool live(const PhysicsWorld& self, Collider* c) const {
        return c && c->state_.physics == &self && c->isActiveAndEnabled();
    }

    void deliver(World& w, const PhysicsWorld& self, Collider& receiver, Collider& other, const Report& r,
                 bool asA) {
        auto send = [&](Object& to) {
            if (!live(self, &receiver) || !live(self, &other)) return;
            if (r.trigger) {
                w.sendTriggerEnter(to, TriggerEnter{&other, &other.object()});
            } else {
                Collision collision{&other, &other.object(), {}};
                const Vec2 normal = asA ? r.normal : r.normal * -1.0f;
                for (int i = 0; i < r.pointCount; ++i) collision.contacts.push_back({r.points[i], normal});
                w.sendCollisionBegin(to, collision);
            }
        };
        Object& own = receiver.object();
        send(own);
        Object& carrier = receiver.bodyObject();
        if (&carrier != &own) send(carrier);
    }

    void dispatch(World& w, const PhysicsWorld& self) {
        std::vector<Report> pending;
        pending.swap(reports);
        for (const Report& r : pending) {
            Collider* a = r.a.get();
            Collider* b = r.b.get();
            if (!live(self, a) || !live(self, b)) continue;
            deliver(w, self, *a, *b, r, true);
            deliver(w, self, *b, *a, r, false);
        }
    }
};

// ---------------------------------------------------------------- PhysicsWorld

PhysicsWorld::PhysicsWorld() : PhysicsWorld(Settings{}) {}

PhysicsWorld::PhysicsWorld(Settings settings) : impl_(std::make_unique<Impl>(settings)) {}

PhysicsWorld::~PhysicsWorld() {
    // Components that outlive the system forget it; Box2D frees its bodies with its world.
    for (RigidBody* rb : impl_->bodies) {
        rb->state_.physics = nullptr;
        rb->state_.body = nullptr;
    }
    for (Collider* c : impl_->colliders) {
        c->state_.physics = nullptr;
        c->state_.fixture = nullptr;
        c->state_.ownBody = nullptr;
        c->state_.owner = nullptr;
    }
}

PhysicsWorld& PhysicsWorld::addTo(World& world) { return world.addSystem(std::make_unique<PhysicsWorld>()); }

int PhysicsWorld::bodyCount() const { return impl_->world.GetBodyCount(); }

void PhysicsWorld::add(RigidBody& body) {
    body.state_.physics = this;
    impl_->bodies.push_back(&body);
    impl_->dirty = true;
    // The colliders on and below its object may belong to it now.
    const Object& carrier = body.object();
    for (Collider* c : impl_->colliders)
        for (const Object* o = &c->object(); o; o = o->parent())
            if (o == &carrier) {
                impl_->queue(*c);
                break;
            }
}

void PhysicsWorld::remove(RigidBody& body) {
    impl_->destroyBody(body);
    std::erase(impl_->bodies, &body);
    body.state_.physics = nullptr;
}

void PhysicsWorld::add(Collider& collider) {
    collider.state_.physics = this;
    collider.state_.registration = impl_->nextRegistration++;
    impl_->colliders.push_back(&collider);
    impl_->queue(collider);
}

void PhysicsWorld::remove(Collider& collider) {
    impl_->destroyFixture(collider);
    impl_->destroyOwnBody(collider);
    collider.state_.owner = nullptr;
    collider.state_.failed = false;
    std::erase(impl_->colliders, &collider);
    if (collider.state_.queued) std::erase(impl_->unresolved, &collider);
    collider.state_.queued = false;
    collider.state_.physics = nullptr;
}

void PhysicsWorld::prepare() {
    Impl& d = *impl_;
    // A pass can find a collider moved to another parent, which asks for one more.
    for (int pass = 0; pass < 4 && d.dirty; ++pass) {
        d.dirty = false;
        for (RigidBody* rb : d.bodies)
            if (!rb->state_.body) d.createBody(*rb);
        // In registration order, which keeps Box2D's fixtures, and so the runs, as they always were.
        d.resolving.swap(d.unresolved);
        std::sort(d.resolving.begin(), d.resolving.end(), [](const Collider* a, const Collider* b) {
            return a->state_.registration < b->state_.registration;
        });
        for (Collider* c : d.resolving) {
            c->state_.queued = false;
            d.resolve(*c);
        }
        d.resolving.clear();
    }
}

void PhysicsWorld::physicsStep(World& world, float step) {
    Impl& d = *impl_;
    if (!d.scanned) {
        // Components switched on before the system was added.
        d.scanned = true;
        for (RigidBody* rb : world.findAll<RigidBody>())
            if (rb->isActiveAndEnabled() && !rb->state_.physics) add(*rb);
        for (Collider* c : world.findAll<Collider>())
            if (c->isActiveAndEnabled() && !c->state_.physics) add(*c);
    }
    prepare();
    for (RigidBody* rb : d.bodies)
        if (rb->state_.body) d.syncBody(*rb, step);
    for (Collider* c : d.colliders) d.syncCollider(*c);
    prepare();

    if (!d.piled.empty() && steps_ % Impl::kPileCheckSteps == 0) d.returnPiledBodies();
    d.restPlacedBodies();
    d.world.Step(step, d.settings.velocityIterations, d.settings.positionIterations);
    ++steps_;

    for (RigidBody* rb : d.bodies) {
        rb->state_.pushedThisStep = false;
        if (rb->state_.body) d.writeBack(*rb);
    }
    d.findKinematicContacts();
    d.dispatch(world, *this);
}

}  // namespace engine
