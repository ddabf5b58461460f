// moltrip: the game. Opens a window, or runs headless frame by frame for tests, tools and benchmarks.

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <future>
#include <limits>
#include <memory>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>

#include "app/BrowserPage.h"
#endif

#include "app/Options.h"
#ifndef __EMSCRIPTEN__
#include "engine/libraries/LateLibrary.h"
#endif
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/platform/App.h"
#include "engine/platform/LinkOpener.h"
#include "engine/platform/PrefFolder.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/SceneLoader.h"
#include "engine/store/DataFolder.h"
#include "engine/store/SqliteStore.h"
#include "engine/ui/InputSystem.h"
#include "game/GameNames.h"
#include "game/GameRuntime.h"
#include "game/InputScript.h"
#include "game/Replay.h"
#include "game/levels/GameManager.h"

namespace {

// The saved store of a run. Headless runs keep saved data in memory unless a folder is named, so
// tests and tools never touch the player's progress. Given `writesLater`, the file is read now and
// made ready for writing by that store's readyWrites() (a browser's start, in the tasks after).
std::unique_ptr<engine::KeyValueStore> openSavedStore(const moltrip::Options& options,
                                                      engine::SqliteStore** writesLater = nullptr) {
    const bool namedFolder = !options.dataDir.empty() || std::getenv(moltrip::kDataFolderVariable);
    if (options.headless && !namedFolder) return nullptr;
    auto folder =
        engine::chooseDataFolder(options.dataDir, {moltrip::kDataFolderName, moltrip::kDataFolderVariable});
    if (folder.empty() && !options.headless)
        folder = engine::platformDataFolder(moltrip::kMakerName, moltrip::kDataFolderName);
    auto saved = writesLater
                     ? std::make_unique<engine::SqliteStore>(folder, engine::SqliteStore::WritesLater{})
                     : std::make_unique<engine::SqliteStore>(folder);
    if (writesLater) *writesLater = saved.get();
#ifdef __EMSCRIPTEN__
    return std::make_unique<moltrip::BrowserStore>(std::move(saved));
#else
    return saved;
#endif
}

// A window run without --seed draws its seed, and says which, so that the run can be repeated; a
// replay brings the seed it was recorded with.
std::uint64_t runSeed(const moltrip::Options& options, const moltrip::Replay* replay) {
    if (options.seedGiven) return options.seed;
    if (replay) return replay->seed;
    if (options.headless) return options.seed;
    const std::uint64_t seed = std::random_device{}();
    engine::Log::info("seed " + std::to_string(seed) + " (--seed " + std::to_string(seed) + " repeats it)");
    return seed;
}

moltrip::RuntimeOptions runtimeOptions(const moltrip::Options& options, const char* argv0,
                                       engine::KeyValueStore* store, std::uint64_t seed,
                                       const moltrip::Replay* replay = nullptr) {
    moltrip::RuntimeOptions runtime;
    runtime.contentDir = moltrip::findContentDir(options.contentDir, argv0);
    runtime.seed = seed;
    runtime.sound = !options.headless;
#ifdef __EMSCRIPTEN__
    runtime.soundAllowed = moltrip::pageAllowsSound;
#endif
    runtime.fixedFrames =
        options.headless || !options.vsync || options.frameTimeGiven || !options.record.empty();
    runtime.store = store;
    // A replay meets the window's ads, which wait for a tap, as its recording did.
    if (!options.headless || replay) runtime.ads = engine::SimulatedAdSettings{};
    return runtime;
}

void openFirstScene(moltrip::GameRuntime& game, const moltrip::Options& options,
                    const moltrip::Replay* replay = nullptr) {
    if (replay) {
        replay->restoreSaved(game.store());
        game.openScene(replay->scene);
    } else if (options.sceneFile.empty()) {
        game.openScene(options.scene);
    } else {
        engine::loadSceneFile(game.world(), game.registry(), game.assets(), options.sceneFile);
    }
}

// The game in a window, with sound and the player's saved data. It starts in steps (startStep())
// and then runs one frame per call of frame(): the desktop takes the steps one after another and
// calls frame() in a loop of its own; a browser takes each step in a task of its own, so that no
// piece of the start holds the page up for long, and then runs a frame per animation frame.
class WindowedGame {
  public:
    // How long a browser's step of a scene's opening builds (seconds): a task of under about 12 ms
    // on this machine is no long task even for a phone four times slower.
    static constexpr double kBrowserSceneStepSeconds = 0.006;
    // A turn of the browser's loop takes another step only while it has spent less than this
    // (seconds), so that very short steps share a task rather than each waiting for one, and no
    // task grows by more than this.
    static constexpr double kBrowserTurnSeconds = 0.002;

    WindowedGame(const moltrip::Options& options, const char* argv0)
        :
#ifndef __EMSCRIPTEN__
          libraries_(engine::libraries::openWindowLibrariesEarly()),
#endif
          options_(options),
          argv0_(argv0) {
    }

    // Takes the next step of the start; true once the game is started (the window may still have
    // failed to open: open() says). A scene's opening builds for at most `seconds` a step.
    bool startStep(double seconds = std::numeric_limits<double>::infinity()) {
        switch (started_++) {
            case 0:
                // The saved file is read, then made ready for writing in the steps after.
                if (!saved_) {
                    saved_ = openSavedStore(options_, &savedWritesLater_);
                    seed_ = runSeed(options_, nullptr);
                    if (savedWritesLater_) --started_;
                } else if (savedWritesLater_->readyWrites()) {
                    --started_;
                }
                return false;
            case 1:
                // The runtime a piece a step.
                if (!game_)
                    game_.emplace(runtimeOptions(options_, argv0_, saved_.get(), seed_),
                                  moltrip::GameRuntime::InSteps{});
                if (game_->makeStep()) {
                    --started_;
                } else if (!options_.record.empty()) {
                    recorder_.emplace(seed_, options_.scene, game_->store());
                }
                return false;
            case 2:
#ifdef __EMSCRIPTEN__
                // The list, then a sound or a template a step, while there are any.
                if (!preload_) {
                    preload_ = game_->preloadList();
                    --started_;
                } else if (!preload_->empty()) {
                    game_->preload(preload_->back());
                    preload_->pop_back();
                    if (!preload_->empty()) --started_;
                }
#endif
                return false;
            case 3:
                // The scene asked for here opens in the next steps, a piece at a time.
                if (options_.sceneFile.empty()) {
                    if (!game_->world().loadScene(options_.scene))
                        throw std::runtime_error("there is no scene " + std::to_string(options_.scene));
                } else {
                    openFirstScene(*game_, options_);
                }
                return false;
            case 4:
                if (game_->world().applyPendingSceneInSteps(seconds)) {
                    --started_;
                } else if (options_.sceneFile.empty() && game_->world().scenesOpened() == 0) {
                    throw std::runtime_error("the first scene could not be opened");
                }
                return false;
            case 5:
                openWindow();
                return false;
            case 6:
                loop_->finishOpening();  // the renderer: in a browser the WebGL context and SDL's shaders
                return false;
            default:
                return true;
        }
    }

    bool open() const { return loop_ && loop_->open(); }
    bool vsync() const { return options_.vsync; }
    // Readies a scene for its first frame, a piece a call: opens the scene the last frame asked
    // for (building for at most `seconds` a call), then makes the pictures its first frame draws.
    // True while there is more to do.
    bool readyScene(double seconds) {
        engine::World& world = game_->world();
        if (world.sceneLoadPending()) {
            world.applyPendingSceneInSteps(seconds);
            return true;
        }
        auto* render = world.system<engine::RenderSystem>();
        return render && render->rehearseFirstFrame(world);
    }
    // Whether the game shows what the player came for: no scene waits to open after the last frame.
    bool settled() { return !game_->world().sceneLoadPending(); }
    // One frame; false once the window has closed.
    bool frame() { return loop_->frame(); }
    // The desktop: frames until the window closes. Returns the process's exit status.
    int run() {
        if (!open()) return 1;
        while (loop_->frame()) loop_->waitForNextFrame();
        return loop_->failed() ? 1 : 0;
    }

  private:
    void openWindow() {
        engine::WindowOptions window;
        window.title = moltrip::kGameTitle;
        // The log has said why; the player, who may never see the log, sees it on the window.
        if (!saved_->savesProgress()) window.title += " (progress cannot be saved)";
        window.width = options_.width;
        window.height = options_.height;
        window.vsync = options_.vsync;
        if (!options_.vsync || options_.frameTimeGiven) window.fixedFrameSeconds = options_.frameTime;
        if (options_.framesGiven) window.frameLimit = options_.frames;
        // One pause for every reason: sound pauses with the game, and a full-screen ad pauses
        // through the same control as Escape and focus loss, so no reason undoes another.
        window.onLifecycle = [this, record = options_.record](engine::AppLifecycle& life, bool open) {
            if (!open) {
                game_->ads().setPauseHandler({});
                if (recorder_) saveReplay(record);
                return;
            }
            if (recorder_) {
                life.setObserver([this](const engine::AppEvent& event) {
                    recorder_->event(event, game_->world().system<engine::RenderSystem>()->viewport());
                });
            }
            auto* audio = game_->world().system<engine::AudioSystem>();
            life.pause().addListener([audio](bool paused) {
                if (!audio) return;
                if (paused) {
                    audio->pauseAll();
                } else {
                    audio->resumeAll();
                }
            });
            game_->ads().setPauseHandler([&life](bool showing) { life.pause().setAdShowing(showing); });
        };
        if (recorder_) window.beforeFrame = [this](double seconds) { recorder_->frame(seconds); };
        loop_.emplace(game_->world(), window, engine::WindowLoop::InSteps{});
    }

    void saveReplay(const std::string& file) const {
        if (recorder_->replay().save(file)) {
            engine::Log::info("replay written to " + file + " (play it with --headless --input " + file +
                              ")");
        } else {
            engine::Log::error("the replay cannot be written to " + file);
        }
    }

#ifndef __EMSCRIPTEN__
    std::future<void> libraries_;  // the window's libraries, opened while the rest starts
#endif
    moltrip::Options options_;
    const char* argv0_;
    int started_ = 0;  // the steps of the start taken
    // What the browser's start loads before the first scene.
    std::optional<std::vector<std::string>> preload_;
    std::unique_ptr<engine::KeyValueStore> saved_;
    engine::SqliteStore* savedWritesLater_ = nullptr;  // saved_'s file, until it is ready for writing
    std::uint64_t seed_ = 0;
    std::optional<moltrip::GameRuntime> game_;
    std::optional<moltrip::ReplayRecorder> recorder_;  // with --record
    std::optional<engine::WindowLoop> loop_;           // opened once the first scene is
};

int runHeadlessGame(const moltrip::Options& options, const char* argv0) {
    // --input plays a timed input script, or a replay frame for frame with its own seed and saved keys.
    std::optional<moltrip::Replay> replay;
    std::optional<moltrip::InputScript> script;
    if (!options.input.empty()) {
        if (moltrip::Replay::isReplay(options.input)) {
            replay = moltrip::Replay::load(options.input);
        } else {
            script = moltrip::InputScript::load(options.input);
        }
    }
    if (options.replayIntoDataDir && !replay)
        throw std::runtime_error("--replay-into-data-dir: " + options.input +
                                 " is an input script, not a replay");
    // A replay brings the saved values it was recorded with; they would overwrite the folder's.
    auto saved = replay && !options.replayIntoDataDir ? nullptr : openSavedStore(options);
    if (replay && !saved && (!options.dataDir.empty() || std::getenv(moltrip::kDataFolderVariable)))
        engine::Log::info(
            "the replay plays on its recorded saved values in memory; the data folder is left as "
            "it is (--replay-into-data-dir writes them there)");
    const moltrip::Replay* recorded = replay ? &*replay : nullptr;
    moltrip::GameRuntime game(
        runtimeOptions(options, argv0, saved.get(), runSeed(options, recorded), recorded));
    openFirstScene(game, options, recorded);

    // A replay's events reach the game the way the window handed them over, before their frame.
    std::size_t nextEvent = 0;
    const auto replayFrame = [&](engine::AppLifecycle& app, int frame) {
        if (frame == 0)
            game.ads().setPauseHandler([&app](bool showing) { app.pause().setAdShowing(showing); });
        while (nextEvent < replay->events.size() && replay->events[nextEvent].frame == frame)
            app.handle(replay->events[nextEvent++].event);
    };
    const int frames = replay ? static_cast<int>(replay->frames.size()) : options.frames;
    engine::HeadlessOptions headless;
    headless.frames = options.frames;
    headless.frameSeconds = options.frameTime;
    if (replay) headless.frameDurations = replay->frames;
    if (options.width > 0) {
        headless.width = options.width;
        headless.height = options.height;
    } else if (replay) {
        // The screen it was recorded on, at one output pixel per reference pixel.
        headless.width = static_cast<int>(std::lround(replay->area.x));
        headless.height = static_cast<int>(std::lround(replay->area.y));
    }
    headless.screenshot = options.screenshot;
    headless.beforeFrame = [&](engine::AppLifecycle& app, int frame) {
        if (script) script->apply(game.world());
        if (replay) replayFrame(app, frame);
    };
    // What happened, for whoever reads the run's last line.
    int wins = 0, losses = 0;
    moltrip::GameManager::PlayerWonEvent.add(&wins, [&] { ++wins; });
    moltrip::GameManager::PlayerLostEvent.add(&losses, [&] { ++losses; });
    // Nothing will be looked at without a screenshot: the frames run undrawn, many times faster.
    headless.draw = !options.screenshot.empty();
    const int status = engine::runHeadless(game.world(), headless);
    game.ads().setPauseHandler({});
    moltrip::GameManager::PlayerWonEvent.remove(&wins);
    moltrip::GameManager::PlayerLostEvent.remove(&losses);
    std::printf("ran %d frames: %.2f s of game time, scene %d", frames, game.world().time(),
                game.world().sceneIndex());
    if (auto* manager = moltrip::GameManager::instance.get())
        std::printf(", level %d, run money $%d, won %d, crashed %d", manager->currentLevel, manager->money,
                    wins, losses);
    std::printf("\n");
    return status;
}

#ifdef __EMSCRIPTEN__
// The pace of the browser's main loop: its turns one after another, each a task of its own, or one
// per display frame. SDL sets the loop's timing itself as it opens a renderer with vsync, so every
// turn puts back the pace it wants.
void paceTurns(bool perDisplayFrame) {
    int mode = 0, value = 0;
    emscripten_get_main_loop_timing(&mode, &value);
    const int wanted = perDisplayFrame ? EM_TIMING_RAF : EM_TIMING_SETIMMEDIATE;
    if (mode != wanted || (perDisplayFrame && value != 1))
        emscripten_set_main_loop_timing(wanted, perDisplayFrame ? 1 : 0);
}

// One turn of the browser's main loop: a step of the start, until the game has started; a piece of
// readying a scene asked for (its opening, then the pictures its first frame draws), until there is
// none; else a frame of the game. Until the game shows the turns follow each other at once, and so
// do a later scene's readying turns; the game's frames come one per display frame (without vsync as
// fast as they go, as on the desktop).
void browserFrame(void* game) {
    auto* running = static_cast<WindowedGame*>(game);
    static bool starting = true;
    static bool shown = false;  // the loading screen has gone
    const double began = emscripten_get_now();
    const auto anotherStep = [began] {
        return emscripten_get_now() - began < WindowedGame::kBrowserTurnSeconds * 1000;
    };
    constexpr double kBuild = WindowedGame::kBrowserSceneStepSeconds;
    if (starting) {
        try {
            bool started = false;
            do {
                started = running->startStep(kBuild);
            } while (!started && anotherStep());
            moltrip::tellPage(moltrip::PageEvent::step);
            paceTurns(false);
            if (!started) return;
        } catch (const std::exception& e) {
            std::fprintf(stderr, "moltrip: %s\n", e.what());
            emscripten_cancel_main_loop();
            moltrip::tellPage(moltrip::PageEvent::startFailed);
            return;
        }
        starting = false;
        if (!running->open()) {
            emscripten_cancel_main_loop();
            moltrip::tellPage(moltrip::PageEvent::startFailed);
            return;
        }
        moltrip::tellPage(moltrip::PageEvent::started);
        return;
    }
    if (running->readyScene(kBuild)) {
        while (anotherStep() && running->readyScene(kBuild)) {
        }
        if (!shown) moltrip::tellPage(moltrip::PageEvent::step);
        paceTurns(false);
        return;
    }
    const bool goesOn = running->frame();
    moltrip::tellPage(moltrip::PageEvent::frameRan);
    // The boot scene's frame asks for the level: the loading screen stays until the level is drawn.
    if (!shown && running->settled()) {
        shown = true;
        moltrip::tellPage(moltrip::PageEvent::firstFrame);
    }
    paceTurns(shown && running->vsync());
    if (goesOn) return;
    emscripten_cancel_main_loop();
    delete running;
    moltrip::tellPage(moltrip::PageEvent::stopped);
}
#endif

}  // namespace

int main(int argc, char** argv) {
    engine::Log::setProgramName(moltrip::kDataFolderName);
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
    if (!moltrip::checkDataFolderVariable(moltrip::kDataFolderVariable,
                                          std::getenv(moltrip::kDataFolderVariable), error)) {
        std::fprintf(stderr, "moltrip: %s\n", error.c_str());
        return 2;
    }
    if (options->verbose) engine::Log::setMinimumLevel(engine::LogLevel::debug);
    try {
        if (options->headless) return runHeadlessGame(*options, argv[0]);
#ifdef __EMSCRIPTEN__
        // The browser runs the start's steps and then the frames once main has returned, so the
        // game lives on the heap for as long as the page. The steps follow each other as tasks of
        // their own, each handing the page back to the browser, without waiting for a display
        // frame; browserFrame then sets the frames' pace.
        emscripten_set_main_loop_arg(&browserFrame, new WindowedGame(*options, argv[0]), 0, 0);
        emscripten_set_main_loop_timing(EM_TIMING_SETIMMEDIATE, 0);
        return 0;
#else
        WindowedGame game(*options, argv[0]);
        while (!game.startStep()) {
        }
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
