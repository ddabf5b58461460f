// Presses reach the control under them on any shape of screen, the top-most one only.

#include <gtest/gtest.h>

#include "UiHarness.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/PressSurface.h"

using namespace uitest;

namespace {

// A full-screen press surface with a button over its middle.
struct Controls : Ui {
    explicit Controls(int width = 720, int height = 1280, Stretch surfaceStretch = Stretch::both)
        : Ui(width, height) {
        Object& surfaceObject = element(root(), Anchor::center, {0, 0}, {0, 0}, "surface");
        surfaceObject.getComponent<RectLayout>()->stretch = surfaceStretch;
        surface = &surfaceObject.addComponent<PressSurface>();
        surface->onPress.push_back(recorder->bind("press"));
        surface->onRelease.push_back(recorder->bind("release"));
        Object& buttonObject = panel(root(), Anchor::center, {0, 0}, {200, 100}, {0.2f, 0.5f, 1, 1});
        button = &buttonObject.addComponent<Button>();
        button->onClick.push_back(recorder->bind("click"));
        // A label over the button does not stop its presses.
        element(buttonObject, Anchor::center, {0, 0}, {200, 100}, "caption").addComponent<Label>().text =
            "GO";
    }
    std::vector<std::string>& calls() { return recorder->calls; }

    PressSurface* surface = nullptr;
    Button* button = nullptr;
};

using Calls = std::vector<std::string>;

}  // namespace

TEST(Input, APressReachesTheControlUnderItBesideBands) {
    // A square window: the area (960 x 1280 reference pixels) is 750 output pixels wide, with bands
    // of 125; the button sits in its middle.
    Controls ui(1000, 1000);
    const Vec2 buttonCentre = ui.output({480, 640});
    ui.input->push(InputEvent::down(buttonCentre));
    ui.frame();
    EXPECT_TRUE(ui.button->pressed());
    EXPECT_FALSE(ui.surface->held());  // not also the surface behind it
    ui.input->push(InputEvent::up(buttonCentre));
    ui.frame();
    EXPECT_EQ(ui.calls(), (Calls{"click"}));

    // Read as reference pixels, the button's centre in output pixels (500, 500) would miss the
    // button; beside the button the surface takes the press.
    ui.calls().clear();
    ui.tap({360, 300});
    EXPECT_EQ(ui.calls(), (Calls{"press", "release"}));

    // On the bands nothing is pressed...
    ui.calls().clear();
    ui.input->push(InputEvent::down({100, 500}));
    ui.input->push(InputEvent::up({100, 500}));
    ui.frame();
    EXPECT_TRUE(ui.calls().empty());

    // ...but a surface laid out over the whole screen.
    Controls screen(1000, 1000, Stretch::screen);
    for (const Vec2 band : {Vec2{100, 500}, Vec2{990, 10}}) {
        screen.input->push(InputEvent::down(band));
        screen.input->push(InputEvent::up(band));
        screen.frame();
    }
    EXPECT_EQ(screen.calls(), (Calls{"press", "release", "press", "release"}));
}

TEST(Input, AClickNeedsTheReleaseOverTheButton) {
    Controls ui;
    ui.input->push(InputEvent::down(ui.output({360, 640})));
    ui.input->push(InputEvent::move(ui.output({360, 200})));
    ui.frame();
    EXPECT_FALSE(ui.button->pressed());  // dragged off: it looks released
    ui.input->push(InputEvent::move(ui.output({380, 650})));
    ui.frame();
    EXPECT_TRUE(ui.button->pressed());  // and back on
    ui.input->push(InputEvent::move(ui.output({360, 200})));
    ui.input->push(InputEvent::up(ui.output({360, 200})));
    ui.frame();
    EXPECT_TRUE(ui.calls().empty());  // released off the button: no click, and no surface press either
}

TEST(Input, HiddenOrDisabledControlsTakeNoInput) {
    Controls ui;
    ui.button->object().setActive(false);
    ui.tap({360, 640});
    EXPECT_EQ(ui.calls(), (Calls{"press", "release"}));  // the surface behind gets it

    ui.calls().clear();
    ui.button->object().setActive(true);
    ui.button->interactable = false;
    ui.tap({360, 640});
    EXPECT_TRUE(ui.calls().empty());  // a greyed button still stops the press

    ui.calls().clear();
    ui.surface->object().setActive(false);
    ui.tap({360, 200});
    EXPECT_TRUE(ui.calls().empty());
}

TEST(Input, ABlockingPanelStopsPressesToWhatIsBehind) {
    Controls ui;
    Object& panel = ui.panel(ui.root(), Anchor::top, {0, 0}, {720, 400}, {0, 0, 0, 0.5f});
    ui.tap({360, 100});
    EXPECT_TRUE(ui.calls().empty());
    panel.getComponent<Image>()->blocksInput = false;
    ui.tap({360, 100});
    EXPECT_EQ(ui.calls(), (Calls{"press", "release"}));
}

TEST(Input, TheSurfaceIsHeldWhileAnyPressKeepsIt) {
    Controls ui;
    const Vec2 a = ui.output({100, 200}), b = ui.output({600, 1100});
    ui.input->push(InputEvent::down(a, 1));
    ui.input->push(InputEvent::down(b, 2));  // a second finger
    ui.input->push(InputEvent::up(a, 1));
    ui.frame();
    EXPECT_EQ(ui.calls(), (Calls{"press"}));
    EXPECT_TRUE(ui.surface->held());
    ui.input->push(InputEvent::keyDown(Key::space));
    ui.input->push(InputEvent::up(b, 2));
    ui.frame();
    EXPECT_EQ(ui.calls(), (Calls{"press"}));  // Space still holds it
    ui.input->push(InputEvent::keyUp(Key::space));
    ui.frame();
    EXPECT_EQ(ui.calls(), (Calls{"press", "release"}));

    // Space alone presses and releases.
    ui.calls().clear();
    ui.input->push(InputEvent::keyDown(Key::space));
    ui.input->push(InputEvent::keyDown(Key::space));  // a repeat does nothing more
    ui.input->push(InputEvent::keyUp(Key::space));
    ui.frame();
    EXPECT_EQ(ui.calls(), (Calls{"press", "release"}));
}

TEST(Input, CancellingReleasesHoldsWithoutClicks) {
    Controls ui;
    ui.input->push(InputEvent::down(ui.output({100, 200}), 1));
    ui.input->push(InputEvent::down(ui.output({360, 640}), 2));
    ui.input->push(InputEvent::keyDown(Key::space));
    ui.input->push(InputEvent::cancelAll());
    ui.frame();
    EXPECT_EQ(ui.calls(), (Calls{"press", "release"}));
    EXPECT_FALSE(ui.button->pressed());
    EXPECT_FALSE(ui.surface->held());
    ui.input->push(InputEvent::up(ui.output({360, 640}), 2));  // the late release finds nothing held
    ui.input->push(InputEvent::keyUp(Key::space));
    ui.frame();
    EXPECT_EQ(ui.calls(), (Calls{"press", "release"}));
}

TEST(Input, TheTopCanvasWins) {
    Controls ui;
    Object& overlay = ui.world.createObject("overlay");
    auto& top = overlay.addComponent<Canvas>();
    top.sortingOrder = 5;
    Object& other = ui.panel(overlay, Anchor::center, {0, 0}, {300, 300}, {1, 0, 0, 1});
    other.addComponent<Button>().onClick.push_back(ui.recorder->bind("top"));
    ui.tap({360, 640});
    EXPECT_EQ(ui.calls(), (Calls{"top"}));
    top.sortingOrder = -5;  // now under the first canvas
    ui.calls().clear();
    ui.tap({360, 640});
    EXPECT_EQ(ui.calls(), (Calls{"click"}));
}

TEST(Input, AButtonOnAWorldCanvasIsHitWhereTheCameraShowsIt) {
    Ui ui;
    Object& sign = ui.world.createObject("sign");
    auto& canvas = sign.addComponent<Canvas>();
    canvas.mode = CanvasMode::world;
    canvas.size = {100, 100};
    sign.setLocalPosition({4, 0, 0});
    sign.addComponent<Image>();
    sign.addComponent<Button>().onClick.push_back(ui.recorder->bind("sign"));
    ui.camera->object().setLocalPosition({4, 0, 0});
    ui.tap({360, 640});
    EXPECT_EQ(ui.recorder->calls, (std::vector<std::string>{"sign"}));
    ui.camera->object().setLocalPosition({0, 0, 0});
    ui.tap({360, 640});
    EXPECT_EQ(ui.recorder->calls.size(), 1u);
}
