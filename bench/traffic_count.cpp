// A frame of cross traffic as it grows: 40, 200 and 1,000 traffic cars, copies of the shipped
// traffic templates (dynamic bodies on path followers, colliders on a child, the crash reaction),
// spread over four long crossing roads with the spacing the spawner's shortest gap leaves, each
// road with a clean-up volume at its end. Headless, no drawing, one frame of 1/60 s of game time,
// 600 frames per run (the cars remove themselves 20 s after they were made).
//
// Reports, per count:
//   per_car   seconds of frame time per car (target: at 1,000 cars within 1.5x of the figure at 40)
// Each count runs 5 repetitions; read the medians.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/paths/BezierPath.h"
#include "engine/paths/PathFollower.h"
#include "engine/platform/App.h"
#include "engine/scene/Instantiate.h"
#include "game/GameRuntime.h"

namespace {

constexpr int kRoads = 4;
constexpr float kSpacing = 3.6f;     // world units: 0.6 s apart at 6 units per second
constexpr float kRoadApart = 12.0f;  // the roads are parallel, far enough apart never to touch
constexpr double kFrame = 1.0 / 60;

const char* const kLooks[] = {"SmallCarBlue", "SmallCarGreen", "SmallCarPurple", "VanWhite",
                              "VanRed",       "Bus",           "Truck"};

void BM_TrafficFrame(benchmark::State& state) {
    const int cars = static_cast<int>(state.range(0));
    moltrip::RuntimeOptions options;
    options.contentDir = moltrip::findContentDir("", "/proc/self/exe");
    moltrip::GameRuntime game(options);
    engine::World& world = game.world();

    const int perRoad = (cars + kRoads - 1) / kRoads;
    const float length = perRoad * kSpacing + 10;
    std::vector<engine::BezierPath*> roads;
    for (int r = 0; r < kRoads; ++r) {
        auto& road = world.createObject("Road " + std::to_string(r)).addComponent<engine::BezierPath>();
        road.points = {{0, r * kRoadApart}, {length, r * kRoadApart}};
        road.rebuild();
        roads.push_back(&road);
        engine::instantiate(world, *game.assets().load<engine::Template>("Templates/Traffic/CleanUp"),
                            {length + 20, r * kRoadApart, 0}, 0);
    }
    std::vector<std::shared_ptr<const engine::Template>> looks;
    for (const char* look : kLooks)
        looks.push_back(game.assets().load<engine::Template>(std::string("Templates/Traffic/") + look));
    for (int i = 0; i < cars; ++i) {
        const int r = i % kRoads;
        const float along = static_cast<float>(i / kRoads) * kSpacing;
        engine::Object& car =
            engine::instantiate(world, *looks[i % looks.size()], {along, r * kRoadApart, 0}, 0);
        auto* follower = car.getComponent<engine::PathFollower>();
        follower->path = engine::refTo(*roads[r]);
        follower->endOfPathMode = engine::EndOfPathMode::loop;  // round and round, never reaching the volume
        follower->distanceTravelled = along;
    }
    for (int i = 0; i < 10; ++i) world.frame(kFrame);  // everything started and in the physics

    for (auto _ : state) world.frame(kFrame);
    int crashed = 0;
    for (const auto& root : world.roots())
        if (auto* follower = root->getComponent<engine::PathFollower>()) crashed += !follower->enabled();
    state.counters["crashed"] = crashed;
    state.counters["per_car"] = benchmark::Counter(static_cast<double>(state.iterations()) * cars,
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

BENCHMARK(BM_TrafficFrame)
    ->Arg(40)
    ->Arg(200)
    ->Arg(1000)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(600)  // 10 s of game time: every car stays within its 20 s lifetime
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
