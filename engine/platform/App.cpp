#include "engine/platform/App.h"

#include <SDL.h>

#include <algorithm>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/platform/LinkOpener.h"
#include "engine/render/RenderSystem.h"

namespace engine {
namespace {

constexpr double kLongestFrame = 0.1;  // a stall (a dragged window, a breakpoint) is not a leap in game time
constexpr const char* kPausedText = "Paused";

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
    : world_(world), input_(ensureSystem<InputSystem>(world)), pause_(world) {
    pause_.addListener([this](bool) {
        if (auto* render = world_.system<RenderSystem>())
            render->setOverlay(pause_.userPaused() ? kPausedText : "");
    });
}

void AppLifecycle::handle(const AppEvent& e) {
    if (observer_) observer_(e);
    switch (e.kind) {
        case AppEvent::Kind::quit:
            quit_ = true;
            return;
        case AppEvent::Kind::focusLost:
            pause_.setFocusLost(true);
            input_.push(InputEvent::cancelAll());  // nothing stays held while the player is away
            return;
        case AppEvent::Kind::focusGained:
            pause_.setFocusLost(false);
            return;
        case AppEvent::Kind::input:
            break;
    }
    const InputEvent& in = e.input;
    if (in.kind == InputEvent::Kind::keyDown && in.key == Key::escape) {
        pause_.toggleUserPaused();
        if (pause_.userPaused()) input_.push(InputEvent::cancelAll());
        return;
    }
    if (pause_.userPaused()) {
        // The pause screen covers the game: a tap on it resumes, and nothing reaches the game.
        if (in.kind == InputEvent::Kind::pointerDown) pause_.setUserPaused(false);
        return;
    }
    input_.push(in);
}

// ---------------------------------------------------------------- window

int runWindow(World& world, const WindowOptions& options) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        Log::error(std::string("no window can be opened: ") + SDL_GetError());
        return 1;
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
    SDL_Window* window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                          SDL_WINDOWPOS_CENTERED, std::max(width, 90), std::max(height, 160),
                                          SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) {
        Log::error(std::string("no window can be opened: ") + SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return 1;
    }
    SDL_SetWindowMinimumSize(window, 90, 160);
    int code = 0;
    try {
        WindowTarget target(window, options.vsync);
        Log::info(std::string("drawing with the ") + target.rendererName() + " renderer" +
                  (target.vsync() ? ", vsync" : ""));
        RenderSystem& render = ensureSystem<RenderSystem>(world);
        ScopedTarget scopedTarget(render, target);
        AppLifecycle app(world);
        SdlLinkOpener links;
        ScopedService<LinkOpener> linkService(world, &links);
        ScopedService<PauseControl> pauseService(world, &app.pause());
        if (options.onLifecycle) options.onLifecycle(app, true);

        const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
        const Uint64 opened = SDL_GetPerformanceCounter();
        Uint64 last = opened;
        while (!app.quitRequested()) {
            if (options.quitAfterSeconds > 0 &&
                static_cast<double>(SDL_GetPerformanceCounter() - opened) / frequency >=
                    options.quitAfterSeconds)
                break;
            WindowMetrics metrics;
            SDL_GetWindowSize(window, &metrics.windowWidth, &metrics.windowHeight);
            target.outputSize(metrics.outputWidth, metrics.outputHeight);
            SDL_Event event;
            while (SDL_PollEvent(&event))
                if (auto translated = translateEvent(event, metrics)) app.handle(*translated);
            if (app.quitRequested()) break;

            const Uint64 now = SDL_GetPerformanceCounter();
            const double elapsed = static_cast<double>(now - last) / frequency;
            last = now;
            const double frameSeconds = std::min(elapsed, kLongestFrame);
            if (options.beforeFrame) options.beforeFrame(frameSeconds);
            world.frame(frameSeconds);

            if (!target.vsync()) {
                // Without vsync, keep to about 60 frames per second rather than spin.
                const double spent = static_cast<double>(SDL_GetPerformanceCounter() - now) / frequency;
                if (spent < 1.0 / 60) SDL_Delay(static_cast<Uint32>((1.0 / 60 - spent) * 1000));
            }
        }
        if (options.onLifecycle) options.onLifecycle(app, false);
    } catch (const std::exception& e) {
        Log::error(std::string("the window stopped: ") + e.what());
        code = 1;
    }
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    return code;
}

// ---------------------------------------------------------------- headless

int runHeadless(World& world, const HeadlessOptions& options) {
    try {
        HeadlessTarget target(options.width, options.height);
        RenderSystem& render = ensureSystem<RenderSystem>(world);
        ScopedTarget scopedTarget(render, target);
        AppLifecycle app(world);
        RecordingLinkOpener links;
        ScopedService<LinkOpener> linkService(world, &links);
        ScopedService<PauseControl> pauseService(world, &app.pause());
        const bool replay = !options.frameDurations.empty();
        const int frames = replay ? static_cast<int>(options.frameDurations.size()) : options.frames;
        for (int frame = 0; frame < frames && !app.quitRequested(); ++frame) {
            if (options.beforeFrame) options.beforeFrame(app, frame);
            world.frame(replay ? options.frameDurations[frame] : options.frameSeconds);
        }
        if (!options.screenshot.empty()) {
            if (!target.savePng(options.screenshot)) return 1;
            Log::info("screenshot written to " + options.screenshot.string());
        }
    } catch (const std::exception& e) {
        Log::error(std::string("the headless run stopped: ") + e.what());
        return 1;
    }
    return 0;
}

}  // namespace engine
