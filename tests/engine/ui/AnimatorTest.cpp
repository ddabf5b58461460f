// Clips of keyframed offsets started by named triggers.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "UiHarness.h"
#include "engine/ui/Animator.h"

using namespace uitest;

namespace {

// Scale and opacity run from 0 to 1 in the first half second, while position is named only by the
// key at 1 s. The clip thus outlasts two of its channels, which the sampling test needs.
AnimationClip popIn() {
    AnimationClip clip;
    clip.name = "PopIn";
    AnimationKey start;
    start.time = 0;
    start.scale = Vec2{0, 0};
    start.opacity = 0;
    AnimationKey end;
    end.time = 0.5f;
    end.scale = Vec2{1, 1};
    end.opacity = 1;
    AnimationKey moved;
    moved.time = 1;
    moved.position = Vec3{0, 2, 0};
    clip.keys = {start, end, moved};
    return clip;
}

// Reads a clip as a scene file gives it.
struct NoContext : ReadContext {
    void referObject(const std::string&, std::function<void(const std::shared_ptr<Object>&)>) override {}
    void referComponent(const std::string&, std::type_index, const char*,
                        std::function<void(const std::shared_ptr<Component>&)>) override {}
    // Reading a clip should need neither assets nor registry. If it asked for one, the logic_error
    // would fail the test, as the bad cases catch only FieldError.
    Assets& assets() override { throw std::logic_error("no assets"); }
    const TypeRegistry& registry() const override { throw std::logic_error("no registry"); }
};

AnimationClip readClip(const char* text) {
    NoContext context;
    AnimationClip clip;
    FieldCodec<AnimationClip>::read(nlohmann::json::parse(text), clip, context);
    return clip;
}

}  // namespace

TEST(Animation, ChannelsMoveBetweenTheKeysThatNameThem) {
    const AnimationClip clip = popIn();
    struct Case {
        float time;
        float scale, opacity;
    } cases[] = {
        {-1, 0, 0},  // before the start: the first key
        {0.25f, 0.5f, 0.5f}, {0.5f, 1, 1},
        {0.75f, 1, 1},  // past a channel's last key: held there while other channels go on
        {5, 1, 1},
    };
    for (const Case& c : cases) {
        const AnimationPose p = samplePose(clip, c.time);
        EXPECT_NEAR(p.scale.x, c.scale, 1e-4) << c.time;
        EXPECT_NEAR(p.opacity, c.opacity, 1e-4) << c.time;
    }
    // A channel named by one key only holds that value throughout.
    EXPECT_NEAR(samplePose(clip, 0).position.y, 2, 1e-4);
    // Halfway in time, easeOut is already three quarters of the way, where a linear ease would be
    // at 0.5.
    EXPECT_NEAR(applyEase(Ease::easeOut, 0.5f), 0.75f, 1e-5);
    EXPECT_GT(applyEase(Ease::backOut, 0.7f), 1.0f);  // overshoots
    EXPECT_NEAR(applyEase(Ease::backOut, 1), 1, 1e-5);
}

TEST(Animation, ATriggerPlaysTheClipOffsetFromRestAndHoldsItsEnd) {
    World world;
    Object& pin = world.createObject("pin");
    // Rest values other than 0 and 1 show whether the clip is applied relative to them or replaces
    // them.
    pin.setLocalPosition({5, 1, 0});
    pin.setLocalScale({2, 2});
    auto& animator = pin.addComponent<Animator>();
    AnimationClip activate;
    activate.name = "Activate";
    AnimationKey a, b;
    a.time = 0;
    b.time = 0.5f;
    a.scale = Vec2{1, 1};
    b.scale = Vec2{1.5f, 1.5f};
    a.rotation = 0;
    b.rotation = 90;
    b.opacity = 0;
    a.opacity = 1;
    activate.keys = {a, b};
    animator.clips = {activate};
    world.frame(1.0 / 60);
    EXPECT_FALSE(animator.setTrigger("Missing"));
    EXPECT_TRUE(animator.setTrigger("Activate"));
    // Half of the 0.5 s clip: the scale factor is midway from 1 to 1.5, so 1.25 times the rest
    // scale 2 gives 2.5. Rotation is at 45 of 90 degrees and opacity at 0.5.
    for (int i = 0; i < 15; ++i) world.frame(1.0 / 60);  // 0.25 s
    EXPECT_NEAR(pin.localScale().x, 2 * 1.25f, 1e-3);
    EXPECT_NEAR(pin.localRotation(), 45, 1e-2);
    EXPECT_NEAR(animator.opacity(), 0.5f, 1e-3);
    EXPECT_EQ(pin.localPosition(), (Vec3{5, 1, 0}));  // no position key: it stays
    // Another second takes the clip well past its end. The last key then holds: 2 * 1.5 = 3, with
    // opacity 0.
    for (int i = 0; i < 60; ++i) world.frame(1.0 / 60);
    EXPECT_FALSE(animator.playing());
    EXPECT_NEAR(pin.localScale().x, 3, 1e-3);
    EXPECT_NEAR(animator.opacity(), 0, 1e-4);
    // Triggered again, it starts from rest, not from where the last run ended.
    animator.setTrigger("Activate");
    // No frame runs between the trigger and this check, so setTrigger itself has to apply the
    // first key. Had the held pose been taken as the new rest, the scale would be 3 and the
    // rotation 90.
    EXPECT_NEAR(pin.localScale().x, 2, 1e-3);
    EXPECT_NEAR(pin.localRotation(), 0, 1e-3);
}

TEST(Animation, PopsInEachTimeItsPanelIsShownAndFadesItsChildren) {
    Ui ui;
    Object& panel = ui.panel(ui.root(), Anchor::center, {0, 0}, {400, 400}, {1, 0, 0, 1});
    auto& animator = panel.addComponent<Animator>();
    animator.clips = {popIn()};
    animator.playOnEnable = "PopIn";
    ui.panel(panel, Anchor::center, {0, 0}, {100, 100}, {0, 0, 1, 1});
    // Hidden during setup, so that the later setActive(true) is a real change from hidden to shown
    // and sets off playOnEnable.
    panel.setActive(false);
    ui.frame();
    panel.setActive(true);
    ui.frame();
    ui.frame();
    EXPECT_TRUE(animator.playing());
    // Small and faint at first: the child is barely blended in.
    EXPECT_FALSE(near(ui.at({360, 640}), {0, 0, 1, 1}, 0.3f));
    // Enough frames to pass the clip's 1 s, so the checks below see the held end pose.
    for (int i = 0; i < 90; ++i) ui.frame();
    EXPECT_TRUE(near(ui.at({360, 640}), {0, 0, 1, 1}));  // shown in full
    // This point lies 160 and 140 from the child's middle at (360, 640): outside the child, which
    // reaches 50 each way, but inside the panel, which reaches 200. The panel's own red must show.
    EXPECT_TRUE(near(ui.at({200, 500}), {1, 0, 0, 1}));
    // The panel rests at y 0, so the 2 is the clip's position offset, still held after the end.
    EXPECT_NEAR(panel.localPosition().y, 2, 1e-4);
}

TEST(Animation, ClipsAreReadFromSceneValuesAndBadOnesNamed) {
    const AnimationClip clip = readClip(
        R"({"name": "Activate", "keys": [{"time": 0, "scale": [1, 1]}, {"time": 0.3, "scale": [1.4, 1.4], "ease": "backOut"},
            {"time": 0.6, "opacity": 0, "position": [0, 1]}]})");
    EXPECT_EQ(clip.name, "Activate");
    ASSERT_EQ(clip.keys.size(), 3u);
    EXPECT_EQ(clip.keys[1].ease, Ease::backOut);
    // The duration is the time of the last key, 0.6, although that key names neither scale nor
    // ease.
    EXPECT_NEAR(clip.duration(), 0.6f, 1e-6);
    struct Case {
        const char* text;
        const char* message;
    } bad[] = {
        {R"({"keys": [{"time": 0}]})", "needs a \"name\""},
        {R"({"name": "A", "keys": [{"time": 0, "colour": 1}]})", "has no \"colour\""},
        {R"({"name": "A", "keys": [{"time": 1}, {"time": 0.5}]})", "must not go back"},
        {R"({"name": "A", "keys": [{"scale": [1, 1]}]})", "needs a \"time\""},
        {R"({"name": "A", "keys": [{"time": 0, "ease": "wobble"}]})", "expected one of"},
        {R"({"name": "A", "keys": [{"time": 0, "scale": [1]}]})", "scale"},
    };
    // Each text breaks one rule, and its message fragment shows that the reader refused it for
    // that reason and not another. A text that is accepted reaches ADD_FAILURE; an exception of
    // another type is not caught here and fails the test too.
    for (const Case& c : bad) {
        try {
            readClip(c.text);
            ADD_FAILURE() << "accepted " << c.text;
        } catch (const FieldError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}
