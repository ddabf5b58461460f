// moltrip: the game. Opens a window, or runs headless frame by frame for tests, tools and benchmarks.

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <optional>
#include <random>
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
#include "engine/render/RenderSystem.h"
#include "engine/store/DataFolder.h"
#include "engine/store/SqliteStore.h"
#include "game/GameRuntime.h"
#include "game/InputScript.h"
#include "game/Replay.h"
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

    // A replay brings its own seed, saved keys and scene; a window run without --seed draws a seed
    // and says which, so that the run can be repeated.
    std::optional<moltrip::Replay> replay;
    if (options.headless && !options.input.empty() && moltrip::Replay::isReplay(options.input))
        replay = moltrip::Replay::load(options.input);
    std::uint64_t seed = options.seed;
    if (replay && !options.seedGiven) seed = replay->seed;
    if (!options.headless && !options.seedGiven) seed = std::random_device{}();
    if (!options.headless) engine::Log::info("seed " + std::to_string(seed));

    moltrip::RuntimeOptions runtimeOptions;
    runtimeOptions.contentDir = content;
    runtimeOptions.seed = seed;
    runtimeOptions.sound = !options.headless;
    runtimeOptions.store = saved.get();
    runtimeOptions.replayable = !options.record.empty();
    if (!options.headless || replay) runtimeOptions.ads = engine::SimulatedAdSettings{};
    moltrip::GameRuntime game(runtimeOptions);
    if (replay) replay->restoreSaved(game.store());
    std::optional<moltrip::ReplayRecorder> recorder;
    if (!options.headless && !options.record.empty()) recorder.emplace(seed, options.scene, game.store());
    if (replay) {
        game.openScene(replay->scene);
    } else if (options.sceneFile.empty()) {
        game.openScene(options.scene);
    } else {
        engine::loadSceneFile(game.world(), game.registry(), game.assets(), options.sceneFile);
    }

    if (!options.headless) {
        engine::WindowOptions window;
        window.title = "Moltrip";
        // One pause for every reason: sound pauses with the game, and a full-screen ad pauses
        // through the same control as Escape and focus loss, so no reason undoes another.
        window.onLifecycle = [&game, &recorder, &options](engine::AppLifecycle& life, bool open) {
            if (!open) {
                game.ads().setPauseHandler({});
                if (recorder && recorder->replay().save(options.record)) engine::Log::info("replay written to " + options.record);
                else if (recorder) engine::Log::error("the replay cannot be written to " + options.record);
                return;
            }
            if (recorder) {
                life.setObserver([&game, &recorder](const engine::AppEvent& event) {
                    recorder->event(event, game.world().system<engine::RenderSystem>()->viewport());
                });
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
        if (recorder) window.beforeFrame = [&recorder](double seconds) { recorder->frame(seconds); };
        return engine::runWindow(game.world(), window);
    }

    std::optional<moltrip::InputScript> script;
    if (!options.input.empty() && !replay) script = moltrip::InputScript::load(options.input);
    // A replay's events reach the game the way the window handed them over, before their frame.
    std::size_t nextEvent = 0;
    const auto replayFrame = [&](engine::AppLifecycle& app, int frame) {
        if (frame == 0) game.ads().setPauseHandler([&app](bool showing) { app.pause().setAdShowing(showing); });
        while (nextEvent < replay->events.size() && replay->events[nextEvent].frame == frame)
            app.handle(replay->events[nextEvent++].event);
    };
    const int frames = replay ? static_cast<int>(replay->frames.size()) : options.frames;
    engine::HeadlessOptions headless;
    headless.frames = options.frames;
    headless.frameSeconds = options.frameTime;
    if (replay) headless.frameDurations = replay->frames;
    headless.screenshot = options.screenshot;
    headless.beforeFrame = [&](engine::AppLifecycle& app, int frame) {
        if (script) script->apply(game.world());
        if (replay) replayFrame(app, frame);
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
        std::optional<engine::AppLifecycle> app;
        if (replay) app.emplace(game.world());
        for (int frame = 0; frame < frames && !(app && app->quitRequested()); ++frame) {
            if (script) script->apply(game.world());
            if (replay) replayFrame(*app, frame);
            game.world().frame(replay ? replay->frames[frame] : options.frameTime);
        }
        game.ads().setPauseHandler({});
        game.world().setService<engine::LinkOpener>(nullptr);
    } else {
        status = engine::runHeadless(game.world(), headless);
        game.ads().setPauseHandler({});
    }
    moltrip::GameManager::PlayerWonEvent.remove(&wins);
    moltrip::GameManager::PlayerLostEvent.remove(&losses);
    std::printf("ran %d frames: %.2f s of game time, scene %d", frames, game.world().time(),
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
