// moltrip: the game. Opens a window, or runs headless frame by frame for tests, tools and benchmarks.

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>

#include "app/BrowserPage.h"
#endif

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

// The saved store of a run. Headless runs keep saved data in memory unless a folder is named, so
// tests and tools never touch the player's progress.
std::unique_ptr<engine::KeyValueStore> openSavedStore(const moltrip::Options& options) {
    const bool namedFolder = !options.dataDir.empty() || std::getenv("MOLTRIP_DATA_DIR");
    if (options.headless && !namedFolder) return nullptr;
    auto folder = engine::chooseDataFolder(options.dataDir);
    if (folder.empty() && !options.headless) folder = engine::platformDataFolder();
    auto saved = std::make_unique<engine::SqliteStore>(folder);
#ifdef __EMSCRIPTEN__
    return std::make_unique<moltrip::BrowserStore>(std::move(saved));
#else
    return saved;
#endif
}

moltrip::RuntimeOptions runtimeOptions(const moltrip::Options& options, const char* argv0,
                                       engine::KeyValueStore* store) {
    moltrip::RuntimeOptions runtime;
    runtime.contentDir = moltrip::findContentDir(options.contentDir, argv0);
    runtime.seed = options.seed;
    runtime.sound = !options.headless;
    runtime.fixedFrames = options.headless || !options.vsync;
    runtime.store = store;
    if (!options.headless) runtime.ads = engine::SimulatedAdSettings{};
    return runtime;
}

void openFirstScene(moltrip::GameRuntime& game, const moltrip::Options& options) {
    if (options.sceneFile.empty()) {
        game.openScene(options.scene);
    } else {
        engine::loadSceneFile(game.world(), game.registry(), game.assets(), options.sceneFile);
    }
}

// The game in a window, with sound and the player's saved data. It runs one frame per call of
// frame(): the desktop calls it in a loop of its own, a browser once per animation frame.
class WindowedGame {
  public:
    WindowedGame(const moltrip::Options& options, const char* argv0)
        : saved_(openSavedStore(options)), game_(runtimeOptions(options, argv0, saved_.get())) {
        openFirstScene(game_, options);
        engine::WindowOptions window;
        window.title = "Moltrip";
        window.width = options.width;
        window.height = options.height;
        window.vsync = options.vsync;
        if (!options.vsync) window.fixedFrameSeconds = options.frameTime;
        // One pause for every reason: sound pauses with the game, and a full-screen ad pauses
        // through the same control as Escape and focus loss, so no reason undoes another.
        window.onLifecycle = [this](engine::AppLifecycle& life, bool open) {
            if (!open) {
                game_.ads().setPauseHandler({});
                return;
            }
            auto* audio = game_.world().system<engine::AudioSystem>();
            life.pause().addListener([audio](bool paused) {
                if (!audio) return;
                if (paused) {
                    audio->pauseAll();
                } else {
                    audio->resumeAll();
                }
            });
            game_.ads().setPauseHandler([&life](bool showing) { life.pause().setAdShowing(showing); });
        };
        loop_.emplace(game_.world(), window);
    }

    bool open() const { return loop_->open(); }
    // One frame; false once the window has closed.
    bool frame() { return loop_->frame(); }
    // The desktop: frames until the window closes. Returns the process's exit status.
    int run() {
        if (!open()) return 1;
        while (loop_->frame()) loop_->waitForNextFrame();
        return loop_->failed() ? 1 : 0;
    }

  private:
    std::unique_ptr<engine::KeyValueStore> saved_;
    moltrip::GameRuntime game_;
    std::optional<engine::WindowLoop> loop_;  // opened once the first scene is
};

int runHeadlessGame(const moltrip::Options& options, const char* argv0) {
    auto saved = openSavedStore(options);
    moltrip::GameRuntime game(runtimeOptions(options, argv0, saved.get()));
    openFirstScene(game, options);

    std::optional<moltrip::InputScript> script;
    if (!options.input.empty()) script = moltrip::InputScript::load(options.input);
    engine::HeadlessOptions headless;
    headless.frames = options.frames;
    headless.frameSeconds = options.frameTime;
    if (options.width > 0) {
        headless.width = options.width;
        headless.height = options.height;
    }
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

#ifdef __EMSCRIPTEN__
void browserFrame(void* game) {
    auto* running = static_cast<WindowedGame*>(game);
    static bool first = true;
    const bool goesOn = running->frame();
    if (first) {
        first = false;
        moltrip::tellPage(moltrip::PageEvent::firstFrame);
    }
    if (goesOn) return;
    emscripten_cancel_main_loop();
    delete running;
    moltrip::tellPage(moltrip::PageEvent::stopped);
}
#endif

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
    if (options->verbose) engine::Log::setMinimumLevel(engine::LogLevel::debug);
    try {
        if (options->headless) return runHeadlessGame(*options, argv[0]);
#ifdef __EMSCRIPTEN__
        // The browser runs one frame per animation frame once main has returned, so the game
        // lives on the heap for as long as the page.
        auto game = std::make_unique<WindowedGame>(*options, argv[0]);
        if (!game->open()) {
            moltrip::tellPage(moltrip::PageEvent::startFailed);
            return 1;
        }
        emscripten_set_main_loop_arg(&browserFrame, game.release(), 0, 0);
        // Without vsync frames run as fast as they go, as on the desktop, not one per display frame.
        if (!options->vsync) emscripten_set_main_loop_timing(EM_TIMING_SETIMMEDIATE, 0);
        return 0;
#else
        WindowedGame game(*options, argv[0]);
        return game.run();
#endif
    } catch (const std::exception& e) {
        std::fprintf(stderr, "moltrip: %s\n", e.what());
#ifdef __EMSCRIPTEN__
        moltrip::tellPage(moltrip::PageEvent::startFailed);
#endif
        return 1;
    }
}
