#include "engine/platform/App.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>

#include "engine/core/Log.h"
#include "engine/platform/Haptics.h"
#include "engine/platform/LinkOpener.h"
#include "engine/platform/X11Errors.h"
#include "engine/render/RenderSystem.h"
#include "engine/store/KeyValueStore.h"

namespace engine {
namespace {

constexpr double kLongestFrame = 0.1;  // a stall (a dragged window, a breakpoint) is not a leap in game time
constexpr const char* kPausedText = "PAUSED\nTap to go on";

// Installs a service for the life of a run unless the world has one, and takes it away after.
template <class T>
class ScopedService {
  public:
    ScopedService(World& world, T* service) : world_(world) {
        if (!world.findService<T>()) {
            world.setService<T>(service);
            installed_ = true;
        }
    }
    ~ScopedService() {
        if (installed_) world_.setService<T>(static_cast<T*>(nullptr));
    }
    ScopedService(const ScopedService&) = delete;
    ScopedService& operator=(const ScopedService&) = delete;

  private:
    World& world_;
    bool installed_ = false;
};

// The render system's target for the life of a run.
class ScopedTarget {
  public:
    ScopedTarget(RenderSystem& render, RenderTarget& target) : render_(render) { render.setTarget(&target); }
    ~ScopedTarget() {
        render_.setTarget(nullptr);
        render_.setOverlay({});
    }
    ScopedTarget(const ScopedTarget&) = delete;
    ScopedTarget& operator=(const ScopedTarget&) = delete;

  private:
    RenderSystem& render_;
};

}  // namespace

AppLifecycle::AppLifecycle(World& world)
    : world_(world), input_(ensureSystem<InputSystem>(world)), pause_(world) {}

void AppLifecycle::setPlayerPaused(bool paused) {
    pause_.setUserPaused(paused);
    // Set here rather than from the pause listeners: under a full-screen ad the game is paused
    // already, and the pause screen must still say so.
    if (auto* render = world_.system<RenderSystem>()) render->setOverlay(paused ? kPausedText : "");
    if (paused) input_.push(InputEvent::cancelAll());  // nothing stays held under the pause screen
}

void AppLifecycle::handle(const AppEvent& e) {
    if (observer_) observer_(e);
    switch (e.kind) {
        case AppEvent::Kind::quit:
            quit_ = true;
            return;
        case AppEvent::Kind::focusLost:
            pause_.setFocusLost(true);
            // Back from elsewhere, the player finds the pause screen and goes on with a tap. Under a
            // full-screen ad the ad's own card waits for them instead.
            if (!pause_.adShowing()) setPlayerPaused(true);
            input_.push(InputEvent::cancelAll());  // nothing stays held while the player is away
            // A phone may end an app in the background without another word.
            if (auto* store = world_.findService<KeyValueStore>()) store->flush();
            return;
        case AppEvent::Kind::focusGained:
            pause_.setFocusLost(false);
            return;
        case AppEvent::Kind::input:
            break;
    }
    const InputEvent& in = e.input;
    if (in.kind == InputEvent::Kind::keyDown && in.key == Key::escape) {
        // A full-screen ad has the screen and says how to close it; Escape does not pause under it.
        if (!pause_.adShowing()) setPlayerPaused(!pause_.userPaused());
        return;
    }
    if (pause_.userPaused()) {
        // The pause screen covers the game: a tap on it resumes, and nothing reaches the game.
        if (in.kind == InputEvent::Kind::pointerDown) setPlayerPaused(false);
        return;
    }
    input_.push(in);
}

// ---------------------------------------------------------------- window

namespace {

#ifdef MOLTRIP_HAVE_X11
// How long closing a window that another program destroyed may take before the process just ends.
constexpr std::chrono::milliseconds kLostWindowCloseBudget{300};

// Ends the process, with the status of a clean close, when the scope it guards has not ended in
// time. SDL closing a window that another program destroyed waits for the server's word about it
// with no time limit, and under a window manager that word never comes. What is worth keeping has
// been saved before.
class Deadline {
  public:
    explicit Deadline(std::chrono::milliseconds budget)
        : watcher_([this, budget] {
              std::unique_lock lock(mutex_);
              if (ended_.wait_for(lock, budget, [this] { return done_; })) return;
              Log::warning("the window did not close in time; the game ends without it");
              std::fflush(nullptr);
              std::_Exit(0);
          }) {}
    ~Deadline() {
        {
            std::lock_guard lock(mutex_);
            done_ = true;
        }
        ended_.notify_one();
        watcher_.join();
    }
    Deadline(const Deadline&) = delete;
    Deadline& operator=(const Deadline&) = delete;

  private:
    std::mutex mutex_;
    std::condition_variable ended_;
    bool done_ = false;
    std::thread watcher_;  // last: it starts once the rest is made
};
#endif

// Closes the window, and the video subsystem opened for it.
struct WindowCloser {
    void operator()(SDL_Window* window) const {
        SDL_DestroyWindow(window);
        finishX11Window();
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    }
};
using OwnedWindow = std::unique_ptr<SDL_Window, WindowCloser>;

bool isVisibilityEvent(const SDL_Event& e) {
    return e.type == SDL_WINDOWEVENT &&
           (e.window.event == SDL_WINDOWEVENT_HIDDEN || e.window.event == SDL_WINDOWEVENT_SHOWN);
}

double secondsBetween(Uint64 from, Uint64 to) {
    return static_cast<double>(to - from) / static_cast<double>(SDL_GetPerformanceFrequency());
}

}  // namespace

// Members are destroyed in reverse: the services and the render target go before the window.
struct WindowLoop::State {
    State(World& world, OwnedWindow owned, const WindowOptions& options)
        : world(world),
          window(std::move(owned)),
          target(window.get(), options.vsync),
          scopedTarget(ensureSystem<RenderSystem>(world), target),
          app(world),
          linkService(world, &links),
          haptics(openPlatformHaptics()),
          hapticsService(world, haptics.get()),
          pauseService(world, &app.pause()),
          onLifecycle(options.onLifecycle),
          beforeFrame(options.beforeFrame),
          paced(options.vsync),
          fixedFrameSeconds(options.fixedFrameSeconds),
          frameLimit(options.frameLimit),
          quitAfterSeconds(options.quitAfterSeconds) {
        SDL_AddEventWatch(&State::watch, this);
    }
    ~State() { SDL_DelEventWatch(&State::watch, this); }
    State(const State&) = delete;
    State& operator=(const State&) = delete;

    // A hidden browser page gets no frames until it shows again, so hiding must pause at once,
    // not at the next frame: the window's visibility is handled as SDL reports it.
    static int watch(void* self, SDL_Event* event) {
        auto& state = *static_cast<State*>(self);
        if (isVisibilityEvent(*event))
            if (auto translated = translateEvent(*event, {})) state.app.handle(*translated);
        return 0;
    }

    World& world;
    OwnedWindow window;
    WindowTarget target;
    ScopedTarget scopedTarget;
    AppLifecycle app;
    SdlLinkOpener links;
    ScopedService<LinkOpener> linkService;
    std::unique_ptr<Haptics> haptics;
    ScopedService<Haptics> hapticsService;
    ScopedService<PauseControl> pauseService;
    std::function<void(AppLifecycle&, bool open)> onLifecycle;
    std::function<void(double seconds)> beforeFrame;
    bool paced;  // vsync asked for: at most about 60 frames a second
    double fixedFrameSeconds;
    int frameLimit;
    double quitAfterSeconds;
    Uint64 opened = SDL_GetPerformanceCounter();
    Uint64 last = opened;
    std::uint64_t frames = 0;
};

struct WindowLoop::Opening {
    World& world;
    OwnedWindow window;
    WindowOptions options;
};

WindowLoop::WindowLoop(World& world, const WindowOptions& options) : WindowLoop(world, options, InSteps{}) {
    finishOpening();
}

WindowLoop::WindowLoop(World& world, const WindowOptions& options, InSteps) {
#ifdef MOLTRIP_HAVE_X11
    // The game reads no typed text, so the X input method that SDL opens with its video needs no
    // compose table: without this Xlib parses the locale's (half a megabyte) every time the window
    // opens, some milliseconds of the start. A file the player names is kept, and programs the game
    // starts later (a browser for a link) get the player's own setting back.
    const bool composeNamed = std::getenv("XCOMPOSEFILE") != nullptr;
    if (!composeNamed) setenv("XCOMPOSEFILE", "/dev/null", 1);
    const int initialised = SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    if (!composeNamed) unsetenv("XCOMPOSEFILE");
#else
    const int initialised = SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
#endif
    if (initialised != 0) {
        Log::error(std::string("no window can be opened: ") + SDL_GetError());
        return;
    }
    int width = options.width, height = options.height;
    if (width <= 0 || height <= 0) {
        // A portrait window nine tenths of the display's usable height.
        SDL_Rect usable{0, 0, 1280, 800};
        SDL_GetDisplayUsableBounds(0, &usable);
        height = usable.h * 9 / 10;
        width = height * kReferenceWidth / kReferenceHeight;
        if (width > usable.w * 9 / 10) {
            width = usable.w * 9 / 10;
            height = width * kReferenceHeight / kReferenceWidth;
        }
    }
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
#ifdef __EMSCRIPTEN__
    // A browser draws with WebGL alone: a window made without it, SDL's renderer would make again.
    flags |= SDL_WINDOW_OPENGL;
    // SDL's renderer never tests depth, so the page's WebGL canvas has no depth buffer for the
    // browser to keep and clear at every frame (some megabytes on a phone's screen).
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
#endif
    OwnedWindow window(SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                        std::max(width, 90), std::max(height, 160), flags));
    if (!window) {
        Log::error(std::string("no window can be opened: ") + SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return;
    }
    SDL_SetWindowMinimumSize(window.get(), 90, 160);
    watchX11Window(window.get());
    opening_ = std::make_unique<Opening>(Opening{world, std::move(window), options});
}

void WindowLoop::finishOpening() {
    if (!opening_) return;
    const std::unique_ptr<Opening> opening = std::move(opening_);
    World& world = opening->world;
    const WindowOptions& options = opening->options;
    try {
        state_ = std::make_unique<State>(world, std::move(opening->window), options);
        Log::info(std::string("drawing with the ") + state_->target.rendererName() + " renderer" +
                  (state_->target.vsync() ? ", vsync" : ""));
        if (state_->onLifecycle) state_->onLifecycle(state_->app, true);
    } catch (const std::exception& e) {
        Log::error(std::string("the window stopped: ") + e.what());
        state_.reset();
    }
}

WindowLoop::~WindowLoop() {
    if (!state_) return;
    if (state_->fixedFrameSeconds > 0 && state_->frames > 0) {
        // Fixed frames are how the window's speed is measured: say what it came to.
        const double seconds = secondsBetween(state_->opened, SDL_GetPerformanceCounter());
        Log::info(std::to_string(state_->frames) + " frames in " + std::to_string(seconds) + " s, " +
                  std::to_string(static_cast<int>(static_cast<double>(state_->frames) / seconds)) +
                  " a second");
    }
    try {
        if (state_->onLifecycle) state_->onLifecycle(state_->app, false);
    } catch (const std::exception& e) {
        Log::error(std::string("closing the window: ") + e.what());
    }
#ifdef MOLTRIP_HAVE_X11
    if (!x11WindowLost()) return;
    // The saved values first, then a close that may never return.
    if (auto* store = state_->world.findService<KeyValueStore>()) store->flush();
    Deadline deadline(kLostWindowCloseBudget);
    state_.reset();
#endif
}

void WindowLoop::waitForNextFrame() {
    if (!state_ || state_->target.vsync() || !state_->paced) return;
    const double spent = secondsBetween(state_->last, SDL_GetPerformanceCounter());
    if (spent < 1.0 / 60) SDL_Delay(static_cast<Uint32>((1.0 / 60 - spent) * 1000));
}

bool WindowLoop::frame() {
    if (!state_ || failed_) return false;
    State& s = *state_;
    try {
        if (s.quitAfterSeconds > 0 &&
            secondsBetween(s.opened, SDL_GetPerformanceCounter()) >= s.quitAfterSeconds)
            return false;
        if (s.frameLimit > 0 && s.frames >= static_cast<std::uint64_t>(s.frameLimit)) return false;
        WindowMetrics metrics;
        SDL_GetWindowSize(s.window.get(), &metrics.windowWidth, &metrics.windowHeight);
        s.target.outputSize(metrics.outputWidth, metrics.outputHeight);
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            if (isVisibilityEvent(event)) continue;  // handled as it happened (watch)
            if (auto translated = translateEvent(event, metrics)) s.app.handle(*translated);
        }
        if (s.app.quitRequested()) return false;
        if (x11WindowLost()) {
            Log::warning("the window was closed by another program; the game ends");
            return false;
        }

        const Uint64 now = SDL_GetPerformanceCounter();
        const double elapsed = secondsBetween(s.last, now);
        s.last = now;
        const double seconds =
            s.fixedFrameSeconds > 0 ? s.fixedFrameSeconds : std::min(elapsed, kLongestFrame);
        if (s.beforeFrame) s.beforeFrame(seconds);
        s.world.frame(seconds);
        ++s.frames;
        return true;
    } catch (const std::exception& e) {
        Log::error(std::string("the window stopped: ") + e.what());
        failed_ = true;
        return false;
    }
}

int runWindow(World& world, const WindowOptions& options) {
    WindowLoop loop(world, options);
    if (!loop.open()) return 1;
    while (loop.frame()) loop.waitForNextFrame();
    return loop.failed() ? 1 : 0;
}

// ---------------------------------------------------------------- headless

int runHeadless(World& world, const HeadlessOptions& options) {
    try {
        std::optional<HeadlessTarget> target;
        std::optional<ScopedTarget> scopedTarget;
        ensureSystem<RenderSystem>(world).setUndrawnOutput(options.width, options.height);
        if (options.draw) {
            target.emplace(options.width, options.height);
            scopedTarget.emplace(ensureSystem<RenderSystem>(world), *target);
        }
        AppLifecycle app(world);
        RecordingLinkOpener links;
        ScopedService<LinkOpener> linkService(world, &links);
        RecordingHaptics haptics;
        ScopedService<Haptics> hapticsService(world, &haptics);
        ScopedService<PauseControl> pauseService(world, &app.pause());
        const bool replay = !options.frameDurations.empty();
        const int frames = replay ? static_cast<int>(options.frameDurations.size()) : options.frames;
        for (int frame = 0; frame < frames && !app.quitRequested(); ++frame) {
            if (options.beforeFrame) options.beforeFrame(app, frame);
            world.frame(replay ? options.frameDurations[frame] : options.frameSeconds);
        }
        if (!options.screenshot.empty()) {
            if (!target) throw std::logic_error("a screenshot needs the frames drawn");
            if (!target->savePng(options.screenshot)) return 1;
            Log::info("screenshot written to " + options.screenshot.string());
        }
    } catch (const std::exception& e) {
        Log::error(std::string("the headless run stopped: ") + e.what());
        return 1;
    }
    return 0;
}

}  // namespace engine
