// Starting the game, read as medians of the repetitions:
//   BM_GameProcess/headless   the game's own process, `moltrip --headless --frames 2`: the dynamic
//                             loader, the runtime, the boot scene and the first frame of the level it
//                             opens, then the exit (target: at most 10 ms)
//   BM_GameProcess/window     the same in a window, `--no-vsync --frames 2` (target: at most 100 ms;
//                             needs an X display, e.g. xvfb-run)
//   BM_GameToFirstLevelFrame  the same headless start inside this process, without the loader
//   BM_StartupToFirstFrame    from nothing to the first drawn frame of the drawing demo
//                             (content/Demo/Drawing.json): type table, assets, the scene file with its
//                             sprites and fonts, the headless output, one frame
// Also reports the peak memory of the process after running the demo for two seconds of frames
// (target: under 80 MB).

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/EngineTypes.h"
#include "engine/core/Assets.h"
#include "engine/core/World.h"
#include "engine/render/Font.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/RenderTypes.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/ui/InputSystem.h"
#include "game/GameRuntime.h"

extern char** environ;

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
        world->setService<DefaultFont>(&defaultFont);  // the demo's labels name no font of their own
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
    DefaultFont defaultFont{moltrip::kDefaultFont};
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

void BM_GameToFirstLevelFrame(benchmark::State& state) {
    for (auto _ : state) {
        moltrip::RuntimeOptions options;
        options.contentDir = contentRoot();
        moltrip::GameRuntime game(options);
        game.openScene(0);
        game.run(2);  // the boot scene opens the last level played, which runs its first frame
        benchmark::DoNotOptimize(game.world().sceneIndex());
    }
}
BENCHMARK(BM_GameToFirstLevelFrame)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

#ifdef MOLTRIP_GAME
// Runs the game to its exit with its output thrown away; false when it fails.
bool runGame(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), MOLTRIP_GAME);
    std::vector<char*> argv;
    for (auto& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, MOLTRIP_GAME, &files, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    int status = 0;
    return spawned == 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}

void BM_GameProcess(benchmark::State& state, bool window) {
    if (window && !std::getenv("DISPLAY")) {
        state.SkipWithError("a window needs an X display (run under xvfb-run)");
        return;
    }
    std::vector<std::string> arguments{"--frames", "2", "--content", contentRoot()};
    // A window keeps saved data; it goes to a folder of the benchmark's own, not the player's.
    std::filesystem::path data;
    if (window) {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "moltrip-bench-start-XXXXXX").string();
        if (!mkdtemp(pattern.data())) {
            state.SkipWithError("no folder for the saved data");
            return;
        }
        data = pattern;
        arguments.insert(arguments.end(), {"--no-vsync", "--window", "360x640", "--data-dir", data.string()});
    } else {
        arguments.push_back("--headless");
    }
    for (auto _ : state)
        if (!runGame(arguments)) state.SkipWithError("the game did not run to its end");
    if (!data.empty()) std::filesystem::remove_all(data);
}
BENCHMARK_CAPTURE(BM_GameProcess, headless, false)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(BM_GameProcess, window, true)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
#endif

}  // namespace

BENCHMARK_MAIN();
