// One physics step of a scene with 40 cars driven by path followers (dynamic bodies) and 20 trigger
// volumes on their roads, against a bare Box2D world holding the same bodies, driven along the
// same paths and stepped directly. Target: the engine's step costs at most 1.5 times the bare one.
//
// BM_StepEngineAgainstBare times both in turns within one run (the machine is shared, so turns
// see the same load) and reports the ratio as a counter; the other two time each on its own.
//
// BM_KinematicQueue/N: N kinematic cars bumper to bumper round one ring road, each touching the car
// ahead and the car behind, with a trigger volume every 10 cars: the engine's own contact pass
// (Box2D makes no kinematic contacts) keeps about 1.1 N touching pairs. per_car, seconds per car
// and step; it should stay flat as N grows.

#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <numeric>
#include <random>
#include <vector>

#include "engine/core/World.h"
#include "engine/paths/BezierPath.h"
#include "engine/paths/PathFollower.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"

namespace {

using namespace engine;

constexpr int kRoads = 4;
constexpr int kCarsPerRoad = 10;
constexpr int kTriggersPerRoad = 5;
constexpr float kSpeed = 6;  // world units per second
constexpr float kStep = 0.02f;

// Four ring roads of different sizes, laid through waypoints.
void addRoads(World& world, std::vector<BezierPath*>& roads) {
    for (int r = 0; r < kRoads; ++r) {
        auto& path = world.createObject("road").addComponent<BezierPath>();
        const float radius = 20.0f + 12.0f * r;
        for (int i = 0; i < 12; ++i) {
            const float a = i * 2 * kPi / 12;
            path.points.push_back({radius * std::cos(a), radius * std::sin(a)});
        }
        path.closed = true;
        roads.push_back(&path);
    }
}

class EngineScene {
  public:
    EngineScene() {
        PhysicsWorld::addTo(world);
        addRoads(world, roads);
        for (BezierPath* road : roads) {
            for (int i = 0; i < kTriggersPerRoad; ++i) {
                Object& volume = world.createObject("station");
                const PathPose at = road->poseAtDistance(road->length() * (i + 0.5f) / kTriggersPerRoad);
                volume.setPosition({at.point.x, at.point.y, 0});
                auto& shape = volume.addComponent<BoxCollider>();
                shape.size = {3, 3};
                shape.isTrigger = true;
            }
            for (int i = 0; i < kCarsPerRoad; ++i) {
                Object& car = world.createObject("car");
                car.addComponent<RigidBody>();
                car.addComponent<BoxCollider>().size = {1, 2};
                auto& follower = car.addComponent<PathFollower>();
                follower.path = refTo(*road);
                follower.speed = kSpeed;
                follower.distanceTravelled = road->length() * i / kCarsPerRoad;
            }
        }
        for (int i = 0; i < 10; ++i) world.frame(kStep);  // built, placed, settled
    }
    void step() { world.frame(kStep); }

    World world;
    std::vector<BezierPath*> roads;
};

// The same bodies in Box2D alone, moved along the same paths as a game without the engine would.
class BareScene {
  public:
    BareScene() : world(b2Vec2(0, 0)) {
        world.SetContactListener(&listener);
        addRoads(pathWorld, roads);
        for (BezierPath* road : roads) {
            for (int i = 0; i < kTriggersPerRoad; ++i) {
                const PathPose at = road->poseAtDistance(road->length() * (i + 0.5f) / kTriggersPerRoad);
                b2BodyDef def;
                def.position.Set(at.point.x, at.point.y);
                b2Body* body = world.CreateBody(&def);
                b2PolygonShape box;
                box.SetAsBox(1.5f, 1.5f);
                b2FixtureDef fixture;
                fixture.shape = &box;
                fixture.isSensor = true;
                body->CreateFixture(&fixture);
            }
            for (int i = 0; i < kCarsPerRoad; ++i) {
                b2BodyDef def;
                def.type = b2_dynamicBody;
                b2Body* body = world.CreateBody(&def);
                b2PolygonShape box;
                box.SetAsBox(0.5f, 1);
                body->CreateFixture(&box, 1);
                cars.push_back({body, road, road->length() * i / kCarsPerRoad});
            }
        }
        for (int i = 0; i < 10; ++i) step();
    }
    void step() {
        for (Car& car : cars) {
            car.distance += kSpeed * kStep;
            const PathPose pose = car.road->poseAtDistance(car.distance);
            car.body->SetTransform(b2Vec2(pose.point.x, pose.point.y), degreesToRadians(pose.rotation));
            car.body->SetAwake(true);
        }
        world.Step(kStep, 8, 3);
        for (Car& car : cars) {
            car.x = car.body->GetPosition().x;
            car.y = car.body->GetPosition().y;
            car.angle = car.body->GetAngle();
        }
        benchmark::DoNotOptimize(listener.begun);
        listener.begun.clear();
    }

    struct Car {
        b2Body* body;
        BezierPath* road;
        float distance;
        float x = 0, y = 0, angle = 0;
    };
    struct Listener : b2ContactListener {
        std::vector<b2Contact*> begun;
        void BeginContact(b2Contact* contact) override { begun.push_back(contact); }
    };
    World pathWorld;  // holds the path components
    std::vector<BezierPath*> roads;
    b2World world;
    Listener listener;
    std::vector<Car> cars;
};

void BM_StepEngine(benchmark::State& state) {
    EngineScene scene;
    for (auto _ : state) scene.step();
}
BENCHMARK(BM_StepEngine)->Unit(benchmark::kMicrosecond);

void BM_StepBareBox2d(benchmark::State& state) {
    BareScene scene;
    for (auto _ : state) scene.step();
}
BENCHMARK(BM_StepBareBox2d)->Unit(benchmark::kMicrosecond);

void BM_StepEngineAgainstBare(benchmark::State& state) {
    EngineScene engine;
    BareScene bare;
    using Clock = std::chrono::steady_clock;
    double engineSeconds = 0;
    double bareSeconds = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        engine.step();
        const auto t1 = Clock::now();
        bare.step();
        const auto t2 = Clock::now();
        engineSeconds += std::chrono::duration<double>(t1 - t0).count();
        bareSeconds += std::chrono::duration<double>(t2 - t1).count();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["engine_us"] = engineSeconds / n * 1e6;
    state.counters["bare_us"] = bareSeconds / n * 1e6;
    state.counters["ratio"] = bareSeconds > 0 ? engineSeconds / bareSeconds : 0;
}
BENCHMARK(BM_StepEngineAgainstBare)->Unit(benchmark::kMicrosecond);

// Cars round a ring whose length leaves each 1.8 units of a 2-unit car: every car overlaps both
// neighbours and the ring turns slowly enough that they stay so.
class KinematicQueue {
  public:
    explicit KinematicQueue(int cars) {
        PhysicsWorld::addTo(world);
        constexpr float kGap = 1.8f;
        auto& ring = world.createObject("ring").addComponent<BezierPath>();
        const float radius = static_cast<float>(cars) * kGap / (2 * kPi);
        for (int i = 0; i < 24; ++i) {
            const float a = static_cast<float>(i) * 2 * kPi / 24;
            ring.points.push_back({radius * std::cos(a), radius * std::sin(a)});
        }
        ring.closed = true;
        // The cars are made in an order unrelated to where they stand, as in a scene that has run
        // for a while: their pairs are found in no particular order.
        std::vector<int> places(static_cast<std::size_t>(cars));
        std::iota(places.begin(), places.end(), 0);
        std::shuffle(places.begin(), places.end(), std::mt19937(7));
        for (int i = 0; i < cars; ++i) {
            const float at = ring.length() * static_cast<float>(places[static_cast<std::size_t>(i)]) /
                             static_cast<float>(cars);
            if (places[static_cast<std::size_t>(i)] % 10 == 0) {
                Object& volume = world.createObject("station");
                const PathPose pose = ring.poseAtDistance(at);
                volume.setPosition({pose.point.x, pose.point.y, 0});
                auto& shape = volume.addComponent<BoxCollider>();
                shape.size = {3, 3};
                shape.isTrigger = true;
            }
            Object& car = world.createObject("car");
            car.addComponent<RigidBody>().type = BodyType::kinematic;
            car.addComponent<BoxCollider>().size = {1, 2};
            auto& follower = car.addComponent<PathFollower>();
            follower.path = refTo(ring);
            follower.speed = kSpeed;
            follower.distanceTravelled = at;
        }
        for (int i = 0; i < 10; ++i) world.frame(kStep);
    }
    void step() { world.frame(kStep); }

    World world;
};

void BM_KinematicQueue(benchmark::State& state) {
    const int cars = static_cast<int>(state.range(0));
    KinematicQueue scene(cars);
    for (auto _ : state) scene.step();
    state.counters["per_car"] =
        benchmark::Counter(static_cast<double>(cars) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_KinematicQueue)
    ->Arg(40)
    ->Arg(200)
    ->Arg(1000)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
