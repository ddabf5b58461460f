// The application around the world: events from SDL, pause and focus, links, headless runs.

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/App.h"
#include "engine/platform/AppEvents.h"
#include "engine/platform/LinkOpener.h"
#include "engine/platform/PrefFolder.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderTypes.h"
#include "engine/scene/Binding.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/PressSurface.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/UiHarness.h"

using namespace engine;

namespace {

using uitest::Recorder;  // writes down which of its bindings were called

// A screen-wide press surface that records its holds.
struct Game {
    // The press surface hangs under a canvas and stretches both ways, so a tap at the middle of
    // the screen lands on it. Both of its signals go to one recorder, whose calls list therefore
    // shows presses and releases in the order they came.
    Game() {
        Object& canvas = world.createObject("canvas");
        canvas.addComponent<Canvas>();
        Object& s = world.createObject("surface", &canvas);
        s.addComponent<RectLayout>().stretch = Stretch::both;
        surface = &s.addComponent<PressSurface>();
        recorder = &world.createObject("recorder").addComponent<Recorder>();
        surface->onPress.push_back(recorder->bind("press"));
        surface->onRelease.push_back(recorder->bind("release"));
    }
    // Declared first, so it is ready before the constructor body builds objects in it; the two
    // pointers below only borrow components that live in this world.
    World world;
    PressSurface* surface = nullptr;
    Recorder* recorder = nullptr;
};

// SDL gives touch positions as fractions of the window from 0 to 1, not as pixels. The event
// starts zeroed, so fields not set here hold zero.
SDL_Event finger(Uint32 type, float x, float y, SDL_FingerID id) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.x = x;
    e.tfinger.y = y;
    e.tfinger.fingerId = id;
    return e;
}

}  // namespace

TEST(AppEvents, FingersAndMiceBecomeOutputPixels) {
    // A window of 400 x 800 points drawn at 800 x 1600 pixels (a high-density display).
    const WindowMetrics m{400, 800, 800, 1600};
    // The fractions scale by the pixel size, not the point size: 0.25 of 800 is 200 and 0.5 of
    // 1600 is 800.
    auto down = translateEvent(finger(SDL_FINGERDOWN, 0.25f, 0.5f, 7), m);
    ASSERT_TRUE(down);
    EXPECT_EQ(down->input.kind, InputEvent::Kind::pointerDown);
    EXPECT_EQ(down->input.pointer, 7);
    EXPECT_FLOAT_EQ(down->input.position.x, 200);
    EXPECT_FLOAT_EQ(down->input.position.y, 800);

    // Mouse positions come in window points, so they scale by pixels over points, here 800 / 400 =
    // 2: (100, 300) becomes (200, 600).
    SDL_Event click{};
    click.type = SDL_MOUSEBUTTONDOWN;
    click.button.button = SDL_BUTTON_LEFT;
    click.button.x = 100;
    click.button.y = 300;
    auto mouse = translateEvent(click, m);
    ASSERT_TRUE(mouse);
    EXPECT_EQ(mouse->input.pointer, InputEvent::kMousePointer);
    EXPECT_FLOAT_EQ(mouse->input.position.x, 200);
    EXPECT_FLOAT_EQ(mouse->input.position.y, 600);

    // Nothing but the source of the click changes from the accepted one above, so the empty result
    // is due to that field alone.
    click.button.which = SDL_TOUCH_MOUSEID;  // the mouse copy of a touch: the finger comes on its own
    EXPECT_FALSE(translateEvent(click, m));

    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_SPACE;
    auto space = translateEvent(key, m);
    ASSERT_TRUE(space);
    EXPECT_EQ(space->input.key, Key::space);
    // A key kept down makes SDL send repeats; they translate to nothing, so one long hold counts
    // as one key press.
    key.key.repeat = 1;
    EXPECT_FALSE(translateEvent(key, m));

    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    EXPECT_EQ(translateEvent(focus, m)->kind, AppEvent::Kind::focusLost);
    focus.window.event = SDL_WINDOWEVENT_HIDDEN;  // a browser tab in the background
    EXPECT_EQ(translateEvent(focus, m)->kind, AppEvent::Kind::focusLost);
    focus.window.event = SDL_WINDOWEVENT_SHOWN;
    EXPECT_EQ(translateEvent(focus, m)->kind, AppEvent::Kind::focusGained);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    EXPECT_EQ(translateEvent(quit, m)->kind, AppEvent::Kind::quit);
}

TEST(AppLifecycle, LosingFocusPausesAndReleasesWhatIsHeld) {
    Game game;
    AppLifecycle app(game.world);
    std::vector<bool> heard;
    app.pause().addListener([&](bool paused) { heard.push_back(paused); });
    // A scale other than 1 shows that resuming restores the earlier value and does not merely
    // reset it to normal speed.
    game.world.setTimeScale(0.5f);
    app.handle(InputEvent::down({360, 640}));
    game.world.frame(1.0 / 60);
    ASSERT_TRUE(game.surface->held());

    // The finger is still down here: the release that follows comes from the pause, not from an up
    // event.
    app.handle(AppEvent{AppEvent::Kind::focusLost, {}});
    game.world.frame(1.0 / 60);
    EXPECT_FLOAT_EQ(game.world.timeScale(), 0);
    EXPECT_FALSE(game.surface->held());
    EXPECT_EQ(game.recorder->calls, (std::vector<std::string>{"press", "release"}));

    // Back in focus, the game waits on its pause screen for a tap, which reaches nothing else.
    RenderSystem& render = game.world.addSystem(std::make_unique<RenderSystem>());
    app.handle(AppEvent{AppEvent::Kind::focusGained, {}});
    // A whole frame passes after focus returns, and the game must still be paused at its end.
    game.world.frame(1.0 / 60);
    EXPECT_TRUE(app.pause().paused());
    app.handle(InputEvent::down({360, 640}));
    app.handle(InputEvent::up({360, 640}));
    game.world.frame(1.0 / 60);
    EXPECT_FLOAT_EQ(game.world.timeScale(), 0.5f);  // the scale in force before the pause
    EXPECT_TRUE(render.overlay().empty());
    EXPECT_EQ(heard, (std::vector<bool>{true, false}));
    // The list is the same as before the tap, so neither its down nor its up reached the surface.
    EXPECT_EQ(game.recorder->calls, (std::vector<std::string>{"press", "release"}));
}

// A phone sends the app to the background (a call, the home button) with SDL's application events,
// which a desktop never sends: they take the window's own path, pause the game as a focus loss does,
// make the saved store durable at once, and the game waits for a tap when it comes back.
TEST(AppLifecycle, ThePhonesBackgroundAndForegroundEventsPauseFlushAndWaitForATap) {
    // Counts the flushes in place of the base's own. It is declared before the game, so it
    // outlives the world that holds a pointer to it.
    struct CountingStore : MemoryStore {
        int flushes = 0;
        void flush() override { ++flushes; }
    } store;
    Game game;
    // The template argument registers the store under its interface, the type by which other code
    // looks it up.
    game.world.setService<KeyValueStore>(&store);
    AppLifecycle app(game.world);
    const WindowMetrics metrics;
    // Takes the same two steps as a real event, translation and then handling. An event that
    // translates to nothing is dropped, so the test does not depend on which event of a pair
    // carries the change.
    auto deliver = [&](Uint32 type) {
        SDL_Event e{};
        e.type = type;
        if (auto translated = translateEvent(e, metrics)) app.handle(*translated);
    };
    const SDL_Event down = finger(SDL_FINGERDOWN, 0.5f, 0.5f, 1);
    app.handle(*translateEvent(down, metrics));
    game.world.frame(1.0 / 60);
    ASSERT_TRUE(game.surface->held());

    deliver(SDL_APP_WILLENTERBACKGROUND);
    deliver(SDL_APP_DIDENTERBACKGROUND);
    game.world.frame(1.0 / 60);
    EXPECT_TRUE(app.pause().paused());
    EXPECT_FLOAT_EQ(game.world.timeScale(), 0);
    EXPECT_FALSE(game.surface->held());
    // At least one flush is asked for, not exactly one, since either event of the pair may cause
    // it.
    EXPECT_GE(store.flushes, 1);

    deliver(SDL_APP_WILLENTERFOREGROUND);
    deliver(SDL_APP_DIDENTERFOREGROUND);
    game.world.frame(1.0 / 60);
    EXPECT_TRUE(app.pause().paused()) << "the game waits for the player after coming back";
    // A second finger id makes this a new touch; finger 1 never sent an up, and its hold was ended
    // by the pause.
    app.handle(*translateEvent(finger(SDL_FINGERDOWN, 0.5f, 0.5f, 2), metrics));
    app.handle(*translateEvent(finger(SDL_FINGERUP, 0.5f, 0.5f, 2), metrics));
    game.world.frame(1.0 / 60);
    EXPECT_FALSE(app.pause().paused());
    EXPECT_FLOAT_EQ(game.world.timeScale(), 1);
    EXPECT_EQ(game.recorder->calls, (std::vector<std::string>{"press", "release"}));
}

TEST(AppLifecycle, UnderAFullScreenAdEscapeDoesNotPauseAndFocusLossWaitsForTheAd) {
    Game game;
    AppLifecycle app(game.world);
    RenderSystem& render = game.world.addSystem(std::make_unique<RenderSystem>());
    // With the ad flag set, neither Escape nor the focus round trip may leave a player's pause or
    // draw a pause screen behind the ad.
    app.pause().setAdShowing(true);
    app.handle(InputEvent::keyDown(Key::escape));
    app.handle(AppEvent{AppEvent::Kind::focusLost, {}});
    app.handle(AppEvent{AppEvent::Kind::focusGained, {}});
    EXPECT_FALSE(app.pause().userPaused());
    EXPECT_TRUE(render.overlay().empty());
    // The tap that closes the ad is the game's again, not one spent on a hidden pause.
    app.pause().setAdShowing(false);
    EXPECT_FALSE(app.pause().paused());
    app.handle(InputEvent::down({360, 640}));
    game.world.frame(1.0 / 60);
    // Only a down was sent, so a lone press is the full record; an empty list would mean that the
    // tap had been used up by a pause.
    EXPECT_EQ(game.recorder->calls, (std::vector<std::string>{"press"}));
}

TEST(AppLifecycle, AHoldDownWhenThePauseBeginsIsReleased) {
    Game game;
    AppLifecycle app(game.world);
    app.handle(InputEvent::down({360, 640}));
    game.world.frame(1.0 / 60);
    // Escape comes while the finger is down, so the hold has to end without an up event.
    app.handle(InputEvent::keyDown(Key::escape));
    game.world.frame(1.0 / 60);
    EXPECT_FALSE(game.surface->held());
    // The finger lifts on the pause screen, then taps to go on: the game hears no second release.
    app.handle(InputEvent::up({360, 640}));
    // The first up belongs to the old hold and does not resume the game; this fresh down and up
    // make the tap that does.
    app.handle(InputEvent::down({360, 640}));
    app.handle(InputEvent::up({360, 640}));
    game.world.frame(1.0 / 60);
    EXPECT_FALSE(app.pause().paused());
    EXPECT_FALSE(game.surface->held());
    EXPECT_EQ(game.recorder->calls, (std::vector<std::string>{"press", "release"}));
}

TEST(AppLifecycle, EscapePausesUntilEscapeOrATap) {
    Game game;
    AppLifecycle app(game.world);
    RenderSystem& render = game.world.addSystem(std::make_unique<RenderSystem>());
    app.handle(InputEvent::keyDown(Key::escape));
    // Checked with no frame in between: the pause, the zero time scale and the overlay are in
    // place as soon as the key is handled.
    EXPECT_TRUE(app.pause().userPaused());
    EXPECT_FLOAT_EQ(game.world.timeScale(), 0);
    EXPECT_FALSE(render.overlay().empty());

    // Focus coming back does not end the player's own pause.
    app.handle(AppEvent{AppEvent::Kind::focusLost, {}});
    app.handle(AppEvent{AppEvent::Kind::focusGained, {}});
    EXPECT_TRUE(app.pause().paused());

    // A tap on the pause screen resumes and reaches nothing else.
    app.handle(InputEvent::down({360, 640}));
    app.handle(InputEvent::up({360, 640}));
    game.world.frame(1.0 / 60);
    EXPECT_FALSE(app.pause().paused());
    EXPECT_TRUE(render.overlay().empty());
    EXPECT_TRUE(game.recorder->calls.empty());

    // Two presses with no frame between them: the first pauses and the second resumes, which
    // brings the scale back to 1.
    app.handle(InputEvent::keyDown(Key::escape));
    app.handle(InputEvent::keyDown(Key::escape));
    EXPECT_FALSE(app.pause().paused());
    EXPECT_FLOAT_EQ(game.world.timeScale(), 1);
}

TEST(Links, TheRecorderKeepsWhatWasAsked) {
    RecordingLinkOpener recorder;
    recorder.open("market://details?id=com.varnesk.moltrip");
    EXPECT_EQ(recorder.links(), (std::vector<std::string>{"market://details?id=com.varnesk.moltrip"}));
}

TEST(Headless, RunsFramesInjectsInputAndWritesAScreenshot) {
    Game game;
    // The environment variable names the content folder; without it the path is relative to the
    // working directory.
    const char* root = std::getenv("MOLTRIP_CONTENT");
    Assets assets(root ? root : "content");
    registerRenderAssets(assets);
    game.world.setService<Assets>(&assets);
    auto& camera = game.world.createObject("camera").addComponent<Camera>();
    camera.background = {0, 0.5f, 1, 1};
    const auto file = std::filesystem::temp_directory_path() / "moltrip_headless_test.png";
    // Removes a picture left by an earlier run, which could otherwise be loaded below as if this
    // run had written it.
    std::filesystem::remove(file);

    HeadlessOptions options;
    options.frames = 10;
    options.screenshot = file;
    bool linkService = false;
    // Runs before each frame with its index. The flag stays true once the link service has been
    // seen, and the down at frame 2 and up at frame 5 make a hold that spans several frames.
    options.beforeFrame = [&](AppLifecycle& app, int frame) {
        linkService = linkService || app.world().findService<LinkOpener>() != nullptr;
        if (frame == 2) app.handle(InputEvent::down({360, 640}));
        if (frame == 5) app.handle(InputEvent::up({360, 640}));
    };
    EXPECT_EQ(runHeadless(game.world, options), 0);
    EXPECT_EQ(game.world.frameCount(), 10u);
    EXPECT_TRUE(linkService);
    EXPECT_EQ(game.world.findService<LinkOpener>(), nullptr);  // taken away after the run
    EXPECT_EQ(game.recorder->calls, (std::vector<std::string>{"press", "release"}));

    SDL_Surface* shot = IMG_Load(file.string().c_str());
    ASSERT_NE(shot, nullptr) << IMG_GetError();
    EXPECT_EQ(shot->w, 720);
    EXPECT_EQ(shot->h, 1280);
    // In memory on a little-endian machine this format is red, green, blue, alpha, so p[1] is
    // green and p[2] is blue whatever format the file loaded as.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(shot, SDL_PIXELFORMAT_ABGR8888, 0);
    // Steps 640 rows down by the pitch, which may include padding, then 360 pixels of 4 bytes
    // across: the middle of the 720 x 1280 picture. The background's green of 0.5 gives 127.5
    // there, hence 128 within 2.
    const auto* p = static_cast<const Uint8*>(rgba->pixels) + 640 * rgba->pitch + 360 * 4;
    EXPECT_NEAR(p[2], 255, 2);  // the camera's blue background
    EXPECT_NEAR(p[1], 128, 2);
    SDL_FreeSurface(rgba);
    SDL_FreeSurface(shot);
    std::filesystem::remove(file);

    // Capturing starts before the second run so that its error message is caught.
    LogCapture log;
    options.frames = 1;
    // The parent folder does not exist, so the picture cannot be written; the run must return 1
    // and log the path.
    options.screenshot = std::filesystem::temp_directory_path() / "no_such_folder_here" / "shot.png";
    // The run accepts an empty callback, and clearing it keeps the earlier input out of this run.
    options.beforeFrame = nullptr;
    EXPECT_EQ(runHeadless(game.world, options), 1);
    EXPECT_TRUE(log.contains("no_such_folder_here"));
}

TEST(PrefFolder, IsTheGamesOwnFolder) {
    // SDL makes the folder; keep it out of the user's home.
    const auto home = std::filesystem::temp_directory_path() / "moltrip_pref_test";
    // On Linux SDL builds its data path from this variable. The last argument replaces a value
    // that is already set, and the change lasts for the rest of the process.
    setenv("XDG_DATA_HOME", home.string().c_str(), 1);
    const auto folder = platformDataFolder("varnesk", "moltrip");
    if (folder.empty()) GTEST_SKIP() << "no data folder on this machine";
    EXPECT_NE(folder.string().find("moltrip"), std::string::npos);
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    std::filesystem::remove_all(home);
}
