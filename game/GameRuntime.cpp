/*
 * Builds a run of the game in five ordered steps, then drives it by frames. makeStep() holds the
 * order: types and loaders are registered before the world is made, and the scene list and ad
 * overlay come after it because they need both. The world owns its systems, while its services
 * point to members of the runtime. The preload functions fill the asset cache ahead of a scene,
 * and findContentDir() finds the folder to start from.
 */
#include "game/GameRuntime.h"

#include <algorithm>
#include <cstdlib>
#include <exception>

#include "engine/EngineTypes.h"
#include "engine/ads/AdNetworkClient.h"
#include "engine/ads/AdScreen.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/RenderTypes.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/SceneLibrary.h"
#include "engine/store/FrameBatches.h"
#include "game/GameTypes.h"
#include "game/screens/Settings.h"

#ifndef MOLTRIP_SOURCE_CONTENT
#define MOLTRIP_SOURCE_CONTENT ""
#endif

namespace moltrip {

namespace fs = std::filesystem;

// The delegated constructor has finished before the loop starts, so if a step throws, the
// destructor still runs and clears the copy registry.
GameRuntime::GameRuntime(RuntimeOptions options) : GameRuntime(std::move(options), InSteps{}) {
    while (makeStep()) {
    }
}

GameRuntime::GameRuntime(RuntimeOptions options, InSteps)
    : options_(std::move(options)), assets_(options_.contentDir) {}

bool GameRuntime::makeStep() {
    // The count moves on before the step runs, so a step that throws is not repeated by the next
    // call. Calls after the last step do nothing and return false.
    switch (stepsTaken_++) {
        case 0:
            for (const fs::path& folder : options_.moreContent) assets_.addRoot(folder);
            engine::registerEngineTypes(registry_);
            return true;
        case 1:
            registerGameTypes(registry_);
            engine::setCopyRegistry(&registry_);
            engine::registerRenderAssets(assets_);
            engine::registerAudioAssets(assets_);
            return true;
        case 2:
            makeWorld();
            return true;
        case 3:
            // The scene library's loader also gives the assets their template loader.
            scenes_ = engine::SceneLibrary::fromBuildList(registry_, assets_);
            world_->setSceneSource(scenes_);
            return true;
        case 4:
            // The banner strip and full-screen ad cards, drawn over every scene.
            engine::instantiate(*world_, *assets_.load<engine::Template>("Templates/AdOverlay"), nullptr);
            // The options serve only the building; makeWorld() has already copied what the systems
            // and store_ keep.
            options_ = {};
            return false;
        default:
            return false;
    }
}

void GameRuntime::makeWorld() {
    const RuntimeOptions& options = options_;
    if (options.store) {
        store_ = options.store;
    } else {
        memoryStore_ = std::make_unique<engine::MemoryStore>();
        store_ = memoryStore_.get();
    }

    engine::World::Settings settings;
    settings.seed = options.seed;
    world_ = std::make_unique<engine::World>(settings);
    // Services are registered as plain pointers, mostly to this object's own members, so the
    // runtime must stay where it is and a store passed in must outlive the world.
    world_->setService<engine::KeyValueStore>(store_);
    world_->setService<engine::Assets>(&assets_);
    // Components schedule their own declared operations by name.
    world_->setService<engine::OperationLookup>(&registry_);
    world_->setService<engine::FallbackPath>(&fallbackPath_);
    world_->setService<engine::DefaultFont>(&defaultFont_);
    // First of the systems: the frame's batch of saved writes is open before its input is handled.
    world_->addSystem(std::make_unique<engine::FrameBatches>(*store_));
    world_->addSystem(std::make_unique<engine::PhysicsWorld>());
    engine::AudioSystem::Options sound;
    sound.enabled = options.sound;
    sound.allowed = options.soundAllowed;
    world_->addSystem(std::make_unique<engine::AudioSystem>(sound));
    settings::applySound(*world_);  // a player who switched sound off hears nothing from the start
    // The simulated network keeps its countdowns on a clock; headless runs give it one that follows
    // the frames, so runs repeat.
    auto& ads = world_->addSystem(std::make_unique<engine::SimulatedAdNetwork>(
        *world_, options.ads,
        !options.fixedFrames ? engine::SimulatedAdNetwork::steadyClock()
                             : [world = world_.get()] { return world->realTime(); }));
    // The world owns the network and ads_ only points to it; the same object serves as both client
    // and screen.
    ads_ = &ads;
    world_->setService<engine::AdNetworkClient>(ads_);
    world_->setService<engine::AdScreen>(ads_);
    world_->setService<engine::InterstitialPacing>(&adPacing_);
}

GameRuntime::~GameRuntime() {
    // The world goes first, while the members its services point to and the copy registry are
    // still there. Only then is the global pointer to registry_ cleared, before that member is
    // destroyed.
    world_.reset();
    engine::setCopyRegistry(nullptr);
}

void GameRuntime::openScene(int buildIndex) { world_->loadSceneNow(buildIndex); }

std::vector<std::string> GameRuntime::preloadList() const {
    std::vector<std::string> paths;
    // With an error code, opening a missing folder gives an empty range instead of throwing, so
    // its part of the list is just empty.
    std::error_code error;
    const fs::path& root = assets_.root();
    // Sounds by file name ("Sounds/door.ogg"), templates without their extension ("Templates/Station").
    for (const auto& entry : fs::directory_iterator(root / "Sounds", error))
        if (entry.path().extension() == ".ogg") paths.push_back("Sounds/" + entry.path().filename().string());
    std::vector<std::string> templates;
    for (auto at = fs::recursive_directory_iterator(root / "Templates", error);
         !error && at != fs::recursive_directory_iterator(); at.increment(error)) {
        if (at->path().extension() != ".json") continue;
        // "Templates/AdOverlay.json" under the root becomes "Templates/AdOverlay";
        // generic_string() gives forward slashes on Windows too.
        fs::path relative = at->path().lexically_relative(root);
        templates.push_back(relative.replace_extension().generic_string());
    }
    // Folders are read in no set order; sorting makes the list the same for the same files, with
    // sounds before templates.
    std::sort(paths.begin(), paths.end());
    std::sort(templates.begin(), templates.end());
    paths.insert(paths.end(), templates.begin(), templates.end());
    return paths;
}

void GameRuntime::preload(const std::string& path) {
    try {
        // The prefix picks the loader, so it must match the one preloadList() puts on sounds;
        // other paths are loaded as templates.
        if (path.starts_with("Sounds/")) {
            assets_.load<engine::AudioClip>(path);
        } else {
            assets_.load<engine::Template>(path);
        }
    } catch (const std::exception& e) {
        engine::Log::debug("not preloaded: " + std::string(e.what()));
    }
}

void GameRuntime::run(int frames, double frameSeconds) {
    for (int i = 0; i < frames; ++i) world_->frame(frameSeconds);
}

fs::path findContentDir(const std::string& explicitDir, const fs::path& binary) {
    if (!explicitDir.empty()) return explicitDir;
    // A variable that is set but empty counts as not set.
    if (const char* fromEnvironment = std::getenv("MOLTRIP_CONTENT"); fromEnvironment && *fromEnvironment)
        return fromEnvironment;
    std::error_code error;
    // If the path cannot be resolved it comes back empty, and the search below is skipped.
    fs::path dir = fs::weakly_canonical(binary, error).parent_path();
    // Looks in the binary's folder and at most four above it. For /src/build/release/app/moltrip
    // it tries app, release and build, then finds /src/content on the fourth look. The root folder
    // is its own parent, which ends the climb early.
    for (int up = 0; up < 5 && !dir.empty(); ++up, dir = dir.parent_path()) {
        if (fs::exists(dir / "content" / "build.json")) return dir / "content";
        if (dir == dir.parent_path()) break;
    }
    return MOLTRIP_SOURCE_CONTENT;
}

}  // namespace moltrip
