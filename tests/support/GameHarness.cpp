/*
 * Builds a game runtime for tests and steps its world by hand. Scenes come in either through the
 * runtime's build list or straight from a file, and both ways end in frames(), the one place here
 * that advances the world. A loaded input script is applied there too, so it also acts during the
 * single frames that the other helpers run.
 */
#include "support/GameHarness.h"

#include <cstdlib>

#include "engine/platform/App.h"
#include "engine/scene/SceneLoader.h"
#include "engine/ui/InputSystem.h"
#include "game/traffic/CarSpawner.h"
#include "game/traffic/DisableFollowerOnCrash.h"

namespace moltrip::testing {

std::filesystem::path contentDir() {
    // A variable that is set but empty counts as unset, so the compiled-in path is used.
    if (const char* dir = std::getenv("MOLTRIP_CONTENT"); dir && *dir) return dir;
    return MOLTRIP_TEST_CONTENT;
}

std::filesystem::path testContentDir() {
    if (const char* dir = std::getenv("MOLTRIP_TEST_CONTENT"); dir && *dir) return dir;
    return MOLTRIP_TEST_FIXTURES;
}

GameHarness::GameHarness(std::uint64_t seed, engine::KeyValueStore* store) {
    RuntimeOptions options;
    options.contentDir = contentDir();
    options.moreContent = {testContentDir()};
    options.seed = seed;
    options.store = store;
    runtime_ = std::make_unique<GameRuntime>(options);
    // Input scripts hold the screen through the input system, as in the app.
    engine::ensureSystem<engine::InputSystem>(runtime_->world());
}

void GameHarness::open(int buildIndex) {
    runtime_->openScene(buildIndex);
    frames(1);
}

void GameHarness::clearTraffic() {
    for (CarSpawner* spawner : world().findAll<CarSpawner>()) spawner->setEnabled(false);
    for (const auto& root : world().roots())
        if (root->getComponent<DisableFollowerOnCrash>()) world().remove(*root);
    frames(1);
}

void GameHarness::openFile(const std::string& contentPath) {
    // Bypasses the build list: the loader shares the runtime's registry and assets, and the world
    // adopts the roots it read.
    engine::SceneLoader loader(runtime_->registry(), runtime_->assets());
    auto contents = loader.read(contentPath);
    world().adopt(contents.roots);
    frames(1);
}

void GameHarness::frames(int n) {
    for (int i = 0; i < n; ++i) {
        // Input goes in before the step, so that this same frame can react to it.
        if (script_) script_->apply(world());
        world().frame(frameSeconds);
    }
}

void GameHarness::play(const std::string& scriptContentPath) {
    // Replaces any earlier script. The path is resolved against contentDir() alone, not the test
    // fixtures.
    script_ = std::make_unique<InputScript>(InputScript::load(contentDir() / scriptContentPath));
}

}  // namespace moltrip::testing
