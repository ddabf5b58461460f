// From nothing to the first drawn frame of the drawing demo (content/Demo/Drawing.json): type
// table, assets, the scene file with its sprites and fonts, the headless output, one frame.
// Target: under 150 ms (the median of the repetitions). Also reports the peak memory of the
// process after running the demo for two seconds of frames (target: under 80 MB).

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdlib>
#include <memory>

#include "engine/EngineTypes.h"
#include "engine/core/Assets.h"
#include "engine/core/World.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/RenderTypes.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/ui/InputSystem.h"

namespace {

using namespace engine;

const char* contentRoot() {
    return std::getenv("MOLTRIP_CONTENT") ? std::getenv("MOLTRIP_CONTENT") : "content";
}

struct Demo {
    Demo() : assets(contentRoot()) {
        registerEngineTypes(registry);
        registerRenderAssets(assets);
        registerTemplateLoader(assets, registry);
        setCopyRegistry(&registry);
        world = std::make_unique<World>();
        world->setService<Assets>(&assets);
        target = std::make_unique<HeadlessTarget>();
        auto& render = world->addSystem(std::make_unique<RenderSystem>());
        render.setTarget(target.get());
        world->addSystem(std::make_unique<InputSystem>());
        loadSceneFile(*world, registry, assets, "Demo/Drawing.json");
        world->frame(1.0 / 60);
    }
    ~Demo() {
        world.reset();
        setCopyRegistry(nullptr);
    }
    TypeRegistry registry;
    Assets assets;
    std::unique_ptr<HeadlessTarget> target;
    std::unique_ptr<World> world;
};

void BM_StartupToFirstFrame(benchmark::State& state) {
    for (auto _ : state) {
        Demo demo;
        benchmark::DoNotOptimize(demo.world->frameCount());
    }
}
BENCHMARK(BM_StartupToFirstFrame)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_DemoPeakMemory(benchmark::State& state) {
    for (auto _ : state) {
        Demo demo;
        for (int i = 0; i < 120; ++i) demo.world->frame(1.0 / 60);
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;  // Linux gives kilobytes
}
BENCHMARK(BM_DemoPeakMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
