// Bodies: forces and torques, moves to a point, and placements kept in step with the objects.

#include <cmath>

#include "PhysicsTestSupport.h"
#include "engine/core/Log.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/scene/TypeRegistry.h"

namespace physics_test {
namespace {

class Bodies : public PhysicsFixture {};

TEST_F(Bodies, ContinuousForceAndTorqueActOverOneStep) {
    Object& car = make("car", {0, 0});
    RigidBody& b = body(car, BodyType::dynamic);
    b.mass = 2;
    box(car, {1, 3});
    step();
    ASSERT_NEAR(b.effectiveMass(), 2, 1e-5f);
    // The mass is the component's; the inertia follows the shape: m (w^2 + h^2) / 12.
    ASSERT_NEAR(b.inertia(), 2 * (1 + 9) / 12.0f, 1e-4f);

    b.addForce({10, -4});
    b.addTorque(3);
    step();
    const float dt = static_cast<float>(kStep);
    EXPECT_NEAR(b.linearVelocity().x, 10 / 2.0f * dt, 1e-5f);
    EXPECT_NEAR(b.linearVelocity().y, -4 / 2.0f * dt, 1e-5f);
    EXPECT_NEAR(b.angularVelocity(), radiansToDegrees(3 / b.inertia() * dt), 1e-3f);

    step();  // used up: the velocity stays
    EXPECT_NEAR(b.linearVelocity().x, 10 / 2.0f * dt, 1e-5f);
    EXPECT_NEAR(b.angularVelocity(), radiansToDegrees(3 / b.inertia() * dt), 1e-3f);
}

TEST_F(Bodies, ForceAskedForInAReportActsInTheNextStep) {
    // The crash reaction pushes its car from its collision report.
    Object& zone = make("zone", {0, 0});
    box(zone, {2, 2}, true);
    Object& car = make("car", {10, 0});
    RigidBody& b = body(car, BodyType::dynamic);
    box(car, {1, 1});
    listen(car).onTrigger = [&](const TriggerEnter&) { b.addForce({0, 20}); };
    step();
    car.setPosition({0, 0, 0});
    step();
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(b.linearVelocity().y, 0);
    step();
    EXPECT_NEAR(b.linearVelocity().y, 20 * kStep, 1e-5f);
}

TEST_F(Bodies, MoveToArrivesWithinTheStep) {
    struct Case {
        const char* name;
        BodyType type;
        float damping;
        Vec2 target;
    };
    const Case cases[] = {
        {"kinematic, short", BodyType::kinematic, 0, {0.02f, -0.01f}},
        {"dynamic, short", BodyType::dynamic, 0, {0.02f, 0.01f}},
        {"dynamic with damping", BodyType::dynamic, 5, {0.1f, 0}},
        {"kinematic, beyond Box2D's travel per step", BodyType::kinematic, 0, {7, 3}},
        {"static", BodyType::fixed, 0, {1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World w;
        PhysicsWorld::addTo(w);
        Object& o = w.createObject("walker");
        auto& b = o.addComponent<RigidBody>();
        b.type = c.type;
        b.linearDamping = c.damping;
        o.addComponent<CircleCollider>();
        w.frame(kStep);
        b.moveTo(c.target);
        w.frame(kStep);
        EXPECT_NEAR(o.position().x, c.target.x, 1e-5f);
        EXPECT_NEAR(o.position().y, c.target.y, 1e-5f);
        // The move leaves no velocity behind.
        EXPECT_NEAR(b.linearVelocity().length(), 0, 1e-5f);
        w.frame(kStep);
        EXPECT_NEAR(o.position().x, c.target.x, 1e-5f);
    }
}

TEST_F(Bodies, DynamicBodyUnderATurnedParentWritesItsWorldPlacementBackAndCanSleep) {
    Object& road = make("road", {10, 5});
    road.setRotation(90);
    road.setLocalScale({2, 2});
    Object& car = make("car", {10, 5}, &road);
    car.setRotation(30);
    RigidBody& b = body(car, BodyType::dynamic);
    box(car, {1, 1});
    step();
    b.setLinearVelocity({1, 0});
    b.setAngularVelocity(90);
    step(50);  // one second
    EXPECT_NEAR(car.position().x, 11, 1e-3f);
    EXPECT_NEAR(car.position().y, 5, 1e-3f);
    EXPECT_NEAR(car.rotation(), 120, 1e-2f);

    // Once at rest it sleeps: writing back and reading the placement through the parent does not
    // look like a move by code, which would wake it every step.
    b.setLinearVelocity({0, 0});
    b.setAngularVelocity(0);
    step(60);
    EXPECT_FALSE(b.awake());
}

TEST_F(Bodies, KinematicBodyMovesByItsVelocity) {
    Object& o = make("lift", {0, 0});
    RigidBody& b = body(o, BodyType::kinematic);
    box(o, {1, 1});
    b.setLinearVelocity({2, 0});  // before the body exists: handed over when it is built
    step(25);
    EXPECT_NEAR(o.position().x, 1, 1e-4f);
}

TEST_F(Bodies, StaticColliderMovedByCodeAndResizedFollows) {
    Object& volume = make("volume", {0, 0});
    BoxCollider& shape = box(volume, {1, 1}, true);
    listen(volume);
    Object& car = make("car", {5, 0});
    body(car, BodyType::dynamic);
    box(car, {1, 1});
    step();
    EXPECT_TRUE(heard.empty());

    volume.setPosition({5, 0, 0});  // a copy placed by the game lands on the car
    step();
    EXPECT_EQ(heard.size(), 1u);

    heard.clear();
    volume.setPosition({0, 0, 0});
    step();
    shape.size = {12, 1};  // grows over the car
    step();
    EXPECT_EQ(heard.size(), 1u);

    heard.clear();
    shape.size = {1, 1};
    step();
    volume.setLocalScale({12, 1});  // scaling the object does the same
    step();
    EXPECT_EQ(heard.size(), 1u);
}

TEST_F(Bodies, BadShapesAndSettingsAreNamedAndTakeNoPart) {
    LogCapture log;
    Object& flat = make("flat", {0, 0});
    auto& line = flat.addComponent<PolygonCollider>();
    line.points = {{0, 0}, {1, 0}, {2, 0}};
    Object& few = make("few", {0, 0});
    few.addComponent<PolygonCollider>().points = {{0, 0}, {1, 0}};
    Object& empty = make("empty", {0, 0});
    box(empty, {0, 1});
    Object& heavy = make("heavy", {0, 0});
    body(heavy, BodyType::dynamic).mass = -3;
    box(heavy, {1, 1});
    step(3);
    EXPECT_TRUE(log.contains("'flat'"));
    EXPECT_TRUE(log.contains("no area"));
    EXPECT_TRUE(log.contains("'few'"));
    EXPECT_TRUE(log.contains("points"));
    EXPECT_TRUE(log.contains("'empty'"));
    EXPECT_TRUE(log.contains("size must be greater than 0"));
    EXPECT_EQ(log.count("mass must be greater than 0"), 1);
    EXPECT_FALSE(line.inPhysics());
    EXPECT_NEAR(heavy.getComponent<RigidBody>()->effectiveMass(), 1, 1e-6f);

    // Fixed in code, the shape joins at the next step.
    line.points = {{0, 0}, {1, 0}, {0, 1}};
    step();
    EXPECT_TRUE(line.inPhysics());
}

// A scale of 1e30 makes placements and targets that are not finite on every frame; each body or
// collider says so once, and a shape that large is refused before Box2D's mass of it overflows.
TEST_F(Bodies, PlacementsThatAreNotFiniteAreNamedOnceAndHugeShapesTakeNoPart) {
    LogCapture log;
    Object& giant = make("giant", {0, 0});
    giant.setLocalScale({1e30f, 1e30f});
    Object& rider = make("rider", {0, 0}, &giant);
    rider.setLocalPosition({1e10f, 0, 0});
    body(rider, BodyType::kinematic);
    box(rider, {1, 1});
    Object& post = make("post", {0, 0}, &giant);
    post.setLocalPosition({1e10f, 0, 0});
    box(post, {1, 1});
    Object& walker = make("walker", {0, 0});
    RigidBody& walking = body(walker, BodyType::kinematic);
    box(walker, {1, 1});
    Object& huge = make("huge", {5, 0});
    huge.setLocalScale({1e30f, 1e30f});
    body(huge, BodyType::dynamic);
    huge.addComponent<CircleCollider>().radius = 0.3f;
    for (int frame = 0; frame < 100; ++frame) {
        walking.moveTo(rider.position().xy());
        step();
    }
    EXPECT_EQ(log.count("'giant/rider': its placement is not finite"), 1) << log.text();
    EXPECT_EQ(log.count("'giant/post': its placement is not finite"), 1) << log.text();
    EXPECT_EQ(log.count("'walker': moveTo a point that is not finite"), 1) << log.text();
    EXPECT_EQ(log.count("'huge': the shape (after scaling) reaches further than 1000000 world units"), 1)
        << log.text();
    EXPECT_EQ(log.count("\n"), 6) << log.text();
    EXPECT_FALSE(huge.getComponent<CircleCollider>()->inPhysics());
}

TEST_F(Bodies, ConcavePolygonUsesItsHull) {
    LogCapture log;
    Object& o = make("arrow", {0, 0});
    auto& shape = o.addComponent<PolygonCollider>();
    shape.points = {{0, 0}, {2, 0}, {1, 0.2f}, {2, 2}, {0, 2}};
    step();
    EXPECT_TRUE(shape.inPhysics());
    EXPECT_TRUE(log.contains("convex hull"));
}

TEST(PhysicsTypes, RegisteredWithTheirSceneFields) {
    TypeRegistry registry;
    registerPhysicsTypes(registry);
    struct Expect {
        const char* type;
        std::vector<std::string> fields;
    };
    const Expect expected[] = {
        {"RigidBody", {"type", "mass", "linearDamping", "angularDamping", "fixedRotation"}},
        {"BoxCollider", {"offset", "isTrigger", "category", "collidesWith", "size"}},
        {"CircleCollider", {"offset", "isTrigger", "category", "collidesWith", "radius"}},
        {"PolygonCollider", {"offset", "isTrigger", "category", "collidesWith", "points"}},
    };
    for (const Expect& e : expected) {
        const TypeInfo* info = registry.find(e.type);
        ASSERT_NE(info, nullptr) << e.type;
        std::vector<std::string> names;
        for (const FieldInfo& f : info->fields) names.push_back(f.name);
        EXPECT_EQ(names, e.fields) << e.type;
    }
}

}  // namespace
}  // namespace physics_test

namespace physics_test {
namespace {

// Bodies placed by mistake on one point: a pair is pushed apart as ever, but a pile does not make a
// contact of every pair (which cost seconds a step for 2,000 bodies): a few dozen at a time take
// part, and are pushed apart, while the rest wait out of the physics; the pile says so once.
TEST_F(Bodies, APileOfBodiesOnOnePointTakesPartAFewDozenAtATime) {
    engine::LogCapture log;
    Object& a = make("a", {0, 0});
    Object& b = make("b", {0.2f, 0});
    for (Object* o : {&a, &b}) {
        body(*o, BodyType::dynamic);
        box(*o, {1, 2});
    }
    std::vector<RigidBody*> pile;
    for (int i = 0; i < 200; ++i) {
        Object& car = make("car", {40, 0});
        pile.push_back(&body(car, BodyType::dynamic));
        box(car, {1, 2});
    }
    const auto leftWherePut = [&] {
        int left = 0;
        for (RigidBody* car : pile) left += car->object().position().xy() == Vec2{40, 0};
        return left;
    };
    step(10);
    EXPECT_GT(b.position().x - a.position().x, 0.9f) << "a pair overlapping at the start is pushed apart";
    const int waiting = leftWherePut();
    EXPECT_GE(waiting, 200 - 40) << "a few dozen take part at first";
    // Those that took part taken away, the next few dozen come in.
    std::vector<RigidBody*> rest;
    for (RigidBody* car : pile) {
        if (car->object().position().xy() == Vec2{40, 0}) {
            rest.push_back(car);
        } else {
            world.remove(car->object());
        }
    }
    pile = rest;
    step(60);
    EXPECT_LE(leftWherePut(), waiting - 20);
    EXPECT_GE(leftWherePut(), waiting - 40);
    EXPECT_EQ(log.count("piled up on one another"), 1) << log.text();
}

}  // namespace
}  // namespace physics_test
