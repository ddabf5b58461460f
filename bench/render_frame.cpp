// One 720 x 1280 frame drawn with the software renderer (the headless backend): 300 sprites of the
// game's art at many positions and rotations, 10 lines of 30 points, a road, and 40 labels (two of
// which change every frame, like a money counter). Target: under 8 ms (the median of the repetitions).

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <random>
#include <string>

#include "engine/core/Assets.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/RoadRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectLayout.h"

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

}  // namespace

BENCHMARK_MAIN();
