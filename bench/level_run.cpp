// A whole level, headless and without drawing, from the scene's opening to the won panel, played by
// its recorded script (content/Input/Level<n>.json) at 60 frames a second of game time. A level
// that its script no longer wins (the lose panel shows, or no win in 10 minutes) reports an error
// and the next level runs.
//
// Reports, per level:
//   sim_x      simulated seconds per wall second (target: at least 1,000)
//   frames     frames the level took
//   open_ms    of the time a run took, the milliseconds spent opening the scene
//   peak_MB    the process's peak resident set size (VmHWM) after the run (target: under 80 MB)
// Each level runs 5 repetitions; read the medians.

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/PeakMemory.h"
#include "engine/platform/App.h"
#include "engine/scene/SceneLibrary.h"
#include "engine/scene/SceneReport.h"
#include "engine/ui/InputSystem.h"
#include "game/GameRuntime.h"
#include "game/InputScript.h"
#include "game/screens/UIManager.h"

namespace {

namespace fs = std::filesystem;

constexpr double kFrame = 1.0 / 60;
constexpr int kMaxFrames = 60 * 600;  // a level that is not won in 10 minutes of game time is broken

fs::path contentDir() { return moltrip::findContentDir("", "/proc/self/exe"); }

void BM_LevelRun(benchmark::State& state) {
    const int level = static_cast<int>(state.range(0));
    const fs::path content = contentDir();
    const moltrip::InputScript recorded =
        moltrip::InputScript::load(content / ("Input/Level" + std::to_string(level) + ".json"));
    double simulated = 0;
    double opening = 0;
    int frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        moltrip::RuntimeOptions options;
        options.contentDir = content;
        auto game = std::make_unique<moltrip::GameRuntime>(options);
        // The press surface hears the script's holds through the input phase, as in the app.
        engine::ensureSystem<engine::InputSystem>(game->world());
        moltrip::InputScript script = recorded;
        state.ResumeTiming();

        const auto openStart = std::chrono::steady_clock::now();
        game->openScene(level);
        opening +=
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - openStart).count();
        engine::World& world = game->world();
        const engine::Object* wonPanel = moltrip::UIManager::instance->wonPanel.get();
        const engine::Object* losePanel = moltrip::UIManager::instance->losePanel.get();
        int frame = 0;
        for (; frame < kMaxFrames && !wonPanel->activeSelf() && !losePanel->activeSelf(); ++frame) {
            script.apply(world);
            world.frame(kFrame);
        }
        if (!wonPanel->activeSelf()) {
            // The other levels still run: an error is reported for this one and its loop ends here,
            // as the benchmark library asks (no timing calls after the error).
            state.SkipWithError(losePanel->activeSelf()
                                    ? "the level was lost: its recorded script no longer wins it"
                                    : "the level was not won in 10 minutes of game time");
            break;
        }
        simulated += world.time();
        frames = frame;

        state.PauseTiming();
        game.reset();
        state.ResumeTiming();
    }
    state.counters["sim_x"] = benchmark::Counter(simulated, benchmark::Counter::kIsRate);
    state.counters["frames"] = frames;
    state.counters["open_ms"] = benchmark::Counter(opening, benchmark::Counter::kAvgIterations);
    state.counters["peak_MB"] = peakResidentMegabytes();
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // Every scene of the build list with a player car is a level.
    {
        moltrip::RuntimeOptions options;
        options.contentDir = contentDir();
        moltrip::GameRuntime reader(options);
        for (int index = 0; index < reader.scenes().sceneCount(); ++index)
            for (const auto& object : reader.scenes().check(index).objects)
                for (const auto& component : object.components)
                    if (component.type == "PlayerController")
                        benchmark::RegisterBenchmark("BM_LevelRun", BM_LevelRun)
                            ->Arg(index)
                            ->Unit(benchmark::kMillisecond)
                            ->UseRealTime()
                            ->Repetitions(5)
                            ->ReportAggregatesOnly(true);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
