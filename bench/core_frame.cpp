// The core frame loop: 1,000 objects with two trivial components each, and 1,000 pending delayed calls.
#include <benchmark/benchmark.h>

#include "engine/core/World.h"

namespace {

// Times World::frame under three loads: many objects, a long queue of calls that stay pending, and
// a queue filled and drained in each iteration. Every benchmark builds its own world through
// populate, outside the timed loop. The two call benchmarks then borrow a Counter as the owner of
// their calls.
class Counter : public engine::Component {
  public:
    int updates = 0;
    void onUpdate() override { ++updates; }
    void onLateUpdate() override { ++updates; }
};

class Spinner : public engine::Component {
  public:
    void onUpdate() override { object().setLocalRotation(object().localRotation() + 1.0f); }
};

void populate(engine::World& world, int objects) {
    std::vector<std::shared_ptr<engine::Object>> roots;
    for (int i = 0; i < objects; ++i) {
        auto o = std::make_shared<engine::Object>("o");
        o->addComponent<Counter>();
        o->addComponent<Spinner>();
        roots.push_back(o);
    }
    world.adopt(roots);
    // One frame runs here, before any timing, so first-frame work stays out of the figures.
    world.frame(1.0 / 60);
}

void CoreFrame1000Objects(benchmark::State& state) {
    engine::World world;
    populate(world, 1000);
    // Each frame makes 3,000 component calls: 1,000 objects times two onUpdate and one
    // onLateUpdate.
    for (auto _ : state) world.frame(1.0 / 60);
    state.SetLabel("target: under 50 us per frame");
}
BENCHMARK(CoreFrame1000Objects)->Unit(benchmark::kMicrosecond);

void CoreFrameWith1000PendingCalls(benchmark::State& state) {
    engine::World world;
    populate(world, 10);
    auto* owner = world.findFirst<Counter>();
    // At 1/60 per frame, a delay of 1e6 needs about 60 million frames, so the queue keeps its
    // length throughout.
    for (int i = 0; i < 1000; ++i) owner->invoke("later", 1e6f, [] {});
    for (auto _ : state) world.frame(1.0 / 60);
    state.SetLabel("1,000 calls pending, none due");
}
BENCHMARK(CoreFrameWith1000PendingCalls)->Unit(benchmark::kMicrosecond);

void ScheduleAndRun1000Calls(benchmark::State& state) {
    engine::World world;
    populate(world, 10);
    auto* owner = world.findFirst<Counter>();
    for (auto _ : state) {
        // Scheduling is timed too; the zero delay lets the next frame empty the queue, so
        // iterations start alike.
        for (int i = 0; i < 1000; ++i) owner->invoke("soon", 0.0f, [] {});
        world.frame(1.0 / 60);
    }
    state.SetLabel("1,000 calls scheduled and run in one frame");
}
BENCHMARK(ScheduleAndRun1000Calls)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
