// How loading a scene into the world and tearing it down again grow with the number of objects:
// objects in one long parent chain, and objects side by side. Both should be linear; the fitted
// complexity that Google Benchmark prints says whether they are (compare the times at 2x objects).

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Assets.h"
#include "engine/core/World.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/TypeRegistry.h"

namespace {

namespace fs = std::filesystem;

// {"objects": [{"id": "o0"}, {"id": "o1", "parent": "o0"}, ...]}: chained, each object is the
// parent of the next; flat, every object is a root.
std::string sceneText(int objects, bool chained) {
    std::string text = "{\"objects\": [\n";
    for (int i = 0; i < objects; ++i) {
        text += "{\"id\": \"o" + std::to_string(i) + "\"";
        if (chained && i > 0) text += ", \"parent\": \"o" + std::to_string(i - 1) + "\"";
        text += i + 1 < objects ? "},\n" : "}\n";
    }
    return text + "]}\n";
}

struct Content {
    fs::path root;
    Content(int objects, bool chained) {
        std::string pattern = (fs::temp_directory_path() / "moltrip-bench-scale-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        root = pattern;
        fs::create_directories(root / "Scenes");
        std::ofstream(root / "Scenes/Big.json") << sceneText(objects, chained);
    }
    ~Content() { fs::remove_all(root); }
};

void loadAndTearDown(benchmark::State& state, bool chained) {
    const int objects = static_cast<int>(state.range(0));
    Content content(objects, chained);
    engine::TypeRegistry registry;
    engine::Assets assets(content.root);
    for (auto _ : state) {
        engine::World world;
        engine::loadSceneFile(world, registry, assets, "Scenes/Big.json");
        benchmark::DoNotOptimize(world.objectCount());
    }
    state.SetComplexityN(objects);
}

void BM_LoadAndTearDownChain(benchmark::State& state) { loadAndTearDown(state, true); }
void BM_LoadAndTearDownFlat(benchmark::State& state) { loadAndTearDown(state, false); }
BENCHMARK(BM_LoadAndTearDownChain)
    ->RangeMultiplier(2)
    ->Range(2500, 20000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();
BENCHMARK(BM_LoadAndTearDownFlat)
    ->RangeMultiplier(2)
    ->Range(2500, 20000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

}  // namespace

BENCHMARK_MAIN();
