// Replays: a run's input recorded as the window handed it over plays back headless to the same run,
// frame for frame; the file keeps every kind of event and refuses a broken one with a clear message.

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/platform/App.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Viewport.h"
#include "engine/ui/InputSystem.h"
#include "game/GameRuntime.h"
#include "game/Replay.h"
#include "game/driving/PlayerController.h"
#include "game/levels/GameManager.h"
#include "support/GameHarness.h"

namespace moltrip {
namespace {

using engine::AppEvent;
using engine::InputEvent;

AppEvent input(InputEvent e) { return {AppEvent::Kind::input, e}; }

// Where a press reaches the named control, in output pixels of an output that size (the reference
// layout's own, unless the world's render system stands for another).
engine::Vec2 pointOn(engine::World& world, const std::string& name, engine::Vec2 output = {720, 1280}) {
    auto& input = engine::ensureSystem<engine::InputSystem>(world);
    engine::Vec2 sum;
    int hits = 0;
    // Samples the output every 10 pixels and averages the points where the named control is the
    // one hit. A control smaller than the step can fall between samples. With no hit the test is
    // marked failed but goes on, and the zero sum is returned undivided.
    for (float y = 0; y < output.y; y += 10)
        for (float x = 0; x < output.x; x += 10)
            if (auto* control = input.controlAt(world, {x, y}); control && control->object().name() == name)
                sum = sum + engine::Vec2{x, y}, ++hits;
    if (hits == 0) ADD_FAILURE() << "no control named " << name;
    return hits ? sum * (1.0f / hits) : sum;  // the middle of it
}

// Recording and playback are both built from these options, so the seed is the only one that a
// caller chooses.
RuntimeOptions recordable(std::uint64_t seed) {
    RuntimeOptions options;
    options.contentDir = testing::contentDir();
    options.seed = seed;
    options.fixedFrames = true;  // a recorded window run counts its ads on the frames
    return options;
}

// The comparison is exact, on positions, money and time, so the JSON has to bring every frame
// duration and press back without a loss that would change the run.
TEST(Replay, AWindowRunPlaysBackHeadlessFrameForFrame) {
    constexpr int kLevel = 3;
    constexpr int kFrames = 2400;
    const engine::Viewport window = engine::Viewport::fit(720, 1280);
    // Takes reference coordinates. The point found by pointOn is in output pixels, and can be
    // passed here only because this window has the reference layout's own size.
    const auto at = [&](float x, float y) { return window.toOutput({x, y}); };

    Replay recorded;
    std::vector<engine::Vec3> taxi;  // the recorded run's taxi after every frame
    int money = 0;
    double time = 0;
    {
        GameRuntime game(recordable(4242));
        game.store().writeInt("Money", 55);
        // Made after the money is written and before the scene opens, because opening a level
        // itself writes "LastLevel". Playback restores the saved values at the same point.
        ReplayRecorder recorder(4242, kLevel, game.store());
        game.openScene(kLevel);
        // This first frame is not in the recording, so playback has to run one of its own before
        // it delivers frame 0.
        game.run(1);
        const engine::Vec2 start = pointOn(game.world(), "StartButton");
        engine::AppLifecycle app(game.world());
        app.setObserver([&](const AppEvent& e) { recorder.event(e, window); });
        for (int frame = 0; frame < kFrames; ++frame) {
            // The player: start, hold with a finger, lose focus for a moment, pause and resume, let go.
            if (frame == 40) app.handle(input(InputEvent::down(at(start.x, start.y))));
            if (frame == 42) app.handle(input(InputEvent::up(at(start.x, start.y))));
            if (frame == 100) app.handle(input(InputEvent::down(at(300, 600), 7)));
            if (frame == 130) app.handle(input(InputEvent::move(at(320, 640), 7)));
            // Finger 7 has had no up event when the focus goes, and it presses again at frame 340.
            // The recording has to carry that sequence as it came.
            if (frame == 300) app.handle({AppEvent::Kind::focusLost, {}});
            if (frame == 330) app.handle({AppEvent::Kind::focusGained, {}});
            if (frame == 340) app.handle(input(InputEvent::down(at(300, 600), 7)));
            if (frame == 500) app.handle(input(InputEvent::keyDown(engine::Key::escape)));
            if (frame == 520) app.handle(input(InputEvent::down(at(100, 100))));  // the tap that resumes
            if (frame == 521) app.handle(input(InputEvent::up(at(100, 100))));
            if (frame == 530) app.handle(input(InputEvent::keyDown(engine::Key::space)));
            // The factor cycles through -2, 0, 2, -1, 1, so frames last from about 14.5 to 18.9 ms
            // and average 1/60 s. A playback that used a fixed step would drift from the recorded
            // positions.
            const double seconds = 1.0 / 60 + ((frame * 7) % 5 - 2) * 0.0011;  // measured, uneven frames
            // Called after the frame's events and before the world advances: events handled above
            // belong to this frame's index, and playback delivers them before the frame with the
            // same index.
            recorder.frame(seconds);
            game.world().frame(seconds);
            taxi.push_back(game.world().findFirst<PlayerController>()->object().position());
        }
        // GameManager::instance is static, so the results are copied out before this game is
        // destroyed and the second one is built.
        money = GameManager::instance->money;
        time = game.world().time();
        // Goes through the text form, so the playback below tests the file format as well as the
        // recorder.
        recorded = Replay::parse(recorder.replay().toJson(), "recorded");
    }
    EXPECT_EQ(recorded.saved.at("Money"), 55);
    // A taxi that never left its place would match any playback that did nothing.
    ASSERT_GT(taxi.back().y, 20) << "the recorded run goes somewhere";

    GameRuntime game(recordable(recorded.seed));
    recorded.restoreSaved(game.store());
    game.openScene(recorded.scene);
    game.run(1);
    engine::AppLifecycle app(game.world());
    std::size_t next = 0;
    for (int frame = 0; frame < static_cast<int>(recorded.frames.size()); ++frame) {
        // One frame may have several events, hence the loop. The index only moves forward, which
        // relies on the events being ordered by frame.
        while (next < recorded.events.size() && recorded.events[next].frame == frame)
            app.handle(recorded.events[next++].event);
        game.world().frame(recorded.frames[frame]);
        // Stops at the first frame that differs, since the later ones would differ as a
        // consequence.
        ASSERT_EQ(game.world().findFirst<PlayerController>()->object().position(), taxi[frame])
            << "frame " << frame;
    }
    EXPECT_EQ(GameManager::instance->money, money);
    EXPECT_EQ(game.world().time(), time);
    EXPECT_EQ(game.store().readInt("Money", 0), 55);
}

TEST(Replay, APressLandsOnWhatItWasOnWhateverTheWindowsShape) {
    // A 9:20 window: its area is 720 x 1599 reference pixels, and START, anchored to the bottom,
    // lies below where a 9:16 area would end.
    const engine::Viewport window = engine::Viewport::fit(412, 915);
    Replay recorded;
    {
        GameRuntime game(recordable(5));
        // Nothing is drawn here, so the render system is told the output size. It must match the
        // size given to pointOn and the window the recorder is handed.
        engine::ensureSystem<engine::RenderSystem>(game.world()).setUndrawnOutput(412, 915);
        ReplayRecorder recorder(5, 1, game.store());
        game.openScene(1);
        game.run(1);
        const engine::Vec2 start = pointOn(game.world(), "StartButton", {412, 915});
        // The press must lie below 1280, or the last check, where a 9:16 layout misses it, would
        // prove nothing.
        ASSERT_GT(window.toReference(start).y, 1280);
        // The events go straight to the recorder, so this game never acts on the tap. The press
        // belongs to frame 0 and the release to frame 1, and the recording has 11 frames in all.
        recorder.event(input(InputEvent::down(start)), window);
        recorder.frame(1.0 / 60);
        recorder.event(input(InputEvent::up(start)), window);
        for (int frame = 0; frame < 10; ++frame) recorder.frame(1.0 / 60);
        recorded = Replay::parse(recorder.replay().toJson(), "recorded");
    }
    // The width is held at 720 and the height follows the window's shape: 915 * 720 / 412 =
    // 1599.03.
    EXPECT_NEAR(recorded.area.y, 1599.03f, 0.01f);

    // Played back headless, undrawn, on an output of the recorded area (as `--input` does), and, as
    // before the area was kept, on the 9:16 one.
    const auto menuAfterReplay = [&](engine::Vec2 area) {
        // Returns whether the menu is still up after a playback on an output of the given area.
        // False means that the tap reached START.
        GameRuntime game(recordable(recorded.seed));
        game.openScene(recorded.scene);
        game.run(1);
        engine::HeadlessOptions options;
        options.draw = false;
        // The output size is in whole pixels, so the recorded height of 1599.03 becomes 1599.
        options.width = static_cast<int>(std::lround(area.x));
        options.height = static_cast<int>(std::lround(area.y));
        options.frameDurations = recorded.frames;
        std::size_t next = 0;
        // Runs ahead of each frame, which keeps the recorded order of events first, then the frame
        // they belong to.
        options.beforeFrame = [&](engine::AppLifecycle& app, int frame) {
            while (next < recorded.events.size() && recorded.events[next].frame == frame)
                app.handle(recorded.events[next++].event);
        };
        EXPECT_EQ(engine::runHeadless(game.world(), options), 0);
        return game.world().findByName("Menu")->activeInHierarchy();
    };
    EXPECT_FALSE(menuAfterReplay(recorded.area)) << "the tap on START started the level";
    EXPECT_TRUE(menuAfterReplay({720, 1280})) << "on a 9:16 layout the same tap misses START";
}

TEST(Replay, KeepsEveryKindOfEventAndRefusesBrokenFiles) {
    Replay replay;
    replay.seed = 9;
    replay.scene = 2;
    replay.area = {960, 1280};
    replay.saved = {{"LastLevel", 4}, {"Car ID", -1}};
    replay.frames = {0.016, 0.017, 0.02};
    // Events may share a frame. The last one has frame 3 with only three frames recorded, 0 to 2:
    // an event that came after the final frame is still kept.
    replay.events = {{0, input(InputEvent::down({1.5f, 2}, -1))},
                     {0, input(InputEvent::move({3, 4}, 2))},
                     {1, input(InputEvent::up({5, 6}, 2))},
                     {1, input(InputEvent::keyDown(engine::Key::space))},
                     {1, input(InputEvent::keyUp(engine::Key::escape))},
                     {2, input(InputEvent::cancelAll())},
                     {2, {AppEvent::Kind::focusLost, {}}},
                     {2, {AppEvent::Kind::focusGained, {}}},
                     {3, {AppEvent::Kind::quit, {}}}};
    const Replay back = Replay::parse(replay.toJson(), "round trip");
    EXPECT_EQ(back.seed, 9u);
    EXPECT_EQ(back.scene, 2);
    EXPECT_EQ(back.saved, replay.saved);
    EXPECT_EQ(back.area, replay.area);
    EXPECT_EQ(back.frames, replay.frames);
    ASSERT_EQ(back.events.size(), replay.events.size());
    // Every input field is compared for every kind. Focus and quit events have a default input, so
    // parsing has to leave the fields that a kind does not use at their defaults.
    for (std::size_t i = 0; i < back.events.size(); ++i) {
        const AppEvent& a = replay.events[i].event;
        const AppEvent& b = back.events[i].event;
        EXPECT_EQ(back.events[i].frame, replay.events[i].frame) << i;
        EXPECT_EQ(a.kind, b.kind) << i;
        EXPECT_EQ(a.input.kind, b.input.kind) << i;
        EXPECT_EQ(a.input.pointer, b.input.pointer) << i;
        EXPECT_EQ(a.input.position, b.input.position) << i;
        EXPECT_EQ(a.input.key, b.input.key) << i;
    }

    struct Case {
        const char* text;
        const char* message;
    };
    // The inside of a valid replay object without its braces. With two frames recorded, each event
    // list below is the only thing wrong in its file.
    const std::string head = R"("replay": 1, "seed": 1, "scene": 1, "frames": [0.016, 0.016])";
    // These files are well-formed JSON with a field missing or out of range, such as a frame of 5
    // seconds or a saved 1e12, far above the 32-bit limit of 2147483647. The message has to point
    // at that field.
    for (const Case c : {
             Case{R"({"events": []})", "not a replay"},
             Case{R"({"replay": 1, "scene": 1, "frames": []})", "\"seed\""},
             Case{R"({"replay": 1, "seed": 1, "scene": -2, "frames": []})", "\"scene\""},
             Case{R"({"replay": 1, "seed": 1, "scene": 1, "frames": [0.016, 5]})", "0 to 1 seconds"},
             Case{R"({"replay": 1, "seed": 1, "scene": 1, "frames": [], "saved": {"Money": 1e12}})",
                  "32-bit"},
             Case{R"({"replay": 1, "seed": 1, "scene": 1, "frames": [], "area": [720]})", "\"area\""},
             Case{R"({"replay": 1, "seed": 1, "scene": 1, "frames": [], "area": [720, -5]})", "\"area\""},
         }) {
        try {
            Replay::parse(c.text, "bad.json");
            ADD_FAILURE() << c.text;
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find("bad.json: "), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
    // Text that is not one well-formed value is refused as every content file is, naming the file:
    // a number beyond any double, a key given twice.
    for (const char* text : {R"({"replay": 1, "seed": 1, "scene": 1, "frames": [1e400]})",
                             R"({"replay": 1, "replay": 1, "seed": 1, "scene": 1, "frames": []})"}) {
        try {
            Replay::parse(text, "bad.json");
            ADD_FAILURE() << text;
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()).rfind("bad.json:", 0), 0u) << e.what();
            EXPECT_NE(std::string(e.what()).find("bad JSON"), std::string::npos) << e.what();
        }
    }
    // An event for frame 0 listed after one for frame 1 would never be delivered, and would hold
    // up all those behind it, as playback only compares the next event with the current frame.
    // Frame 5 is refused because only two frames are recorded.
    for (const Case c : {
             Case{R"([{"frame": 1, "down": [1, 2], "pointer": 0}, {"frame": 0, "up": [1, 2], "pointer": 0}])",
                  "in order"},
             Case{R"([{"frame": 5, "key": "space", "pressed": true}])", "recorded frame"},
             Case{R"([{"frame": 0, "down": [1], "pointer": 0}])", "[x, y]"},
             Case{R"([{"frame": 0, "down": [1, 2]}])", "\"pointer\""},
             Case{R"([{"frame": 0, "wave": true}])", "needs one of"},
         }) {
        try {
            Replay::parse("{" + head + ", \"events\": " + c.text + "}", "bad.json");
            ADD_FAILURE() << c.text;
        } catch (const std::runtime_error& e) {
            // Errors inside the list must also say that an event is at fault, right after the file
            // name.
            EXPECT_NE(std::string(e.what()).find("bad.json: event "), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

}  // namespace
}  // namespace moltrip
