// What canvases draw: layout, labels, panels, sliders, world canvases, hidden elements.

#include <gtest/gtest.h>

#include "UiHarness.h"
#include "engine/render/Painter.h"
#include "engine/ui/Label.h"
#include "engine/ui/Slider.h"

using namespace uitest;

TEST(RectLayout, PlacesByAnchorOffsetAndStretch) {
    struct Case {
        Anchor anchor;
        Stretch stretch;
        Vec2 offset;
        Vec2 centre;
        Vec2 size;
    } cases[] = {
        // parent 400 x 200, element 100 x 50
        {Anchor::center, Stretch::none, {0, 0}, {0, 0}, {100, 50}},
        {Anchor::topLeft, Stretch::none, {10, -10}, {-140, 65}, {100, 50}},
        {Anchor::bottomRight, Stretch::none, {0, 0}, {150, -75}, {100, 50}},
        {Anchor::top, Stretch::none, {0, -20}, {0, 55}, {100, 50}},
        {Anchor::right, Stretch::none, {-5, 0}, {145, 0}, {100, 50}},
        {Anchor::top, Stretch::width, {0, 0}, {0, 75}, {380, 50}},    // a bar across the top, inset 10
        {Anchor::center, Stretch::both, {0, 0}, {0, 0}, {380, 180}},  // fills, less the inset
        {Anchor::left, Stretch::height, {0, 0}, {-150, 0}, {100, 180}},
    };
    for (const Case& c : cases) {
        RectLayout layout;
        layout.anchor = c.anchor;
        layout.stretch = c.stretch;
        layout.offset = c.offset;
        layout.size = {100, 50};
        layout.inset = 10;
        const UiRect r = layout.place({400, 200});
        EXPECT_NEAR(r.centre.x, c.centre.x, 1e-4)
            << static_cast<int>(c.anchor) << "/" << static_cast<int>(c.stretch);
        EXPECT_NEAR(r.centre.y, c.centre.y, 1e-4)
            << static_cast<int>(c.anchor) << "/" << static_cast<int>(c.stretch);
        EXPECT_NEAR(r.size.x, c.size.x, 1e-4);
        EXPECT_NEAR(r.size.y, c.size.y, 1e-4);
    }
}

TEST(ScreenCanvas, PanelsSitWhereTheirLayoutPutsThemBesideBands) {
    Ui ui(1200, 1280);  // wider than a tablet: bands left and right
    const Color red{1, 0, 0, 1};
    Object& corner = ui.panel(ui.root(), Anchor::topLeft, {20, -20}, {200, 100}, red);
    ui.panel(corner, Anchor::bottomRight, {0, 0}, {50, 50}, {0, 0, 1, 1});  // a child, in its parent's corner
    ui.frame();
    EXPECT_TRUE(near(ui.at({30, 30}), red));
    EXPECT_TRUE(near(ui.at({210, 40}), red));
    EXPECT_TRUE(near(ui.at({150, 110}), red));
    EXPECT_TRUE(near(ui.at({200, 100}), {0, 0, 1, 1}));  // the child's square: 170..220 x 70..120
    EXPECT_TRUE(near(ui.at({230, 60}), kBackground));
    EXPECT_TRUE(near(ui.target.pixel(5, 640), kBackground));  // the band shows the camera's ground
}

TEST(ScreenCanvas, ABackdropOverTheScreenCoversTheBandsItsChildrenTheArea) {
    Ui ui(1200, 1280);  // the area 960 wide, 1200 output pixels: bands of 120 left and right
    const Color shade{0, 0, 0.5f, 1};
    const Color red{1, 0, 0, 1};
    Object& backdrop = ui.panel(ui.root(), Anchor::center, {0, 0}, {0, 0}, shade);
    backdrop.getComponent<RectLayout>()->stretch = Stretch::screen;
    ui.panel(backdrop, Anchor::topLeft, {0, 0}, {100, 100}, red);  // in the area's corner, not the band's
    ui.frame();
    EXPECT_TRUE(near(ui.target.pixel(5, 640), shade));
    EXPECT_TRUE(near(ui.target.pixel(1195, 5), shade));
    EXPECT_TRUE(near(ui.at({50, 50}), red));
    EXPECT_TRUE(near(ui.target.pixel(118, 50), shade));
}

TEST(ScreenCanvas, TheInterfaceAnchorsToTheEdgesOfAnyPhoneOrTablet) {
    // A top bar, a bottom button and a panel in the middle, as the level's interface has them, on
    // screens of 9:16, 9:20 and 3:4.
    struct Case {
        int w, h;
        float areaWidth, areaHeight;
    } cases[] = {{360, 640, 720, 1280}, {412, 915, 720, 1599.03f}, {768, 1024, 960, 1280}};
    const Color red{1, 0, 0, 1}, blue{0, 0, 1, 1}, green{0, 1, 0, 1};
    for (const Case& c : cases) {
        Ui ui(c.w, c.h);
        ui.panel(ui.root(), Anchor::top, {0, -20}, {600, 100}, red);
        ui.panel(ui.root(), Anchor::bottom, {0, 40}, {300, 120}, blue);
        ui.panel(ui.root(), Anchor::center, {0, 0}, {200, 200}, green);
        ui.frame();
        const Viewport v = ui.render->viewport();
        EXPECT_NEAR(v.width, c.areaWidth, 0.01f) << c.w << "x" << c.h;
        EXPECT_NEAR(v.height, c.areaHeight, 0.01f) << c.w << "x" << c.h;
        const float middle = v.width / 2;
        EXPECT_TRUE(near(ui.at({middle, 30}), red)) << c.w << "x" << c.h;
        EXPECT_TRUE(near(ui.at({middle, v.height - 50}), blue)) << c.w << "x" << c.h;
        EXPECT_TRUE(near(ui.at({middle, v.height - 30}), kBackground)) << c.w << "x" << c.h;
        EXPECT_TRUE(near(ui.at({middle, v.height / 2}), green)) << c.w << "x" << c.h;
        // The bottom edge of the screen: the button is 40 reference pixels above it, not the
        // 9:16 area's bottom somewhere up the screen.
        const Vec2 button = ui.output({middle, v.height - 100});
        EXPECT_TRUE(
            near(ui.target.pixel(static_cast<int>(button.x), c.h - static_cast<int>(60 * v.scale)), blue))
            << c.w << "x" << c.h;
    }
}

TEST(ScreenCanvas, AHiddenPanelDrawsNothing) {
    Ui ui;
    const Color red{1, 0, 0, 1};
    Object& panel = ui.panel(ui.root(), Anchor::center, {0, 0}, {400, 400}, red);
    auto& label = ui.world.createObject("label", &panel).addComponent<Label>();
    label.text = "HIDDEN";
    label.color = {0, 1, 0, 1};
    ui.frame();
    EXPECT_GT(ui.countNear(red, 160, 440, 560, 840), 1000);
    EXPECT_GT(ui.countNear({0, 1, 0, 1}, 160, 440, 560, 840), 50);
    panel.setActive(false);
    ui.frame();
    EXPECT_EQ(ui.countNear(red, 0, 0, 720, 1280), 0);
    EXPECT_EQ(ui.countNear({0, 1, 0, 1}, 0, 0, 720, 1280), 0);
}

TEST(ScreenCanvas, RoundedPanelCornersAndOutline) {
    Ui ui;
    auto* image = ui.panel(ui.root(), Anchor::center, {0, 0}, {400, 200}, {1, 1, 1, 1}).getComponent<Image>();
    image->cornerRadius = 40;
    image->outlineWidth = 6;
    image->outlineColor = {1, 0, 0, 1};
    ui.frame();
    // The rectangle spans 160..560 x 540..740.
    EXPECT_TRUE(near(ui.at({163, 545}), kBackground));   // cut off by the rounded corner
    EXPECT_TRUE(near(ui.at({360, 543}), {1, 0, 0, 1}));  // the outline along the top edge
    EXPECT_TRUE(near(ui.at({360, 640}), {1, 1, 1, 1}));  // the fill
}

TEST(Label, DrawsGlyphsWithAnOutline) {
    Ui ui;
    Object& box = ui.element(ui.root(), Anchor::center, {0, 0}, {600, 120});
    auto& label = box.addComponent<Label>();
    label.text = "HELLO 42";
    label.size = 80;
    label.color = {1, 1, 1, 1};
    label.outlineWidth = 4;
    label.outlineColor = {1, 0, 0, 1};
    ui.frame();
    const int white = ui.countNear({1, 1, 1, 1}, 60, 580, 660, 700);
    const int red = ui.countNear({1, 0, 0, 1}, 60, 580, 660, 700);
    EXPECT_GT(white, 1500);
    EXPECT_GT(red, 800);
    EXPECT_EQ(ui.countNear({1, 1, 1, 1}, 0, 0, 720, 560), 0);  // nothing outside its rectangle
    // Text is rendered once and reused while it does not change.
    const int rendered = ui.target.painter().stats().textsRendered;
    ui.frame();
    ui.frame();
    EXPECT_EQ(ui.target.painter().stats().textsRendered, rendered);
    label.text = "HELLO 43";
    ui.frame();
    EXPECT_GT(ui.target.painter().stats().textsRendered, rendered);
}

TEST(Label, AlignsAndShrinksToFit) {
    Ui ui;
    Object& box = ui.element(ui.root(), Anchor::center, {0, 0}, {600, 100});
    auto& label = box.addComponent<Label>();
    label.text = "LEFT";
    label.size = 60;
    label.align = TextAlign::left;
    ui.frame();
    EXPECT_GT(ui.countNear({1, 1, 1, 1}, 60, 590, 260, 690), 300);
    EXPECT_EQ(ui.countNear({1, 1, 1, 1}, 460, 590, 660, 690), 0);

    label.align = TextAlign::center;
    label.text = "A VERY LONG LINE OF TEXT THAT CANNOT FIT";
    label.size = 90;
    const int rendered = ui.target.painter().stats().textsRendered;
    ui.frame();
    EXPECT_EQ(ui.countNear({1, 1, 1, 1}, 0, 0, 58, 1280), 0);  // shrunk within the rectangle
    EXPECT_EQ(ui.countNear({1, 1, 1, 1}, 662, 0, 720, 1280), 0);
    EXPECT_GT(ui.countNear({1, 1, 1, 1}, 60, 590, 660, 690), 500);
    // One line is measured at its own size, not rendered: only the size that fits is; and it is
    // measured again only when it changes.
    EXPECT_EQ(ui.target.painter().stats().textsRendered, rendered + 1);
    const int measured = ui.target.painter().stats().linesMeasured;
    ui.frame();
    ui.frame();
    EXPECT_EQ(ui.target.painter().stats().textsRendered, rendered + 1);
    EXPECT_EQ(ui.target.painter().stats().linesMeasured, measured);

    // Wrapped lines are still fitted by their picture.
    label.wrap = true;
    label.text = "WRAPPED WORDS THAT FILL\nMORE LINES THAN THE BOX HOLDS\nAND MORE";
    label.size = 60;
    ui.frame();
    EXPECT_EQ(ui.countNear({1, 1, 1, 1}, 0, 0, 720, 585), 0);
    EXPECT_EQ(ui.countNear({1, 1, 1, 1}, 0, 695, 720, 1280), 0);
    EXPECT_GT(ui.countNear({1, 1, 1, 1}, 60, 590, 660, 690), 300);
}

TEST(Label, ALineIsMeasuredAsItIsRendered) {
    Ui ui;
    ui.frame();
    Painter& painter = ui.target.painter();
    const Font* font = ui.render->defaultFont(ui.world);
    ASSERT_NE(font, nullptr);
    for (const char* text : {"START", "Hold to speed up, let go to slow down", "Ünïcödé 42", "$"})
        for (int size : {12, 48, 104}) {
            const auto measured = painter.measureLine(*font, size, text);
            const auto picture = painter.text(*font, size, text);
            ASSERT_TRUE(measured && picture) << text;
            EXPECT_EQ(measured->first, picture->width) << text << " at " << size;
            EXPECT_EQ(measured->second, picture->height) << text << " at " << size;
        }
    EXPECT_FALSE(painter.measureLine(*font, 40, ""));
}

TEST(Slider, FillsInProportionAndKeepsItsRange) {
    Slider s;
    s.setMaximum(4);
    s.setValue(3);
    EXPECT_FLOAT_EQ(s.fraction(), 0.75f);
    s.setValue(9);
    EXPECT_FLOAT_EQ(s.value, 4);
    s.setMaximum(0);  // a level without passengers: an empty range shows nothing
    EXPECT_FLOAT_EQ(s.value, 0);
    EXPECT_FLOAT_EQ(s.fraction(), 0);

    Ui ui;
    auto& bar = ui.element(ui.root(), Anchor::center, {0, 0}, {400, 40}).addComponent<Slider>();
    bar.fillColor = {0, 1, 0, 1};
    bar.backgroundColor = {0, 0, 0, 1};
    bar.maximum = 4;
    bar.value = 1;
    ui.frame();
    // The bar spans 160..560; a quarter fills up to about 258.
    EXPECT_TRUE(near(ui.at({200, 640}), {0, 1, 0, 1}));
    EXPECT_TRUE(near(ui.at({300, 640}), {0, 0, 0, 1}));
}

TEST(WorldCanvas, MovesWithTheCamera) {
    Ui ui;
    Object& bubble = ui.world.createObject("bubble");
    auto& canvas = bubble.addComponent<Canvas>();
    canvas.mode = CanvasMode::world;
    canvas.size = {200, 100};  // 2 x 1 world units
    canvas.unitsPerPixel = 0.01f;
    canvas.camera = refTo(*ui.camera);
    bubble.addComponent<Image>().color = {1, 0, 0, 1};
    bubble.setLocalPosition({0, 0, 0});
    ui.frame();
    const float ppu = ui.camera->pixelsPerUnit();
    EXPECT_TRUE(near(ui.at({360, 640}), {1, 0, 0, 1}));
    EXPECT_TRUE(near(ui.at({360 + 0.9f * ppu, 640}), {1, 0, 0, 1}));
    EXPECT_TRUE(near(ui.at({360 + 1.1f * ppu, 640}), kBackground));

    ui.camera->object().setLocalPosition({3, 0, -10});  // the camera moves right: the bubble moves left
    ui.frame();
    EXPECT_TRUE(near(ui.at({360, 640}), kBackground));
    EXPECT_TRUE(near(ui.at({360 - 3 * ppu, 640}), {1, 0, 0, 1}));

    bubble.setLocalPosition({3, 2, 0});  // and it stays on its world position
    ui.frame();
    EXPECT_TRUE(near(ui.at({360, 640 - 2 * ppu}), {1, 0, 0, 1}));
}

TEST(Image, SpriteKeepsItsShapeInsideTheRectangle) {
    Ui ui;
    auto& image = ui.element(ui.root(), Anchor::center, {0, 0}, {300, 300}).addComponent<Image>();
    image.sprite = Sprite::fromSvgText(
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100\" height=\"200\"><rect width=\"100\" "
        "height=\"200\" "
        "fill=\"#0000ff\"/></svg>",
        "test/tall");
    ui.frame();
    // 300 tall, 150 wide: 285..435 across.
    EXPECT_TRUE(near(ui.at({360, 500}), {0, 0, 1, 1}));
    EXPECT_TRUE(near(ui.at({300, 640}), {0, 0, 1, 1}));
    EXPECT_TRUE(near(ui.at({260, 640}), kBackground));
    image.preserveAspect = false;
    ui.frame();
    EXPECT_TRUE(near(ui.at({260, 640}), {0, 0, 1, 1}));
}
