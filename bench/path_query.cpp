// Point (and pose) at a distance along a 50-segment road. Target: at least 10 million points per second.

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "engine/core/World.h"
#include "engine/paths/BezierPath.h"

namespace {

using namespace engine;

// A winding road through 51 waypoints: 50 segments.
BezierPath& windingRoad(World& world) {
    Object& o = world.createObject("road");
    o.setPosition({3, -2, 0});
    o.setRotation(15);
    auto& path = o.addComponent<BezierPath>();
    for (int i = 0; i <= 50; ++i)
        path.points.push_back({std::sin(i * 0.7f) * 6, i * 4.0f + std::cos(i * 1.3f)});
    return path;
}

// Distances spread over the road and beyond its ends, in an order that defeats any caching.
std::vector<float> distances(float length) {
    std::vector<float> out(4096);
    unsigned state = 12345;
    for (float& d : out) {
        state = state * 1664525u + 1013904223u;
        d = (static_cast<float>(state >> 8) / static_cast<float>(1 << 24)) * 3 * length - length;
    }
    return out;
}

void BM_PathPointAtDistance(benchmark::State& state) {
    World world;
    const BezierPath& path = windingRoad(world);
    const auto ds = distances(path.length());
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(path.pointAtDistance(ds[i], EndOfPathMode::loop));
        i = (i + 1) & (ds.size() - 1);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}
BENCHMARK(BM_PathPointAtDistance);

// What a follower asks for every frame: point and rotation.
void BM_PathPoseAtDistance(benchmark::State& state) {
    World world;
    const BezierPath& path = windingRoad(world);
    const auto ds = distances(path.length());
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(path.poseAtDistance(ds[i], EndOfPathMode::reverse));
        i = (i + 1) & (ds.size() - 1);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}
BENCHMARK(BM_PathPoseAtDistance);

}  // namespace

BENCHMARK_MAIN();
