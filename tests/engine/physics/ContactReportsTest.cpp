// Trigger entries and collision beginnings, as components on both sides hear them.

#include <algorithm>
#include <cmath>

#include "PhysicsTestSupport.h"

namespace physics_test {
namespace {

std::vector<std::string> sorted(std::vector<std::string> v) {
    std::sort(v.begin(), v.end());
    return v;
}
using Lines = std::vector<std::string>;

class ContactReports : public PhysicsFixture {};

// A body that walks to a target by moving to a point every physics step, as passengers do.
class Walker : public Component {
  public:
    Vec2 target;
    float speed = 10;  // world units per second

  protected:
    void onFixedUpdate() override {
        const Vec2 p = object().position().xy();
        const Vec2 d = target - p;
        const float length = d.length();
        const Vec2 u = length > 1e-5f ? d * (1 / length) : Vec2{};
        getComponent<RigidBody>()->moveTo(p + u * (speed * world().deltaTime()));
    }
};

TEST_F(ContactReports, TeleportedSleepingDynamicBodyEntersStaticTriggerOnce) {
    Object& station = make("station", {5, 0});
    box(station, {2, 2}, true);
    listen(station);
    Object& car = make("car", {0, 0});
    RigidBody& carBody = body(car, BodyType::dynamic);
    box(car, {1, 2});
    listen(car);

    step(60);  // long enough for Box2D to put the resting body to sleep
    ASSERT_FALSE(carBody.awake());
    EXPECT_TRUE(take().empty());

    car.setPosition({5, 0, 0});  // code moves it, as a path follower does
    step();
    EXPECT_EQ(sorted(take()), sorted(Lines{"car<-station trigger", "station<-car trigger"}));
    EXPECT_FLOAT_EQ(car.position().x, 5);

    for (int i = 1; i <= 10; ++i) {  // driving on inside the volume is no new entry
        car.setPosition({5 + 0.05f * i, 0, 0});
        step();
    }
    EXPECT_TRUE(take().empty());

    car.setPosition({20, 0, 0});
    step();
    car.setPosition({5, 0, 0});
    step();
    EXPECT_EQ(sorted(take()), sorted(Lines{"car<-station trigger", "station<-car trigger"}));
}

// A traffic car: a dynamic body its path follower places every step. Alone on the road it rests
// through the steps (Box2D has nothing to solve for it); it still enters a station the step it lands
// in it, hits a wreck the step it reaches it and pushes it on.
TEST_F(ContactReports, CarPlacedEveryStepRestsWhileAloneAndStillMeetsWhatItReaches) {
    Object& station = make("station", {4, 0});
    box(station, {1, 2}, true);
    listen(station);
    Object& wreck = make("wreck", {8, 0});
    body(wreck, BodyType::dynamic);
    box(wreck, {1, 2});
    listen(wreck);
    Object& car = make("car", {0, 0});
    RigidBody& carBody = body(car, BodyType::dynamic);
    box(car, {1, 2});
    listen(car);

    std::vector<std::pair<int, std::string>> when;
    bool restedWhileAlone = false;
    for (int i = 1; i <= 80 && car.position().x < 9; ++i) {
        car.setPosition({0.1f * i, 0, 0});
        step();
        for (const std::string& line : take()) when.emplace_back(i, line);
        if (car.position().x < 2) restedWhileAlone = restedWhileAlone || !carBody.awake();
    }
    EXPECT_TRUE(restedWhileAlone);
    // The boxes first overlap at x = 3.0 (step 30) and x = 7.0 (step 70).
    const std::vector<std::pair<int, std::string>> expected{{30, "car<-station trigger"},
                                                            {30, "station<-car trigger"},
                                                            {70, "car<-wreck collision"},
                                                            {70, "wreck<-car collision"}};
    auto order = [](auto v) {
        std::sort(v.begin(), v.end());
        return v;
    };
    EXPECT_EQ(order(when), expected);
    EXPECT_GT(wreck.position().x, 8);
}

// The passenger's case: a body moved to a point each step, with a trigger, touching the player car.
// Box2D itself never lets two kinematic bodies touch, so every pairing is tried.
TEST_F(ContactReports, WalkingTriggerBodyTouchingACarReportsToBothSides) {
    const BodyType kinds[] = {BodyType::kinematic, BodyType::dynamic};
    for (BodyType passengerKind : kinds) {
        for (BodyType carKind : kinds) {
            SCOPED_TRACE(std::string("passenger ") +
                         (passengerKind == BodyType::dynamic ? "dynamic" : "kinematic") + ", car " +
                         (carKind == BodyType::dynamic ? "dynamic" : "kinematic"));
            World w;
            PhysicsWorld::addTo(w);
            std::vector<Heard> log;
            Object& car = w.createObject("car");
            car.setPosition({3, 0, 0});
            car.addComponent<RigidBody>().type = carKind;
            car.addComponent<BoxCollider>().size = {1, 2};
            car.addComponent<Listener>().log = &log;

            Object& passenger = w.createObject("passenger");
            passenger.addComponent<RigidBody>().type = passengerKind;
            auto& shape = passenger.addComponent<CircleCollider>();
            shape.radius = 0.25f;
            shape.isTrigger = true;
            passenger.addComponent<Listener>().log = &log;
            passenger.addComponent<Walker>().target = {3, 0};

            for (int i = 0; i < 50; ++i) w.frame(kStep);
            ASSERT_EQ(log.size(), 2u);
            std::vector<std::string> got;
            for (const Heard& h : log) got.push_back(h.receiver + "<-" + h.other + " " + h.kind);
            EXPECT_EQ(sorted(got), sorted(Lines{"car<-passenger trigger", "passenger<-car trigger"}));
            // It walked, at 10 units per second, and ends within one step of its target.
            EXPECT_NEAR(passenger.position().x, 3, 0.2f + 1e-4f);
        }
    }
}

TEST_F(ContactReports, ColliderOnAChildReportsToTheChildAndToTheBodysObjectWithoutRepeating) {
    Object& cleanup = make("cleanup", {0, 0});
    box(cleanup, {20, 20}, true);
    listen(cleanup);
    Object& traffic = make("traffic", {30, 0});
    traffic.setRotation(90);
    RigidBody& trafficBody = body(traffic, BodyType::dynamic);
    listen(traffic);
    Object& shape = make("shape", {0, 0}, &traffic);
    shape.setLocalPosition({0, 0.5f, 0});
    box(shape, {1, 2});
    listen(shape);

    traffic.setPosition({0, 0, 0});
    step();
    EXPECT_EQ(sorted(take()),
              sorted(Lines{"shape<-cleanup trigger", "traffic<-cleanup trigger", "cleanup<-shape trigger"}));
    EXPECT_EQ(shape.getComponent<BoxCollider>()->attachedBody(), &trafficBody);

    // Moving and turning under physics inside the volume: the child's shape keeps its place in the
    // body, so nothing begins again.
    trafficBody.setLinearVelocity({3, 1});
    trafficBody.setAngularVelocity(200);
    step(50);
    EXPECT_TRUE(take().empty());
    EXPECT_GT(traffic.position().x, 1.5f);
}

TEST_F(ContactReports, SolidCollisionCarriesItsFirstContactPointAndNormalsFromEachReceiver) {
    struct Case {
        const char* name;
        BodyType mover;
    };
    // A dynamic ball flying into a wall (Box2D's contact), and a kinematic block teleported into it
    // (found by the engine).
    for (const Case& c : {Case{"dynamic", BodyType::dynamic}, Case{"kinematic", BodyType::kinematic}}) {
        SCOPED_TRACE(c.name);
        heard.clear();
        World w;
        PhysicsWorld::addTo(w);
        Object& wall = w.createObject("wall");
        wall.setPosition({3, 0, 0});
        wall.addComponent<BoxCollider>().size = {1, 4};  // its face at x = 2.5
        wall.addComponent<Listener>().log = &heard;
        Object& mover = w.createObject("mover");
        auto& moverBody = mover.addComponent<RigidBody>();
        moverBody.type = c.mover;
        mover.addComponent<CircleCollider>().radius = 0.5f;
        mover.addComponent<Listener>().log = &heard;
        if (c.mover == BodyType::dynamic) {
            moverBody.setLinearVelocity({10, 0});
            for (int i = 0; i < 30 && heard.empty(); ++i) w.frame(kStep);
        } else {
            w.frame(kStep);
            mover.setPosition({2.1f, 0, 0});  // overlapping the face by 0.1
            w.frame(kStep);
        }
        ASSERT_EQ(heard.size(), 2u);
        for (const Heard& h : heard) {
            SCOPED_TRACE(h.receiver);
            EXPECT_EQ(h.kind, "collision");
            ASSERT_FALSE(h.contacts.empty());
            const ContactPoint& first = h.contacts[0];
            EXPECT_NEAR(first.point.x, 2.5f, 0.11f);
            EXPECT_NEAR(first.point.y, 0, 0.01f);
            const float towardsOther = h.receiver == "mover" ? 1.0f : -1.0f;
            EXPECT_NEAR(first.normal.x, towardsOther, 1e-4f);
            EXPECT_NEAR(first.normal.y, 0, 1e-4f);
        }
    }
}

// The player car's collider is switched off for 3 s after a continue: it neither reports nor is
// reported, and switched on inside something it reports that at once.
TEST_F(ContactReports, SwitchedOffColliderIsSilentAndReportsWhatItOverlapsWhenSwitchedOn) {
    for (BodyType kind : {BodyType::dynamic, BodyType::kinematic}) {
        SCOPED_TRACE(kind == BodyType::dynamic ? "dynamic car" : "kinematic car");
        heard.clear();
        World w;
        PhysicsWorld::addTo(w);
        Object& station = w.createObject("station");
        station.setPosition({4, 0, 0});
        auto& volume = station.addComponent<BoxCollider>();
        volume.size = {2, 2};
        volume.isTrigger = true;
        station.addComponent<Listener>().log = &heard;
        Object& rock = w.createObject("rock");
        rock.setPosition({8, 0, 0});
        rock.addComponent<BoxCollider>().size = {1, 1};
        rock.addComponent<Listener>().log = &heard;
        Object& car = w.createObject("car");
        car.addComponent<RigidBody>().type = kind;
        auto& carCollider = car.addComponent<BoxCollider>();
        car.addComponent<Listener>().log = &heard;
        w.frame(kStep);

        carCollider.setEnabled(false);
        for (float x : {4.0f, 6.0f, 8.0f, 4.0f}) {  // through the station, into the rock, back
            car.setPosition({x, 0, 0});
            for (int i = 0; i < 40; ++i) w.frame(kStep);
        }
        EXPECT_TRUE(heard.empty());

        carCollider.setEnabled(true);  // inside the station
        w.frame(kStep);
        std::vector<std::string> got;
        for (const Heard& h : heard) got.push_back(h.receiver + "<-" + h.other + " " + h.kind);
        EXPECT_EQ(sorted(got), sorted(Lines{"car<-station trigger", "station<-car trigger"}));
        heard.clear();

        carCollider.setEnabled(false);
        car.setPosition({8, 0, 0});  // into the rock while off
        w.frame(kStep);
        carCollider.setEnabled(true);
        w.frame(kStep);
        got.clear();
        for (const Heard& h : heard) got.push_back(h.receiver + "<-" + h.other + " " + h.kind);
        EXPECT_EQ(sorted(got), sorted(Lines{"car<-rock collision", "rock<-car collision"}));
    }
}

TEST_F(ContactReports, RemovingAndSwitchingOffDuringAReportIsSafe) {
    // A clean-up volume removes the entering collider's parent, as DestroyOnEnter does.
    Object& cleanup = make("cleanup", {0, 0});
    box(cleanup, {4, 4}, true);
    listen(cleanup).onTrigger = [&](const TriggerEnter& t) {
        if (Object* parent = t.otherObject->parent()) world.remove(*parent);
    };
    Object& traffic = make("traffic", {20, 0});
    body(traffic, BodyType::dynamic);
    listen(traffic);
    Object& shape = make("shape", {20, 0}, &traffic);
    box(shape, {1, 1});
    listen(shape);

    // Two overlapping gates switch off whatever enters them: once the first has, the second never
    // hears of it.
    int gatesHeard = 0;
    for (const char* name : {"gateA", "gateB"}) {
        Object& gate = make(name, {40, 0});
        box(gate, {4, 4}, true);
        listen(gate).onTrigger = [&](const TriggerEnter& t) {
            ++gatesHeard;
            t.other->setEnabled(false);
        };
    }
    Object& other = make("other", {60, 0});
    body(other, BodyType::dynamic);
    box(other, {1, 1});
    step();
    const int bodiesBefore = physics.bodyCount();

    traffic.setPosition({0, 0, 0});
    other.setPosition({40, 0, 0});
    step();
    Lines cleanupLines;
    int gateLines = 0;
    for (const std::string& line : take()) {
        if (line.find("gate") != std::string::npos) {
            ++gateLines;
        } else {
            cleanupLines.push_back(line);
        }
    }
    // The car still hears of its entry in the frame in which its removal was asked for.
    EXPECT_EQ(sorted(cleanupLines),
              (Lines{"cleanup<-shape trigger", "shape<-cleanup trigger", "traffic<-cleanup trigger"}));
    EXPECT_EQ(gatesHeard, 1);
    EXPECT_EQ(gateLines, 1);

    step(3);
    EXPECT_EQ(world.findByName("traffic"), nullptr);
    EXPECT_EQ(physics.bodyCount(), bodiesBefore - 1);
    EXPECT_TRUE(take().empty());
}

TEST_F(ContactReports, ColliderWhoseBodyIsRemovedGetsAStaticBodyOfItsOwn) {
    Object& post = make("post", {0, 0});
    RigidBody& postBody = body(post, BodyType::dynamic);
    box(post, {1, 1});
    listen(post);
    Object& car = make("car", {10, 0});
    body(car, BodyType::dynamic);
    box(car, {1, 1}, true);
    listen(car);
    step();
    EXPECT_EQ(physics.bodyCount(), 2);

    postBody.removeSelf();
    step();
    EXPECT_EQ(post.getComponent<RigidBody>(), nullptr);
    EXPECT_EQ(post.getComponent<BoxCollider>()->attachedBody(), nullptr);
    car.setPosition({0.5f, 0, 0});
    step();
    EXPECT_EQ(physics.bodyCount(), 2);
    EXPECT_EQ(sorted(take()), sorted(Lines{"post<-car trigger", "car<-post trigger"}));
}

TEST_F(ContactReports, ColliderMovesToABodyAddedAboveItAndToTheBodyOfANewParent) {
    Object& station = make("station", {0, 0});
    box(station, {2, 2}, true);
    listen(station);
    Object& car = make("car", {10, 0});
    Object& shape = make("shape", {10, 0}, &car);
    BoxCollider& collider = box(shape, {1, 1});
    step();
    EXPECT_EQ(collider.attachedBody(), nullptr) << "a static body of its own at first";

    RigidBody& carBody = body(car, BodyType::kinematic);
    step();
    EXPECT_EQ(collider.attachedBody(), &carBody);
    EXPECT_EQ(physics.bodyCount(), 2) << "its own static body is gone";
    car.setPosition({0, 0, 0});
    step();
    EXPECT_EQ(take(), (Lines{"station<-shape trigger"})) << "it travels with the car";

    Object& bus = make("bus", {20, 0});
    RigidBody& busBody = body(bus, BodyType::kinematic);
    shape.setParent(&bus);
    step();
    EXPECT_EQ(collider.attachedBody(), &busBody);
    EXPECT_EQ(&collider.bodyObject(), &bus);
}

TEST_F(ContactReports, SwitchedOffBodyTakesItsCollidersOut) {
    Object& station = make("station", {0, 0});
    box(station, {2, 2}, true);
    listen(station);
    Object& car = make("car", {10, 0});
    RigidBody& carBody = body(car, BodyType::dynamic);
    Object& child = make("shape", {10, 0}, &car);
    box(child, {1, 1});
    step();

    carBody.setEnabled(false);
    car.setPosition({0, 0, 0});
    step(5);
    EXPECT_TRUE(take().empty());
    EXPECT_EQ(physics.bodyCount(), 1);

    carBody.setEnabled(true);
    step();
    EXPECT_EQ(take(), (Lines{"station<-shape trigger"}));
}

}  // namespace
}  // namespace physics_test
