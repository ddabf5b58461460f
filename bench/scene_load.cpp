// Reading a 500-object scene file into detached trees: parse, build, references, template instances.
// Target: under 5 ms (the median of the repetitions). The JSON alone is read by nlohmann's parser
// and by the content files' own reader, for comparison. BM_OpenLevel opens a shipped level in a new
// game, as a launch or the level benchmark's each run does: its templates, sprites and sounds are
// read for the first time.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/scene/Binding.h"
#include "engine/scene/JsonDocument.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/Template.h"
#include "engine/scene/TypeRegistry.h"
#include "game/GameRuntime.h"

namespace {

using engine::Component;
using engine::Ref;
using engine::TypeBuilder;

// Stand-ins with the field mix of the game's components: numbers, vectors, colours, references,
// lists of points, assets and bindings.
class Mover : public Component {
  public:
    float speed = 5;
    float acceleration = 2;
    engine::Vec2 direction{0, 1};
    Ref<engine::Object> target;
    Ref<Mover> leader;
    std::vector<Ref<engine::Object>> stops;
    static void describe(TypeBuilder<Mover>& t) {
        t.field("speed", &Mover::speed)
            .field("acceleration", &Mover::acceleration)
            .field("direction", &Mover::direction)
            .field("target", &Mover::target)
            .field("leader", &Mover::leader)
            .field("stops", &Mover::stops);
    }
};

class Look : public Component {
  public:
    std::string sprite;
    engine::Color tint;
    int order = 0;
    std::vector<engine::Vec2> points;
    static void describe(TypeBuilder<Look>& t) {
        t.field("sprite", &Look::sprite)
            .field("tint", &Look::tint)
            .field("order", &Look::order)
            .field("points", &Look::points);
    }
};

class Button : public Component {
  public:
    std::vector<engine::Binding> onClick;
    std::shared_ptr<const engine::Template> popup;
    void press(int) {}
    static void describe(TypeBuilder<Button>& t) {
        t.field("onClick", &Button::onClick).field("popup", &Button::popup).method("Press", &Button::press);
    }
};

const engine::TypeRegistry& registry() {
    static const engine::TypeRegistry r = [] {
        engine::TypeRegistry types;
        types.add<Mover>("Mover");
        types.add<Look>("Look");
        types.add<Button>("Button");
        return types;
    }();
    return r;
}

std::string idOf(int i) {
    std::string id = "o";
    id += std::to_string(i);
    return id;
}

// 500 objects in 25 groups; every tenth is an instance of a two-object template with an override.
// Every object carries a Mover (the template's root too), so any id can be a leader.
std::string sceneText(int objects) {
    std::vector<nlohmann::json> list;
    for (int i = 0; i < objects; ++i) {
        const std::string id = idOf(i);
        nlohmann::json o;
        o["id"] = id;
        if (i % 20 != 0) o["parent"] = idOf(i - i % 20);
        o["position"] = {i * 0.5, i % 7, 0};
        if (i % 10 == 5) {
            o["template"] = "Templates/Pickup";
            o["overrides"] = {{{"object", "glow"}, {"type", "Look"}, {"fields", {{"order", i}}}}};
        } else {
            o["tag"] = i % 3 == 0 ? "Traffic" : "";
            o["rotation"] = i % 360;
            nlohmann::json mover = {{"type", "Mover"},
                                    {"fields",
                                     {{"speed", 3.5 + i % 4},
                                      {"direction", {0, 1}},
                                      {"target", idOf((i * 7) % objects)},
                                      {"leader", idOf((i + 1) % objects)},
                                      {"stops", {idOf(0), idOf(i / 2)}}}}};
            nlohmann::json look = {{"type", "Look"},
                                   {"fields",
                                    {{"sprite", "Sprites/car.svg"},
                                     {"tint", "#ffcc00"},
                                     {"order", i % 5},
                                     {"points", {{0, 0}, {1, 2}, {3, 4}}}}}};
            o["components"] = {mover, look};
            if (i % 50 == 1)
                o["components"].push_back(
                    {{"type", "Button"},
                     {"fields",
                      {{"popup", "Templates/Pickup"},
                       {"onClick",
                        {{{"target", id}, {"type", "Button"}, {"method", "Press"}, {"arg", i}}}}}}});
        }
        list.push_back(o);
    }
    // One object per line, as a generated level or a tidy hand-written file is laid out.
    std::string text = "{\"objects\": [\n";
    for (std::size_t i = 0; i < list.size(); ++i) {
        text += "  ";
        text += list[i].dump();
        text += i + 1 < list.size() ? ",\n" : "\n";
    }
    text += "]}\n";
    return text;
}

const char* kPickup = R"({"objects": [
  {"id": "pickup", "components": [{"type": "Mover", "fields": {"speed": 0, "target": "glow"}}]},
  {"id": "glow", "parent": "pickup", "components": [{"type": "Look", "fields": {"sprite": "Sprites/glow.svg"}}]}
]})";

struct Content {
    std::filesystem::path root;
    Content() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "moltrip-bench-scene-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        root = pattern;
        std::filesystem::create_directories(root / "Scenes");
        std::filesystem::create_directories(root / "Templates");
        std::ofstream(root / "Scenes/Big.json") << sceneText(500);
        std::ofstream(root / "Templates/Pickup.json") << kPickup;
    }
    ~Content() { std::filesystem::remove_all(root); }
};

void BM_LoadScene500(benchmark::State& state) {
    Content content;
    engine::Assets assets(content.root);
    engine::SceneLoader loader(registry(), assets);
    std::size_t objects = 0;
    for (auto _ : state) {
        engine::SceneContents scene = loader.read("Scenes/Big.json");
        objects = scene.objects.size();
        benchmark::DoNotOptimize(scene.roots.data());
        // Dropping the trees belongs to unloading the scene, not to loading it.
        state.PauseTiming();
        scene = {};
        state.ResumeTiming();
    }
    state.counters["objects"] = static_cast<double>(objects);
    state.counters["bytes"] =
        static_cast<double>(std::filesystem::file_size(content.root / "Scenes/Big.json"));
}
BENCHMARK(BM_LoadScene500)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

// The share of the time that is JSON parsing alone.
void BM_ParseJsonOnly500(benchmark::State& state) {
    const std::string text = sceneText(500);
    for (auto _ : state) {
        auto document = nlohmann::json::parse(text);
        benchmark::DoNotOptimize(document.size());
    }
}
BENCHMARK(BM_ParseJsonOnly500)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

// The same text through the content files' own reader (duplicate keys and nesting checked), which
// the scene loader uses.
void BM_ReadJsonDocument500(benchmark::State& state) {
    const std::string text = sceneText(500);
    for (auto _ : state) {
        auto document = engine::parseJsonDocument(text, "Scenes/Big.json");
        benchmark::DoNotOptimize(document.size());
    }
}
BENCHMARK(BM_ReadJsonDocument500)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

// A shipped level opened in a game made for it; making the game and closing it are not timed.
void BM_OpenLevel(benchmark::State& state) {
    moltrip::RuntimeOptions options;
    options.contentDir = moltrip::findContentDir("", "/proc/self/exe");
    for (auto _ : state) {
        state.PauseTiming();
        auto game = std::make_unique<moltrip::GameRuntime>(options);
        state.ResumeTiming();
        game->openScene(static_cast<int>(state.range(0)));
        state.PauseTiming();
        game.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenLevel)
    ->Arg(1)
    ->Arg(2)
    ->Arg(10)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
