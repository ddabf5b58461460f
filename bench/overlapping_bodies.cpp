// 2,000 dynamic bodies (boxes the size of a car) placed by mistake on one point, against the same
// bodies standing apart, over their first 600 physics steps. Target: the stacked world costs at
// most 10 times the apart one per step (the physics keeps going at a bounded cost, however a scene
// piles its bodies up).
//
// BM_TwentyThousandStacked times 600 steps of 20,000 bodies on one point, made in the first.
//
// BM_StackedAgainstApart steps both worlds in turns (the machine is shared, so turns see the same
// load) and reports stacked_us and apart_us, the mean step of each, and their ratio.

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"

namespace {

using namespace engine;

constexpr int kBodies = 2000;
constexpr double kStep = 0.02;

std::unique_ptr<World> bodies(bool stacked) {
    auto world = std::make_unique<World>();
    PhysicsWorld::addTo(*world);
    for (int i = 0; i < kBodies; ++i) {
        Object& body = world->createObject("car");
        if (!stacked) body.setPosition({static_cast<float>(i % 50) * 4, static_cast<float>(i / 50) * 4, 0});
        body.addComponent<RigidBody>();
        body.addComponent<BoxCollider>().size = {1, 2};
    }
    world->frame(kStep);  // built
    return world;
}

void BM_StackedAgainstApart(benchmark::State& state) {
    auto apart = bodies(false);
    auto stacked = bodies(true);
    using Clock = std::chrono::steady_clock;
    double apartSeconds = 0, stackedSeconds = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        apart->frame(kStep);
        const auto t1 = Clock::now();
        stacked->frame(kStep);
        const auto t2 = Clock::now();
        apartSeconds += std::chrono::duration<double>(t1 - t0).count();
        stackedSeconds += std::chrono::duration<double>(t2 - t1).count();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["apart_us"] = apartSeconds / n * 1e6;
    state.counters["stacked_us"] = stackedSeconds / n * 1e6;
    state.counters["ratio"] = apartSeconds > 0 ? stackedSeconds / apartSeconds : 0;
}
BENCHMARK(BM_StackedAgainstApart)->Unit(benchmark::kMillisecond)->Iterations(600);

// 20,000 bodies on one point: the first 600 steps, built in the first.
void BM_TwentyThousandStacked(benchmark::State& state) {
    for (auto _ : state) {
        auto world = std::make_unique<World>();
        PhysicsWorld::addTo(*world);
        for (int i = 0; i < 20000; ++i) {
            Object& body = world->createObject("car");
            body.addComponent<RigidBody>();
            body.addComponent<BoxCollider>().size = {1, 2};
        }
        for (int step = 0; step < 600; ++step) world->frame(kStep);
    }
}
BENCHMARK(BM_TwentyThousandStacked)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
