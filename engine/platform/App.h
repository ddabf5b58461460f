#pragma once
// Running a world: in a window until it is closed, or headless for a number of frames at a fixed
// frame time. Both put a RenderSystem and an InputSystem into the world when it has none, give it
// a LinkOpener and a PauseControl service when it has none, and take them away again at the end
// (the systems stay, without a target).
//
// What the player can do at any time: Escape (or a phone's back button) pauses and unpauses, with
// a dimmed screen that says the game is paused and that a tap goes on; a tap on it unpauses. Losing
// the window's focus pauses the same way (time scale 0, and the pause listeners, which sound uses),
// so the player comes back to the pause screen; either pause releases every press. Under a
// full-screen ad Escape does nothing: the ad pauses the game itself and its card takes the taps.
// Closing the window quits cleanly.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/platform/AppEvents.h"
#include "engine/platform/PauseControl.h"
#include "engine/ui/InputSystem.h"

namespace engine {

class RenderSystem;

// What every run does with the application's events. Tests drive it without a window.
class AppLifecycle {
  public:
    // Adds an InputSystem to the world when it has none.
    explicit AppLifecycle(World& world);

    void handle(const AppEvent& event);
    // Told every event before it is handled (a recording of the run keeps them).
    void setObserver(std::function<void(const AppEvent&)> observer) { observer_ = std::move(observer); }
    void handle(const InputEvent& event) { handle(AppEvent{AppEvent::Kind::input, event}); }

    bool quitRequested() const { return quit_; }
    void requestQuit() { quit_ = true; }

    World& world() { return world_; }
    InputSystem& input() { return input_; }
    PauseControl& pause() { return pause_; }

  private:
    void setPlayerPaused(bool paused);

    World& world_;
    InputSystem& input_;
    PauseControl pause_;
    std::function<void(const AppEvent&)> observer_;
    bool quit_ = false;
};

struct WindowOptions {
    std::string title;  // the game names its window
    int width = 0;      // screen points; 0 fits a portrait window to the display
    int height = 0;
    bool vsync = true;
    // > 0: every frame advances game time by exactly this many seconds, so a window run repeats like
    // a headless one: with vsync off the next frame follows at once (uncapped), which shows how fast
    // frames can go; with vsync on, at the display's pace (a benchmark's steady replay). 0: frames
    // of measured real time, at most about 60 a second.
    double fixedFrameSeconds = 0;
    int frameLimit = 0;           // > 0: the window closes itself after this many frames (a benchmark's run)
    double quitAfterSeconds = 0;  // real seconds after which the window closes itself; 0 for never
    // Called once the window and its services are ready and once more before it closes (false).
    std::function<void(AppLifecycle&, bool open)> onLifecycle;
    // Called with each frame's duration, in real seconds, just before the frame runs.
    std::function<void(double seconds)> beforeFrame;
};

// A window that runs the world one frame per call of frame(), so that either the app's own loop
// (runWindow) or a browser's animation frames can drive it; between two calls control is back
// with the caller. It installs the window's services for its lifetime.
class WindowLoop {
  public:
    // Opens the window; open() says whether it could (the reason is logged).
    WindowLoop(World& world, const WindowOptions& options);
    // The same in two steps: the window now, its renderer and services (the larger part: in a
    // browser the WebGL context and SDL's shaders) at finishOpening(), which a browser's start takes
    // in a task of its own. open() is false until then.
    struct InSteps {};
    WindowLoop(World& world, const WindowOptions& options, InSteps);
    void finishOpening();
    // Tells onLifecycle that the window closes (when it was open), then closes it.
    ~WindowLoop();
    WindowLoop(const WindowLoop&) = delete;
    WindowLoop& operator=(const WindowLoop&) = delete;

    bool open() const { return state_ != nullptr; }
    // The window's events, then one world frame of the real time since the last one. Returns
    // false once the run should end: the window was closed, quitAfterSeconds passed, or the frame
    // failed (logged; failed() then says so).
    bool frame();
    bool failed() const { return failed_; }
    // For a loop of the app's own: where the renderer does not keep to vsync, sleeps out the rest of
    // a 60th of a second since the last frame began, rather than spin (not with vsync off, which
    // runs uncapped). A browser paces its frames itself.
    void waitForNextFrame();

  private:
    struct State;
    struct Opening;  // the window made, before finishOpening
    std::unique_ptr<State> state_;
    std::unique_ptr<Opening> opening_;
    bool failed_ = false;
};

// Opens a window and runs frames of measured real time until the window is closed, at most about
// 60 a second. Returns 0, or 1 when no window could be opened or a frame failed (logged).
int runWindow(World& world, const WindowOptions& options = {});

struct HeadlessOptions {
    int frames = 60;
    double frameSeconds = 1.0 / 60;
    // When set, frame i lasts frameDurations[i] seconds and there are as many frames (a replay).
    std::vector<double> frameDurations;
    int width = 720;  // the output surface, pixels
    int height = 1280;
    std::filesystem::path screenshot;  // a PNG of the last frame is written here when set
    // False: the frames run without drawing, many times faster, for runs nobody looks at (no
    // screenshot then).
    bool draw = true;
    // Called before each frame (from 0): input scripts push events through it.
    std::function<void(AppLifecycle&, int frame)> beforeFrame;
};

// Runs frames of a fixed duration drawn with the software renderer, or not drawn at all. Links are
// recorded, not opened, unless the world already has a LinkOpener. Returns 0, or 1 when the output cannot be
// made or the screenshot cannot be written (logged).
int runHeadless(World& world, const HeadlessOptions& options);

// The world's system of this type, added when it has none.
template <class T>
T& ensureSystem(World& world) {
    if (T* existing = world.system<T>()) return *existing;
    return world.addSystem(std::make_unique<T>());
}

}  // namespace engine
