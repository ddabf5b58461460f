// Level 1 in a window, uncapped: frames of 1/60 s of game time one after another, as a --no-vsync
// run goes, played by the level's recorded script from the scene's opening to the won panel.
// It needs a display; on a machine without one, run it under a virtual one:
//   xvfb-run -a -s "-screen 0 720x1280x24" build/release/bench/bench_window_frame
//
// BM_WindowFrame/0 draws with the renderer the window picks, /1 with SDL's OpenGL renderer, /2 with
// SDL's software renderer. Reports:
//   frame    the mean frame (target: at most half of what it was: under Xvfb 5.1 ms with OpenGL, the
//            renderer a window took there before it picked the software one)
//   peak_MB  the process's peak resident set size (target: at most 80 MB); the OpenGL driver stays
//            loaded once used, so read it from one case per process (--benchmark_filter=BM_WindowFrame/2/).

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <random>
#include <string>

#include "bench/PeakMemory.h"
#include "engine/platform/App.h"
#include "game/GameRuntime.h"
#include "game/InputScript.h"
#include "game/screens/UIManager.h"

namespace {

constexpr int kLevel = 1;
constexpr int kMaxFrames = 60 * 600;  // a level not won in 10 minutes of game time is broken
const char* const kRenderers[] = {nullptr, "opengl", "software"};

void BM_WindowFrame(benchmark::State& state) {
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
        state.SkipWithError("no display (run it under xvfb-run)");
        return;
    }
    if (const char* renderer = kRenderers[state.range(0)]) SDL_SetHint(SDL_HINT_RENDER_DRIVER, renderer);
    const std::filesystem::path content = moltrip::findContentDir("", "/proc/self/exe");
    const moltrip::InputScript recorded =
        moltrip::InputScript::load(content / ("Input/Level" + std::to_string(kLevel) + ".json"));
    double frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        moltrip::RuntimeOptions options;
        options.contentDir = content;
        options.sound = true;
        auto game = std::make_unique<moltrip::GameRuntime>(options);
        game->openScene(kLevel);
        moltrip::InputScript script = recorded;
        engine::WindowOptions window;
        window.title = "bench_window_frame";
        window.width = engine::kReferenceWidth;
        window.height = engine::kReferenceHeight;
        window.vsync = false;
        window.fixedFrameSeconds = 1.0 / 60;
        window.beforeFrame = [&](double) { script.apply(game->world()); };
        auto loop = std::make_unique<engine::WindowLoop>(game->world(), window);
        if (!loop->open()) {
            state.SkipWithError("no window could be opened");
            return;
        }
        const engine::Object* won = moltrip::UIManager::instance->wonPanel.get();
        state.ResumeTiming();

        int frame = 0;
        while (frame < kMaxFrames && !won->activeSelf() && loop->frame()) ++frame;
        frames += frame;

        state.PauseTiming();
        if (!won->activeSelf()) state.SkipWithError("the level was not won");
        loop.reset();
        game.reset();
        state.ResumeTiming();
    }
    // Seconds per frame, over every frame of every run.
    state.counters["frame"] =
        benchmark::Counter(frames, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["peak_MB"] = peakResidentMegabytes();
}
BENCHMARK(BM_WindowFrame)
    ->DenseRange(0, 2)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)  // one whole level
    ->UseRealTime()
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

// The resident set size of this process now (VmRSS), in megabytes.
double residentMegabytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;  // kB
    return 0;
}

// Level 1 in a 360 x 640 window on the software renderer, resized 2,000 times to sizes from 240 x 400
// to 1080 x 1920 (two frames each: the resize is seen, then drawn), then back to 360 x 640 for a
// second (run it on a screen of at least 1080 x 1920: xvfb-run -a -s "-screen 0 1200x2000x24").
// Reports, in MB of resident memory:
//   start_MB    after the first second at 360 x 640
//   resized_MB  after the 2,000 resizes (target: at most 60)
//   back_MB     a second after going back to 360 x 640 (target: under 50)
void BM_WindowResize(benchmark::State& state) {
    if (!std::getenv("DISPLAY")) {
        state.SkipWithError("no display (run it under xvfb-run)");
        return;
    }
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    const std::filesystem::path content = moltrip::findContentDir("", "/proc/self/exe");
    for (auto _ : state) {
        moltrip::RuntimeOptions options;
        options.contentDir = content;
        auto game = std::make_unique<moltrip::GameRuntime>(options);
        game->openScene(kLevel);
        engine::WindowOptions window;
        window.title = "bench_window_resize";
        window.width = 360;
        window.height = 640;
        window.vsync = false;
        window.fixedFrameSeconds = 1.0 / 60;
        engine::WindowLoop loop(game->world(), window);
        if (!loop.open()) {
            state.SkipWithError("no window could be opened");
            return;
        }
        const auto frames = [&](int n) {
            for (int i = 0; i < n && loop.frame(); ++i) {
            }
        };
        frames(60);
        state.counters["start_MB"] = residentMegabytes();
        SDL_Window* shown = nullptr;  // the newest window: the loop's
        for (Uint32 id = 1; id < 256; ++id)
            if (SDL_Window* window = SDL_GetWindowFromID(id)) shown = window;
        std::mt19937 random(2027);
        for (int resize = 0; resize < 2000; ++resize) {
            SDL_SetWindowSize(shown, std::uniform_int_distribution<int>(240, 1080)(random),
                              std::uniform_int_distribution<int>(400, 1920)(random));
            frames(2);
        }
        state.counters["resized_MB"] = residentMegabytes();
        SDL_SetWindowSize(shown, 360, 640);
        frames(60);
        state.counters["back_MB"] = residentMegabytes();
    }
}
BENCHMARK(BM_WindowResize)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
