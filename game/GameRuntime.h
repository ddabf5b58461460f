#pragma once
// Everything a run of the game needs around its world: content, the type table, the saved store,
// physics, sound and the ad network. The app, the tests, the tools and the benchmarks all start
// the game through this one class, so they run the same thing.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/ads/SimulatedAdNetwork.h"
#include "engine/core/Assets.h"
#include "engine/core/World.h"
#include "engine/paths/PathFollower.h"
#include "engine/render/Font.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/store/KeyValueStore.h"
#include "game/GameNames.h"
#include "game/ads/AdPacing.h"

namespace engine {
class SceneLibrary;
}

namespace moltrip {

struct RuntimeOptions {
    std::filesystem::path contentDir;                // the game's content folder (see findContentDir)
    std::vector<std::filesystem::path> moreContent;  // searched after it: the tests' fixtures
    std::uint64_t seed = 1;  // the random source: the same seed and input repeat a run
    bool sound = false;      // open the sound device; false runs silent
    // Where the platform allows sound only later (a browser page, after the player's first touch):
    // the device opens once this says yes (engine::AudioSystem::Options::allowed). Empty: at once.
    std::function<bool()> soundAllowed;
    // Frames of a fixed duration (headless runs, a window without vsync), or a window run being
    // recorded: the simulated ad network's countdowns follow the frames instead of the wall clock,
    // so such runs repeat.
    bool fixedFrames = true;
    engine::KeyValueStore* store = nullptr;  // the saved store; none keeps values in memory
    engine::SimulatedAdSettings ads = headlessAds();

    // Full-screen ads that close at once, so headless runs and tests never wait on a tap.
    static engine::SimulatedAdSettings headlessAds() {
        engine::SimulatedAdSettings settings;
        settings.closesAtOnce = true;
        settings.loadSeconds = 0;
        return settings;
    }
};

class GameRuntime {
  public:
    explicit GameRuntime(RuntimeOptions options);
    // The same made in steps: the engine's type table, the game's, the world with its systems and
    // services, the scene list, the ad overlay. The constructor above takes them all at once; this
    // one takes none, and makeStep() the next one a call, true while some are left: a browser's start
    // takes one a task, so that making the runtime does not hold the page up. Nothing else of the
    // runtime may be used before the last step.
    struct InSteps {};
    GameRuntime(RuntimeOptions options, InSteps);
    bool makeStep();
    ~GameRuntime();
    GameRuntime(const GameRuntime&) = delete;
    GameRuntime& operator=(const GameRuntime&) = delete;

    engine::World& world() { return *world_; }
    engine::Assets& assets() { return assets_; }
    const engine::TypeRegistry& registry() const { return registry_; }
    engine::KeyValueStore& store() { return *store_; }
    engine::SceneLibrary& scenes() { return *scenes_; }
    engine::SimulatedAdNetwork& ads() { return *ads_; }

    // Opens a scene now (start-up and tests); throws what the scene loader throws.
    void openScene(int buildIndex);
    // The content folder's sounds and templates, as the scenes name them: what opening a level
    // decodes and parses. A browser loads them one per task before the first scene
    // (preload), so that the level's opening finds them ready instead of doing it all in one long
    // task that holds the page up.
    std::vector<std::string> preloadList() const;
    // Loads one of them into the asset cache. A file that cannot be loaded is left for the scene
    // that names it to report.
    void preload(const std::string& path);
    // Runs frames of a fixed duration without drawing.
    void run(int frames, double frameSeconds = 1.0 / 60);
    // Runs until the condition holds or the frames run out; returns whether it held.
    template <class Condition>
    bool runUntil(Condition condition, int maxFrames, double frameSeconds = 1.0 / 60) {
        for (int i = 0; i < maxFrames; ++i) {
            if (condition()) return true;
            world_->frame(frameSeconds);
        }
        return condition();
    }

  private:
    void makeWorld();

    RuntimeOptions options_;  // until the last step
    int stepsTaken_ = 0;
    engine::FallbackPath fallbackPath_{tags::kMainRoad};
    engine::DefaultFont defaultFont_{kDefaultFont};
    AdPacing adPacing_;
    engine::Assets assets_;
    engine::TypeRegistry registry_;
    std::unique_ptr<engine::MemoryStore> memoryStore_;
    engine::KeyValueStore* store_ = nullptr;
    std::shared_ptr<engine::SceneLibrary> scenes_;
    std::unique_ptr<engine::World> world_;
    engine::SimulatedAdNetwork* ads_ = nullptr;
};

// The content folder: an explicit one, else $MOLTRIP_CONTENT, else content/ beside the binary or
// above it (build/release/app/moltrip finds the source tree's content/), else the source tree's.
std::filesystem::path findContentDir(const std::string& explicitDir, const std::filesystem::path& binary);

}  // namespace moltrip
