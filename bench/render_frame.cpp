// Frames of 720 x 1280 drawn with the software renderer (the headless backend).
//
// BM_LevelFrame: a frame of a level as the player sees it, played by the level's recorded script
// (content/Input/Level<n>.json) from the scene's opening to the won panel, again and again; the
// figure is the mean frame over the whole level, drawing and simulation together. Target for
// level 1: at most 1.5 ms (the median of the repetitions). Also reports the scene's first frame
// (`first_frame_ms`, which draws every picture and road stretch it shows for the first time) and the
// slowest frame after it (`worst_frame_ms`): a level must not stutter as it goes.
//
// BM_RenderFrame: a crowded made-up frame, 300 sprites of the game's art at many positions and
// rotations, 10 lines of 30 points, a road, and 40 labels (two of which change every frame, like a
// money counter). Target: under 8 ms.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "engine/core/Assets.h"
#include "engine/core/World.h"
#include "engine/platform/App.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/RoadRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/InputSystem.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectLayout.h"
#include "game/GameRuntime.h"
#include "game/InputScript.h"
#include "game/screens/UIManager.h"

namespace {

using namespace engine;

const char* const kPictures[] = {"Sprites/taxi_yellow.svg", "Sprites/car_red.svg", "Sprites/car_blue.svg",
                                 "Sprites/tree.svg",        "Sprites/bush.svg",    "Sprites/person_1.svg",
                                 "Sprites/person_4.svg",    "Sprites/cone.svg",    "Sprites/building_3.svg"};

// Parts of the frame, to see where the time goes.
enum Part { kRoad = 1, kSprites = 2, kTurned = 4, kLines = 8, kLabels = 16, kAll = 31 };

struct Frame {
    explicit Frame(int parts)
        : assets(std::getenv("MOLTRIP_CONTENT") ? std::getenv("MOLTRIP_CONTENT") : "content") {
        registerRenderAssets(assets);
        world.setService<Assets>(&assets);
        render = &world.addSystem(std::make_unique<RenderSystem>());
        render->setTarget(&target);
        world.createObject("camera").addComponent<Camera>();

        std::mt19937 random(7);
        std::uniform_real_distribution<float> x(-8, 8), y(-14, 14), turn(0, 360);
        if (parts & kRoad) {
            auto& road = world.createObject("road").addComponent<RoadRenderer>();
            for (int i = -20; i <= 20; ++i)
                road.points.push_back({2.5f * std::sin(i / 6.0f), static_cast<float>(i), 0});
        }
        for (int i = 0; i < 300 && (parts & kSprites); ++i) {
            Object& o = world.createObject("sprite");
            o.setLocalPosition({x(random), y(random), 0});
            const float angle = turn(random);
            o.setLocalRotation(i % 3 == 0 || !(parts & kTurned) ? 0 : angle);
            auto& s = o.addComponent<SpriteRenderer>();
            s.sprite = assets.load<Sprite>(kPictures[i % std::size(kPictures)]);
            s.sortingOrder = i % 5;
        }
        for (int i = 0; i < 10 && (parts & kLines); ++i) {
            auto& line = world.createObject("line").addComponent<LineRenderer>();
            const float x0 = x(random), y0 = y(random);
            for (int k = 0; k < 30; ++k) line.points.push_back({x0 + 0.2f * k, y0 + std::sin(k * 0.3f), 0});
        }
        Object& canvas = world.createObject("hud");
        canvas.addComponent<Canvas>();
        for (int i = 0; i < 40 && (parts & kLabels); ++i) {
            Object& o = world.createObject("label", &canvas);
            auto& layout = o.addComponent<RectLayout>();
            layout.anchor = Anchor::topLeft;
            layout.offset = {20.0f + 350.0f * static_cast<float>(i % 2),
                             -20.0f - 30.0f * static_cast<float>(i / 2)};
            layout.size = {330, 30};
            auto& label = o.addComponent<Label>();
            label.text = "Label number " + std::to_string(i);
            label.size = 24;
            label.outlineWidth = i % 4 == 0 ? 2 : 0;
            labels.push_back(&label);
        }
        world.frame(1.0 / 60);  // first frame: pictures are rasterised and cached
    }

    Assets assets;
    World world;
    HeadlessTarget target;
    RenderSystem* render = nullptr;
    std::vector<Label*> labels;
};

void BM_RenderFrame(benchmark::State& state) {
    Frame f(static_cast<int>(state.range(0)));
    int money = 0;
    for (auto _ : state) {
        if (!f.labels.empty()) {
            f.labels[0]->text = "$" + std::to_string(money++);
            f.labels[1]->text = std::to_string(money % 100) + " m";
        }
        f.world.frame(1.0 / 60);
    }
    state.counters["drawables"] = f.render->drawnLastFrame();
}
// The whole frame is the figure that counts; the parts show where its time goes.
BENCHMARK(BM_RenderFrame)
    ->Arg(kAll)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_RenderFrame)
    ->Arg(0)
    ->Arg(kRoad)
    ->Arg(kSprites)
    ->Arg(kSprites | kTurned)
    ->Arg(kLines)
    ->Arg(kLabels)
    ->Unit(benchmark::kMillisecond);

// A level played by its script, drawn; it opens again, untimed, once it is won.
class DrawnLevel {
  public:
    explicit DrawnLevel(int level) : level_(level) {
        const std::filesystem::path content = moltrip::findContentDir("", "/proc/self/exe");
        options_.contentDir = content;
        recorded_ = moltrip::InputScript::load(content / ("Input/Level" + std::to_string(level) + ".json"));
    }

    bool won() const { return frames_ >= kMaxFrames || moltrip::UIManager::instance->wonPanel->activeSelf(); }
    void open() {
        game_.reset();
        game_ = std::make_unique<moltrip::GameRuntime>(options_);
        ensureSystem<InputSystem>(game_->world());
        ensureSystem<RenderSystem>(game_->world()).setTarget(&target_);
        script_ = recorded_;
        game_->openScene(level_);
        frames_ = 0;
    }
    void frame() {
        script_.apply(game_->world());
        game_->world().frame(1.0 / 60);
        ++frames_;
    }

    int frames() const { return frames_; }

    static constexpr int kMaxFrames = 60 * 600;  // a level not won in 10 minutes of game time is broken

  private:
    int level_;
    moltrip::RuntimeOptions options_;
    moltrip::InputScript recorded_;
    moltrip::InputScript script_;
    HeadlessTarget target_;
    std::unique_ptr<moltrip::GameRuntime> game_;
    int frames_ = 0;
};

void BM_LevelFrame(benchmark::State& state) {
    DrawnLevel level(static_cast<int>(state.range(0)));
    double frames = 0;
    double first = 0, worst = 0;  // seconds
    for (auto _ : state) {
        state.PauseTiming();
        level.open();
        state.ResumeTiming();
        while (!level.won()) {
            const auto start = std::chrono::steady_clock::now();
            level.frame();
            const double seconds =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            if (level.frames() == 1)
                first = std::max(first, seconds);
            else
                worst = std::max(worst, seconds);
        }
        frames += level.frames();
    }
    if (level.frames() >= DrawnLevel::kMaxFrames) state.SkipWithError("the level was not won");
    // Seconds per frame, over every frame of every run.
    state.counters["frame"] =
        benchmark::Counter(frames, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["frames"] = level.frames();
    state.counters["first_frame_ms"] = first * 1e3;
    state.counters["worst_frame_ms"] = worst * 1e3;
}
BENCHMARK(BM_LevelFrame)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)  // one whole level
    ->UseRealTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
