// The traffic scene (content/Bench/Traffic.json), built from the game's own parts: the level kit
// (the taxi that speeds up while held, the follow camera, the labels and the two trip bars), a long
// main road with 20 station volumes the taxi drives through, and 4 crossing roads
// (content/Bench/CrossingRoad.json), each with a spawner of the traffic templates and a clean-up
// volume at its far end, so that about 10 cars live on each road, made and removed all the time.
// The taxi does not meet traffic here (its collider leaves out the traffic layer), so every run
// lasts the whole 60 s instead of ending at the first crash. content/Bench/TrafficInput.json
// starts the taxi and then holds for 3 s and lets go for 1 s, over and over.
//
//   BM_TrafficScene        3,600 frames of 1/60 s without drawing; us_per_frame, processor time
//                          (target: at most 15)
//   BM_TrafficSceneKinematic  the same with kinematic traffic cars (target: at most 15)
//   BM_TrafficSceneDrawn   frames drawn with the software renderer (720 x 1280); ms_per_frame
//   BM_TrafficCars/N       one frame with about N cars (10 per crossing road, roads added as
//                          needed); per_car, seconds per car and frame (target: at most 2 at 1,000, and
//                          linear growth)
//   BM_TrafficCarsKinematic/N  the same with kinematic cars, which Box2D leaves to the engine's own
//                          contact pass (target: at most 1 us per car at 1,000, and linear growth)
// Read the medians of the repetitions; the machine is shared.

#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "engine/core/Assets.h"
#include "engine/paths/PathFollower.h"
#include "engine/platform/App.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderTarget.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/Template.h"
#include "engine/ui/InputSystem.h"
#include "game/GameRuntime.h"
#include "game/InputScript.h"
#include "game/traffic/CarSpawner.h"

namespace {

namespace fs = std::filesystem;

constexpr double kFrame = 1.0 / 60;
constexpr int kSceneFrames = 3600;
constexpr int kCarsPerRoad = 10;

// This thread's processor time: the machine is shared, and time spent waiting for a core is not
// the frame's.
double threadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

fs::path contentDir() { return moltrip::findContentDir("", "/proc/self/exe"); }

// The main road's centre at a height, as content/Bench/Traffic.json lays it.
float mainRoadX(float y) { return 5 * std::sin(y / 45.0f); }

// The shipped traffic cars are dynamic bodies, which Box2D itself tests against the world. A car
// moved by code may also be kinematic, and then the engine's own pass finds its contacts.
enum class CarBodies { dynamic, kinematic };

// A traffic template read again with its body made kinematic; nothing else changes.
std::shared_ptr<const engine::Template> kinematicCopy(moltrip::GameRuntime& game,
                                                      const engine::Template& car) {
    std::ifstream in(contentDir() / (car.path() + (car.path().ends_with(".json") ? "" : ".json")));
    std::stringstream text;
    text << in.rdbuf();
    nlohmann::json file = nlohmann::json::parse(text.str());
    for (auto& object : file["objects"])
        for (auto& component : object["components"])
            if (component.value("type", std::string()) == "RigidBody")
                component["fields"]["type"] = "kinematic";
    engine::SceneLoader loader(game.registry(), game.assets());
    engine::SceneContents contents =
        loader.readText(file.dump(), car.path() + " (kinematic)", engine::FileKind::templateFile);
    engine::Template::Ids ids(contents.objects.begin(), contents.objects.end());
    return std::make_shared<engine::Template>(car.path(), contents.roots.front(), std::move(ids));
}

class TrafficScene {
  public:
    // crossingRoads beyond the scene's own 4 are added along the main road's line.
    explicit TrafficScene(int crossingRoads = 4, CarBodies bodies = CarBodies::dynamic) {
        moltrip::RuntimeOptions options;
        options.contentDir = contentDir();
        game = std::make_unique<moltrip::GameRuntime>(options);
        engine::ensureSystem<engine::InputSystem>(game->world());
        engine::loadSceneFile(game->world(), game->registry(), game->assets(), "Bench/Traffic.json");
        if (crossingRoads > 4) {
            auto road = game->assets().load<engine::Template>("Bench/CrossingRoad.json");
            // Past the finish, 4 units apart: no two roads' cars meet.
            for (int i = 0; i < crossingRoads - 4; ++i) {
                const float y = 420.0f + 4.0f * static_cast<float>(i);
                engine::instantiate(game->world(), *road, {mainRoadX(y), y, 0}, 0);
            }
        }
        if (bodies == CarBodies::kinematic) {
            // Every spawner draws from the same few templates: each is made kinematic once.
            std::vector<std::pair<const engine::Template*, std::shared_ptr<const engine::Template>>> made;
            for (auto* spawner : game->world().findAll<moltrip::CarSpawner>())
                for (auto& car : spawner->carTemplates) {
                    auto known = std::find_if(made.begin(), made.end(),
                                              [&](const auto& entry) { return entry.first == car.get(); });
                    if (known == made.end())
                        known = made.insert(made.end(), {car.get(), kinematicCopy(*game, *car)});
                    car = known->second;
                }
        }
        script = moltrip::InputScript::load(contentDir() / "Bench/TrafficInput.json");
    }

    void frame() {
        script.apply(game->world());
        game->world().frame(kFrame);
    }
    // Traffic cars alive: every path follower but the taxi's.
    int cars() const { return static_cast<int>(game->world().findAll<engine::PathFollower>().size()) - 1; }

    std::unique_ptr<moltrip::GameRuntime> game;
    moltrip::InputScript script;
};

void runTrafficScene(benchmark::State& state, CarBodies bodies) {
    double seconds = 0;
    double carFrames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto scene = std::make_unique<TrafficScene>(4, bodies);
        state.ResumeTiming();
        const double start = threadSeconds();
        for (int i = 0; i < kSceneFrames; ++i) scene->frame();
        seconds += threadSeconds() - start;
        state.PauseTiming();
        carFrames += scene->cars();
        scene.reset();
        state.ResumeTiming();
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["us_per_frame"] = seconds / runs / kSceneFrames * 1e6;
    state.counters["cars_at_end"] = carFrames / runs;
}
void BM_TrafficScene(benchmark::State& state) { runTrafficScene(state, CarBodies::dynamic); }
void BM_TrafficSceneKinematic(benchmark::State& state) { runTrafficScene(state, CarBodies::kinematic); }
BENCHMARK(BM_TrafficScene)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_TrafficSceneKinematic)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_TrafficSceneDrawn(benchmark::State& state) {
    TrafficScene scene;
    engine::HeadlessTarget target(720, 1280);
    auto& render = engine::ensureSystem<engine::RenderSystem>(scene.game->world());
    render.setTarget(&target);
    for (int i = 0; i < 900; ++i) scene.frame();  // the roads filled with traffic, pictures made
    for (auto _ : state) scene.frame();
    state.counters["cars"] = scene.cars();
    render.setTarget(nullptr);
}
BENCHMARK(BM_TrafficSceneDrawn)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void runTrafficCars(benchmark::State& state, CarBodies bodies) {
    const int wanted = static_cast<int>(state.range(0));
    TrafficScene scene((wanted + kCarsPerRoad - 1) / kCarsPerRoad, bodies);
    for (int i = 0; i < 900; ++i) scene.frame();  // 15 s: every road holds its cars
    for (auto _ : state) scene.frame();
    const int cars = scene.cars();
    state.counters["cars"] = cars;
    // Seconds per car and frame (printed with a "u" for microseconds).
    state.counters["per_car"] =
        benchmark::Counter(static_cast<double>(cars) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
void BM_TrafficCars(benchmark::State& state) { runTrafficCars(state, CarBodies::dynamic); }
void BM_TrafficCarsKinematic(benchmark::State& state) { runTrafficCars(state, CarBodies::kinematic); }
BENCHMARK(BM_TrafficCars)
    ->Arg(40)
    ->Arg(200)
    ->Arg(1000)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_TrafficCarsKinematic)
    ->Arg(40)
    ->Arg(200)
    ->Arg(1000)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
