// moltrip: the game. Opens a window, or runs headless frame by frame for tests, tools and benchmarks.

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/Options.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/platform/App.h"
#include "engine/platform/LinkOpener.h"
#include "engine/scene/SceneLoader.h"
#include "engine/ui/InputSystem.h"
#include "engine/platform/PrefFolder.h"
#include "engine/store/DataFolder.h"
#include "engine/store/SqliteStore.h"
#include "game/GameRuntime.h"
#include "game/InputScript.h"
#include "game/levels/GameManager.h"

namespace {

int run(const moltrip::Options& options, const char* argv0) {
    if (options.verbose) engine::Log::setMinimumLevel(engine::LogLevel::debug);

    const auto content = moltrip::findContentDir(options.contentDir, argv0);
    // Headless runs keep saved data in memory unless a folder is named, so tests and tools never
    // touch the player's progress.
    std::unique_ptr<engine::SqliteStore> saved;
    const bool namedFolder = !options.dataDir.empty() || std::getenv("MOLTRIP_DATA_DIR");
    if (!options.headless || namedFolder) {
        auto folder = engine::chooseDataFolder(options.dataDir);
        if (folder.empty() && !options.headless) folder = engine::platformDataFolder();
        saved = std::make_unique<engine::SqliteStore>(folder);
    }

    moltrip::RuntimeOptions runtimeOptions;
    runtimeOptions.contentDir = content;
    runtimeOptions.seed = options.seed;
    runtimeOptions.sound = !options.headless;
    runtimeOptions.store = saved.get();
    if (!options.headless) runtimeOptions.ads = engine::SimulatedAdSettings{};
    moltrip::GameRuntime game(runtimeOptions);
    if (options.sceneFile.empty()) {
        game.openScene(options.scene);
    } else {
        engine::loadSceneFile(game.world(), game.registry(), game.assets(), options.sceneFile);
    }

    if (!options.headless) {
        engine::WindowOptions window;
        window.title = "Moltrip";
        // One pause for every reason: sound pauses with the game, and a full-screen ad pauses
        // through the same control as Escape and focus loss, so no reason undoes another.
        window.onLifecycle = [&game](engine::AppLifecycle& life, bool open) {
            if (!open) {
                game.ads().setPauseHandler({});
                return;
            }
            auto* audio = game.world().system<engine::AudioSystem>();
            life.pause().addListener([audio](bool paused) {
                if (!audio) return;
                if (paused) {
                    audio->pauseAll();
                } else {
                    audio->resumeAll();
                }
            });
            game.ads().setPauseHandler([&life](bool showing) { life.pause().setAdShowing(showing); });
        };
        return engine::runWindow(game.world(), window);
    }

    std::optional<moltrip::InputScript> script;
    if (!options.input.empty()) script = moltrip::InputScript::load(options.input);
    engine::HeadlessOptions headless;
    headless.frames = options.frames;
    headless.frameSeconds = options.frameTime;
    headless.screenshot = options.screenshot;
    headless.beforeFrame = [&](engine::AppLifecycle&, int) {
        if (script) script->apply(game.world());
    };
    // What happened, for whoever reads the run's last line.
    int wins = 0, losses = 0;
    moltrip::GameManager::PlayerWonEvent.add(&wins, [&] { ++wins; });
    moltrip::GameManager::PlayerLostEvent.add(&losses, [&] { ++losses; });
    int status = 0;
    if (options.screenshot.empty()) {
        // Nothing will be looked at: run the frames without drawing them, which is many times faster.
        engine::ensureSystem<engine::InputSystem>(game.world());
        engine::RecordingLinkOpener links;
        if (!game.world().findService<engine::LinkOpener>()) game.world().setService<engine::LinkOpener>(&links);
        for (int frame = 0; frame < options.frames; ++frame) {
            if (script) script->apply(game.world());
            game.world().frame(options.frameTime);
        }
        game.world().setService<engine::LinkOpener>(nullptr);
    } else {
        status = engine::runHeadless(game.world(), headless);
    }
    moltrip::GameManager::PlayerWonEvent.remove(&wins);
    moltrip::GameManager::PlayerLostEvent.remove(&losses);
    std::printf("ran %d frames: %.2f s of game time, scene %d", options.frames, game.world().time(),
                game.world().sceneIndex());
    if (auto* manager = moltrip::GameManager::instance.get())
        std::printf(", level %d, run money $%d, won %d, crashed %d", manager->currentLevel, manager->money, wins, losses);
    std::printf("\n");
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    std::string error;
    const auto options = moltrip::parseOptions(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!options) {
        std::fprintf(stderr, "moltrip: %s\n", error.c_str());
        return 2;
    }
    if (options->help) {
        std::fputs(moltrip::usage().c_str(), stdout);
        return 0;
    }
    if (options->version) {
        std::printf("moltrip %s (%s)\n", moltrip::kVersion, moltrip::kApplicationId);
        return 0;
    }
    try {
        return run(*options, argv[0]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "moltrip: %s\n", e.what());
        return 1;
    }
}
