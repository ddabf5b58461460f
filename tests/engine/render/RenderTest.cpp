// Drawing through the headless backend: what shows where, in which order, after letterboxing.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraShake.h"
#include "engine/render/Font.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Mesh.h"
#include "engine/render/Painter.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/RoadRenderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"

using namespace engine;

namespace {

std::shared_ptr<const Sprite> solid(const char* colour, int w = 100, int h = 100) {
    const std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(w) +
                            "\" height=\"" + std::to_string(h) + "\"><rect width=\"" + std::to_string(w) +
                            "\" height=\"" + std::to_string(h) + "\" fill=\"" + colour + "\"/></svg>";
    return Sprite::fromSvgText(svg, std::string("test/") + colour);
}

// Left half red, right half blue.
std::shared_ptr<const Sprite> halves() {
    return Sprite::fromSvgText(
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"200\" height=\"100\">"
        "<rect width=\"100\" height=\"100\" fill=\"#ff0000\"/><rect x=\"100\" width=\"100\" height=\"100\" "
        "fill=\"#0000ff\"/></svg>",
        "test/halves");
}

bool near(Color a, Color b, float tolerance = 0.08f) {
    return std::fabs(a.r - b.r) < tolerance && std::fabs(a.g - b.g) < tolerance &&
           std::fabs(a.b - b.b) < tolerance;
}

const Color kRed{1, 0, 0, 1};
const Color kBlue{0, 0, 1, 1};
const Color kGreen{0, 1, 0, 1};
const Color kBackground{0.2f, 0.2f, 0.2f, 1};

struct Scene {
    explicit Scene(int width = 720, int height = 1280) : target(width, height) {
        render = &world.addSystem(std::make_unique<RenderSystem>());
        render->setTarget(&target);
        Object& cameraObject = world.createObject("camera");
        camera = &cameraObject.addComponent<Camera>();
        camera->background = kBackground;
    }
    SpriteRenderer& sprite(std::shared_ptr<const Sprite> picture, Vec3 at, float rotation = 0) {
        Object& o = world.createObject("sprite");
        o.setLocalPosition(at);
        o.setLocalRotation(rotation);
        auto& r = o.addComponent<SpriteRenderer>();
        r.sprite = std::move(picture);
        return r;
    }
    void frame() { world.frame(1.0 / 60); }
    // The output pixel that shows a world point.
    Color at(Vec2 worldPoint) const {
        const Viewport v = render->viewport();
        const Vec2 out = v.toOutput(camera->worldToReference({worldPoint.x, worldPoint.y, 0}, v.area()));
        return target.pixel(static_cast<int>(out.x), static_cast<int>(out.y));
    }

    World world;
    HeadlessTarget target;
    RenderSystem* render = nullptr;
    Camera* camera = nullptr;
};

}  // namespace

TEST(Viewport, TakesTheOutputsShapeWithinPhoneAndTabletShapes) {
    struct Case {
        int w, h;
        float width, height, scale, x, y;
    } cases[] = {
        {720, 1280, 720, 1280, 1, 0, 0},
        {360, 640, 720, 1280, 0.5f, 0, 0},                            // 9:16 shows the scenes as made
        {412, 915, 720, 915 * 720.0f / 412, 412.0f / 720, 0, 0},      // 9:20: taller, the same width
        {360, 840, 720, 1680, 0.5f, 0, 0},                            // 9:21, the tallest
        {360, 1000, 720, 1680, 0.5f, 0, 80},                          // taller still: bands above and below
        {768, 1024, 960, 1280, 0.8f, 0, 0},                           // a 3:4 tablet: wider, the same height
        {1000, 1000, 960, 1280, 1000.0f / 1280, 125, 0},              // wider still: bands beside
        {915, 412, 960, 1280, 412.0f / 1280, (915 - 309) / 2.0f, 0},  // landscape
    };
    for (const Case& c : cases) {
        const Viewport v = Viewport::fit(c.w, c.h);
        EXPECT_FLOAT_EQ(v.width, c.width) << c.w << "x" << c.h;
        EXPECT_FLOAT_EQ(v.height, c.height) << c.w << "x" << c.h;
        EXPECT_FLOAT_EQ(v.scale, c.scale) << c.w << "x" << c.h;
        EXPECT_FLOAT_EQ(v.x, c.x) << c.w << "x" << c.h;
        EXPECT_FLOAT_EQ(v.y, c.y) << c.w << "x" << c.h;
        const Vec2 back = v.toReference(v.toOutput({123, 456}));
        EXPECT_NEAR(back.x, 123, 1e-3);
        EXPECT_NEAR(back.y, 456, 1e-3);
    }
    const Viewport v = Viewport::fit(1000, 1000);
    EXPECT_FALSE(v.shows({10, 500}));  // on the left band
    EXPECT_TRUE(v.shows({500, 500}));
}

TEST(Camera, ShowsSixteenUnitsAcrossAndMapsBothWays) {
    World world;
    auto& camera = world.createObject("camera").addComponent<Camera>();
    const Vec2 area{kReferenceWidth, kReferenceHeight};
    EXPECT_NEAR(camera.viewSize(area).x, 16.0f, 1e-3);
    EXPECT_NEAR(camera.viewSize(area).y, 28.444f, 1e-3);
    camera.object().setLocalPosition({5, -2, -10});
    camera.object().setLocalRotation(30);
    const Vec2 centre = camera.worldToReference(Vec3{5, -2, 0}, area);
    EXPECT_NEAR(centre.x, 360, 1e-3);
    EXPECT_NEAR(centre.y, 640, 1e-3);
    const Vec3 back = camera.referenceToWorld(camera.worldToReference(Vec3{7, 1, 0}, area), area);
    EXPECT_NEAR(back.x, 7, 1e-3);
    EXPECT_NEAR(back.y, 1, 1e-3);
}

TEST(Camera, TheFocusPlacesTheCameraPositionInItsView) {
    World world;
    auto& camera = world.createObject("camera").addComponent<Camera>();
    camera.object().setLocalPosition({5, -2, -10});
    camera.focus = {0.5f, 0.7f};
    const Vec2 area{kReferenceWidth, kReferenceHeight};
    const Vec2 followed = camera.worldToReference(Vec3{5, -2, 0}, area);
    EXPECT_NEAR(followed.x, 360, 1e-3);
    EXPECT_NEAR(followed.y, 896, 1e-3);  // 70 % of the height down: more of the view lies ahead
    const Vec3 back = camera.referenceToWorld({100, 200}, area);
    EXPECT_NEAR(camera.worldToReference(back, area).x, 100, 1e-3);
    EXPECT_NEAR(camera.worldToReference(back, area).y, 200, 1e-3);
}

// A shake jolts the view, not the camera's object (the follow camera keeps its own path), fades out
// over its time, gives way only to a stronger one, and reaches no further than its effect's reach.
TEST(Camera, AShakeJoltsTheViewAndDiesAway) {
    World world;
    auto& camera = world.createObject("camera").addComponent<Camera>();
    const auto offset = [&] { return camera.shakeOffset().length(); };
    world.frame(1.0 / 60);
    camera.shake(0.4f, 0.5f);
    float largest = 0;
    for (int i = 0; i < 10; ++i) {
        world.frame(1.0 / 60);
        largest = std::max(largest, offset());
        EXPECT_LE(offset(), 0.4f + 1e-4f);
    }
    EXPECT_GT(largest, 0.1f);
    EXPECT_EQ(camera.object().localPosition().x, 0.0f);
    camera.shake(0.05f, 5);  // weaker than what still runs: ignored
    for (int i = 0; i < 30; ++i) world.frame(1.0 / 60);
    EXPECT_EQ(offset(), 0.0f);

    const auto effectAt = [&](float x) {
        Object& effect = world.createObject("effect");
        effect.setLocalPosition({x, 0, 0});
        auto& shake = effect.addComponent<CameraShake>();
        shake.strength = 0.4f;
        shake.reach = 10;
        world.frame(1.0 / 60);
        world.frame(1.0 / 60);
        const float jolt = offset();
        for (int i = 0; i < 60; ++i) world.frame(1.0 / 60);
        return jolt;
    };
    EXPECT_EQ(effectAt(12), 0.0f);  // off screen, beyond its reach
    EXPECT_GT(effectAt(1), 0.0f);
}

TEST(Camera, MainIsTheFirstActiveEnabledCamera) {
    World world;
    auto& first = world.createObject("a").addComponent<Camera>();
    auto& second = world.createObject("b").addComponent<Camera>();
    EXPECT_EQ(Camera::main(world), &first);
    first.setEnabled(false);
    EXPECT_EQ(Camera::main(world), &second);
    second.object().setActive(false);
    EXPECT_EQ(Camera::main(world), nullptr);
}

TEST(SpriteDrawing, ASpriteShowsWhereItIsAndTheBandsShowTheGround) {
    Scene scene(1200, 1000);                    // wider than a tablet: bands left and right
    scene.sprite(solid("#ff0000"), {3, 4, 0});  // 1 x 1 world units
    // Across the left edge of the view (960 reference pixels wide, 45 pixels a unit): half of it
    // lies over the band.
    scene.sprite(solid("#ff0000"), {-480.0f / 45, 0, 0});
    scene.frame();
    EXPECT_TRUE(near(scene.at({3, 4}), kRed));
    EXPECT_TRUE(near(scene.at({3.4f, 4.4f}), kRed));
    EXPECT_TRUE(near(scene.at({3.7f, 4}), kBackground));
    EXPECT_TRUE(near(scene.at({3, 3.3f}), kBackground));
    const Viewport v = scene.render->viewport();
    ASSERT_FLOAT_EQ(v.x, 225);
    EXPECT_TRUE(near(scene.target.pixel(230, 500), kRed));         // the half on the view
    EXPECT_TRUE(near(scene.target.pixel(220, 500), kBackground));  // the band: the ground, not the sprite
    EXPECT_TRUE(near(scene.target.pixel(20, 500), kBackground));
    EXPECT_TRUE(near(scene.target.pixel(600, 20), kBackground));  // the top of the view
}

TEST(SpriteDrawing, ATallerScreenShowsMoreOfTheWorldAtTheSameScale) {
    // 9:20: the view is 720 x 1600 reference pixels, 45 pixels a unit as on 720 x 1280.
    Scene tall(720, 1600);
    // 16 units below the camera: 720 pixels below the middle of the view, which a 9:16 view
    // (640 pixels each way) would not show.
    tall.sprite(solid("#ff0000"), {0, -16, 0});
    tall.frame();
    EXPECT_TRUE(near(tall.target.pixel(360, 800 + 720), kRed));
    EXPECT_TRUE(near(tall.target.pixel(360 + 20, 800 + 720), kRed));  // 45 pixels wide
    EXPECT_TRUE(near(tall.target.pixel(360 + 25, 800 + 720), kBackground));
}

TEST(SpriteDrawing, RotationScaleAndFlipFollowTheObject) {
    Scene scene;
    // 2 x 1 units, left half red, right half blue, turned a quarter counter-clockwise: the left
    // half now points down.
    auto& turned = scene.sprite(halves(), {0, 0, 0}, 90);
    scene.frame();
    EXPECT_TRUE(near(scene.at({0, -0.6f}), kRed));
    EXPECT_TRUE(near(scene.at({0, 0.6f}), kBlue));
    EXPECT_TRUE(near(scene.at({0.8f, 0}), kBackground));

    turned.flipX = true;
    scene.frame();
    EXPECT_TRUE(near(scene.at({0, -0.6f}), kBlue));

    turned.flipX = false;
    turned.object().setLocalRotation(0);
    turned.object().setLocalScale({2, 2});  // now 4 x 2
    scene.frame();
    EXPECT_TRUE(near(scene.at({-1.8f, 0.8f}), kRed));
    EXPECT_TRUE(near(scene.at({1.8f, -0.8f}), kBlue));
}

TEST(SpriteDrawing, TintAndSizeOverride) {
    Scene scene;
    auto& s = scene.sprite(solid("#ffffff"), {0, 0, 0});
    s.color = {0, 1, 0, 1};
    s.size = {3, 1};
    scene.frame();
    EXPECT_TRUE(near(scene.at({1.3f, 0}), kGreen));
    EXPECT_TRUE(near(scene.at({0, 0.7f}), kBackground));
}

TEST(SpriteDrawing, DrawOrderIsSortingOrderThenDepthThenCreation) {
    struct Case {
        const char* what;
        int orderA, orderB;
        float zA, zB;
        bool aOnTop;
    } cases[] = {
        {"higher sorting order on top though made first", 1, 0, 0, 0, true},
        {"lower sorting order under though made later", 0, 1, 0, 0, false},
        {"same order: the nearer (smaller z) on top", 0, 0, -1, 0, true},
        {"same order and depth: the later one on top", 0, 0, 0, 0, false},
    };
    for (const Case& c : cases) {
        Scene scene;
        auto& a = scene.sprite(solid("#ff0000"), {0, 0, c.zA});
        auto& b = scene.sprite(solid("#0000ff"), {0, 0, c.zB});
        a.sortingOrder = c.orderA;
        b.sortingOrder = c.orderB;
        scene.frame();
        EXPECT_TRUE(near(scene.at({0, 0}), c.aOnTop ? kRed : kBlue)) << c.what;
    }
}

TEST(SpriteDrawing, HiddenOrDisabledDrawsNothing) {
    Scene scene;
    auto& s = scene.sprite(solid("#ff0000"), {0, 0, 0});
    Object& parent = scene.world.createObject("parent");
    s.object().setParent(&parent);
    parent.setActive(false);
    scene.frame();
    EXPECT_TRUE(near(scene.at({0, 0}), kBackground));
    parent.setActive(true);
    s.setEnabled(false);
    scene.frame();
    EXPECT_TRUE(near(scene.at({0, 0}), kBackground));
    s.setEnabled(true);
    scene.frame();
    EXPECT_TRUE(near(scene.at({0, 0}), kRed));
}

TEST(SpriteDrawing, NoCameraDrawsNoWorld) {
    Scene scene;
    scene.sprite(solid("#ff0000"), {0, 0, 0});
    scene.camera->object().setActive(false);
    scene.frame();
    EXPECT_FALSE(near(scene.target.pixel(360, 640), kRed));
}

TEST(SpriteDrawing, VectorSpritesAreRasterisedOnceAtTheirDrawnSize) {
    Scene scene;
    auto& s = scene.sprite(solid("#ff0000"), {0, 0, 0});
    for (int i = 0; i < 5; ++i) scene.frame();
    EXPECT_EQ(scene.target.painter().stats().spritesRasterised, 1);
    // Four times larger on screen: sharper pictures, first a step size, then the exact one once
    // the size holds, and then no more.
    s.object().setLocalScale({4, 4});
    for (int i = 0; i < 5; ++i) scene.frame();
    EXPECT_EQ(scene.target.painter().stats().spritesRasterised, 3);
    EXPECT_TRUE(near(scene.at({1.9f, 1.9f}), kRed));
    // Growing every frame (an animation) costs one picture per step of about 9 %, not one a frame.
    for (int i = 0; i < 30; ++i) {
        s.object().setLocalScale({4 + 0.02f * static_cast<float>(i), 4 + 0.02f * static_cast<float>(i)});
        scene.frame();
    }
    EXPECT_LE(scene.target.painter().stats().spritesRasterised, 3 + 5);
}

// Copies of one sprite at several sizes are first drawn from pictures a step larger; once the sizes
// hold, each is made at its own size, one a frame rather than all in the same frame.
TEST(SpriteDrawing, SizesThatSettleTogetherAreMadeOneAFrame) {
    Scene scene;
    const auto picture = solid("#ff0000");
    for (int i = 0; i < 4; ++i) {
        const float scale = 1 + 0.3f * static_cast<float>(i);
        scene.sprite(picture, {-6.0f + 4.0f * static_cast<float>(i), 0, 0})
            .object()
            .setLocalScale({scale, scale});
    }
    const Painter& painter = scene.target.painter();
    scene.frame();
    const int first = painter.stats().spritesRasterised;
    int made = first, most = 0;
    for (int i = 0; i < 20; ++i) {
        scene.frame();
        most = std::max(most, painter.stats().spritesRasterised - made);
        made = painter.stats().spritesRasterised;
    }
    EXPECT_EQ(most, 1);
    EXPECT_EQ(made, first + 3);  // the three drawn from steps, each once at its own size
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(near(scene.at({-6.0f + 4.0f * static_cast<float>(i), 0}), kRed));
}

// A soft picture bounded to a size is rasterised no larger, however large it is drawn, and still
// covers all it is drawn over, in its shape; growing beyond the bound makes no more pictures.
TEST(SpriteDrawing, ABoundedPictureIsDrawnScaledUpBeyondItsBound) {
    Scene scene;
    auto& s = scene.sprite(Sprite::fromSvgText("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"200\" "
                                               "height=\"100\" data-max-pixels=\"64\"><rect width=\"200\" "
                                               "height=\"100\" fill=\"#ff0000\"/></svg>",
                                               "test/glow"),
                           {0, 0, 0});
    const Painter& painter = scene.target.painter();
    s.object().setLocalScale({3, 3});  // 6 x 3 units: 270 x 135 output pixels
    for (int i = 0; i < 5; ++i) scene.frame();
    EXPECT_EQ(painter.stats().spritesRasterised, 1);
    EXPECT_LE(painter.stats().cachedBytes, std::size_t{64 * 32 * 4});
    for (const Vec2 p : {Vec2{0, 0}, Vec2{2.9f, 1.4f}, Vec2{-2.9f, -1.4f}})
        EXPECT_TRUE(near(scene.at(p), kRed));
    EXPECT_FALSE(near(scene.at({0, 1.6f}), kRed));
    for (int i = 0; i < 30; ++i) {
        s.object().setLocalScale({3 + 0.1f * static_cast<float>(i), 3 + 0.1f * static_cast<float>(i)});
        scene.frame();
    }
    EXPECT_EQ(painter.stats().spritesRasterised, 1);
    // Made ahead at any size beyond the bound, it is the one picture.
    EXPECT_FALSE(scene.target.painter().prepareSprite(*s.sprite, 900, 450));
}

// A picture first drawn while the player drives would make that frame long: the scene's sprites
// and the copies it will make are rasterised ahead, one a frame, and kept until they are drawn.
TEST(SpriteDrawing, PicturesAreMadeAheadOneAFrameAndKeptUntilDrawn) {
    Scene scene;
    scene.sprite(solid("#ff0000"), {0, 0, 0});               // on the output
    auto& far = scene.sprite(solid("#00ff00"), {0, 60, 0});  // far up the road
    auto& farther = scene.sprite(solid("#0000ff"), {0, 90, 0});
    farther.object().setLocalScale({2, 2});
    // A copy to come: a tree of its own, detached from the world.
    auto copy = std::make_shared<Object>("copy");
    copy->addComponent<SpriteRenderer>().sprite = solid("#ffff00");
    scene.render->prepare(scene.world, *copy, 1.5f);
    const Painter& painter = scene.target.painter();

    scene.frame();  // the first frame draws what it shows, and makes nothing ahead
    EXPECT_EQ(painter.stats().spritesRasterised, 1);
    for (int expected = 2; expected <= 4; ++expected) {  // then one picture a frame
        scene.frame();
        EXPECT_EQ(painter.stats().spritesRasterised, expected);
    }
    // Long after, far beyond the frames an unused picture is kept for, each shows at no cost.
    for (int i = 0; i < 400; ++i) scene.frame();
    EXPECT_EQ(painter.stats().spritesRasterised, 4);
    scene.camera->object().setLocalPosition({0, 60, 0});
    scene.frame();
    EXPECT_TRUE(near(scene.at({0, 60}), kGreen));
    scene.camera->object().setLocalPosition({0, 90, 0});
    scene.frame();
    Object& made = scene.world.createObject("made");
    made.setLocalPosition({0, 95, 0});
    made.setLocalScale({1.5f, 1.5f});
    made.addComponent<SpriteRenderer>().sprite = copy->getComponent<SpriteRenderer>()->sprite;
    scene.frame();
    EXPECT_EQ(painter.stats().spritesRasterised, 4);
    EXPECT_TRUE(near(scene.at({0, 95}), Color{1, 1, 0, 1}));
    (void)far;
}

// A browser readies a scene's first frame across short tasks: each rehearsal of its drawing makes
// one picture and shows nothing, until one finds nothing left; the frame then draws them all and
// makes none of them, and the pictures made ahead after the first frame still come.
TEST(SpriteDrawing, ARehearsedFirstFrameFindsItsPicturesMadeOneARehearsal) {
    Scene scene;
    scene.sprite(solid("#ff0000"), {-3, 0, 0});
    scene.sprite(solid("#00ff00"), {0, 0, 0});
    scene.sprite(solid("#0000ff"), {3, 0, 0});
    scene.sprite(solid("#ffff00"), {0, 60, 0});  // off the output: made ahead after the first frame
    const Painter& painter = scene.target.painter();
    std::vector<int> made;
    for (bool more = true; more;) {
        more = scene.render->rehearseFirstFrame(scene.world);
        made.push_back(painter.stats().spritesRasterised);
        EXPECT_FALSE(near(scene.at({0, 0}), kGreen)) << "a rehearsal shows nothing";
        EXPECT_FALSE(near(scene.target.pixel(2, 2), kBackground)) << "nor clears the output";
    }
    EXPECT_EQ(made, (std::vector<int>{1, 2, 3}));
    EXPECT_FALSE(scene.render->rehearseFirstFrame(scene.world)) << "rehearsed to its end";

    // The frame draws the three and, having made none to draw them, the one off the output ahead.
    scene.frame();
    EXPECT_EQ(painter.stats().spritesRasterised, 4);
    EXPECT_TRUE(near(scene.at({-3, 0}), kRed));
    EXPECT_TRUE(near(scene.at({0, 0}), kGreen));
    EXPECT_TRUE(near(scene.at({3, 0}), kBlue));
    EXPECT_FALSE(scene.render->rehearseFirstFrame(scene.world)) << "the scene has been drawn";
}

// Text is drawn at pixel sizes that follow the window's size, and each size opens the font anew: a
// window resized to a thousand sizes must not keep a thousand fonts open.
TEST(TextDrawing, FontsOfSizesNoLongerDrawnAreClosed) {
    const char* content = std::getenv("MOLTRIP_CONTENT");
    const auto font =
        Font::fromFile(std::filesystem::path(content ? content : "content") / "Fonts/DejaVuSans.ttf",
                       "Fonts/DejaVuSans.ttf");
    HeadlessTarget target(200, 200);
    Painter& painter = target.painter();
    const auto frameAt = [&](int pixelSize, const std::string& text) {
        painter.beginFrame(Viewport::fit(200, 200));
        EXPECT_TRUE(painter.text(*font, pixelSize, text, 2).has_value());
        painter.endFrame();
    };
    for (int size = 10; size < 610; ++size) frameAt(size, "$120");
    // Only the sizes of the last few seconds of frames stay open, two fonts each (fill and outline).
    EXPECT_LE(painter.stats().openFonts, 2 * 400) << painter.stats().openFonts;
    // A label whose text changes every frame keeps its size's font open.
    for (int frame = 0; frame < 400; ++frame) frameAt(24, "$" + std::to_string(frame));
    EXPECT_EQ(painter.stats().openFonts, 2);
}

// A window resized again and again asks for each picture at each new size; what is kept of them has
// a ceiling, whatever the window does, and what is drawn now is kept.
TEST(SpriteDrawing, PicturesKeptForManySizesStayWithinABudget) {
    HeadlessTarget target(200, 200);
    Painter& painter = target.painter();
    const auto picture = solid("#ff0000");
    const auto small = solid("#0000ff");
    std::size_t most = 0;
    // Each size holds for a few frames, long enough for the picture to be made at exactly that size.
    for (int frame = 0; frame < 3 * 300; ++frame) {
        const int size = 400 + frame / 3;
        painter.beginFrame(Viewport::fit(200, 200));
        EXPECT_NE(painter.spriteTexture(*picture, static_cast<float>(size), static_cast<float>(size)),
                  nullptr);
        EXPECT_NE(painter.spriteTexture(*small, 40, 40), nullptr);
        painter.endFrame();
        most = std::max(most, painter.stats().cachedBytes);
    }
    // The sizes of the last 300 frames, of up to 700 x 700 pixels, would be about 170 MB.
    EXPECT_LE(most, std::size_t{70} << 20) << most;
    const int made = painter.stats().spritesRasterised;
    painter.beginFrame(Viewport::fit(200, 200));
    painter.spriteTexture(*small, 40, 40);
    painter.endFrame();
    EXPECT_EQ(painter.stats().spritesRasterised, made);
}

// A car on a bend is drawn at a new angle every frame, and the software renderer keeps a turned
// copy of its picture for each: those copies count against the same budget as every picture.
TEST(SpriteDrawing, TurnedCopiesStayWithinTheBudget) {
    HeadlessTarget target(200, 200);
    Painter& painter = target.painter();
    const auto picture = solid("#ff0000", 300, 300);
    int most = 0;
    for (int frame = 0; frame < 600; ++frame) {
        painter.beginFrame(Viewport::fit(200, 200));
        SDL_Texture* texture = painter.spriteTexture(*picture, 300, 300);
        const Affine turned = Affine::translation({100, 100}) *
                              Affine::rotation(static_cast<float>(frame + 1) * 0.5f) *
                              Affine::scaling({1, -1});
        painter.image(texture, turned, {300, 300}, {1, 1, 1, 1});
        painter.endFrame();
        most = std::max(most, painter.stats().cachedPictures);
    }
    EXPECT_EQ(painter.stats().picturesTurned, 600);
    // A turned copy takes 0.36 to 0.73 MB (its bounds grow with the angle): the 16 MB budget of a
    // small output holds at most about 45 of them, where five seconds of angles would be 300.
    EXPECT_LE(most, 50) << most;
}

TEST(LineDrawing, PointsAreWorldPositionsWhateverTheObjectDoes) {
    Scene scene;
    Object& carrier = scene.world.createObject("wheel");
    auto& line = carrier.addComponent<LineRenderer>();
    line.color = {1, 0, 0, 1};
    line.width = 0.4f;
    line.setPointCount(3);
    line.setPoint(0, {-4, 0, 0});
    line.setPoint(1, {0, 0, 0});
    line.setPoint(2, {0, 4, 0});
    carrier.setLocalPosition({5, 5, 0});
    carrier.setLocalRotation(45);
    scene.frame();
    EXPECT_TRUE(near(scene.at({-2, 0}), kRed));
    EXPECT_TRUE(near(scene.at({0, 2}), kRed));
    EXPECT_TRUE(near(scene.at({-2, 0.5f}), kBackground));
    EXPECT_TRUE(near(scene.at({2, 2}), kBackground));
}

TEST(LineDrawing, OutOfWorldSpaceThePointsMoveWithTheirObject) {
    Scene scene;
    Object& carrier = scene.world.createObject("sign");
    auto& line = carrier.addComponent<LineRenderer>();
    line.worldSpace = false;
    line.color = {1, 0, 0, 1};
    line.width = 0.4f;
    line.points = {{0, 0, 0}, {4, 0, 0}};
    carrier.setLocalPosition({-2, 3, 0});
    carrier.setLocalRotation(-90);  // the line now runs down from (-2, 3)
    scene.frame();
    EXPECT_TRUE(near(scene.at({-2, 1}), kRed));
    EXPECT_TRUE(near(scene.at({1, 0}), kBackground)) << "not where the points alone would lie";
}

TEST(LineDrawing, PointCountAndWrites) {
    LineRenderer line;
    line.setPointCount(1);
    line.setPoint(0, {1, 2, 0});
    line.setPointCount(3);  // new points repeat the last one
    EXPECT_EQ(line.point(2), (Vec3{1, 2, 0}));
    LogCapture log;
    line.setPoint(3, {9, 9, 0});
    EXPECT_TRUE(log.contains("outside"));
    EXPECT_EQ(line.pointCount(), 3);
    line.setPointCount(-2);
    EXPECT_EQ(line.pointCount(), 0);
}

TEST(LineDrawing, ACopyKeepsItsPoints) {
    Scene scene;
    Object& wheel = scene.world.createObject("wheel");
    auto& line = wheel.addComponent<LineRenderer>();
    line.color = {1, 0, 0, 1};
    line.width = 0.4f;
    line.points = {{-3, -3, 0}, {3, -3, 0}};
    LineRenderer copy(line);
    Object& mark = scene.world.createObject("mark");
    auto& left = static_cast<LineRenderer&>(mark.addComponent(std::make_shared<LineRenderer>(copy)));
    // The original starts again elsewhere; the copy still shows the old mark.
    line.setPointCount(1);
    line.setPoint(0, {0, 3, 0});
    wheel.setLocalPosition({0, 3, 0});
    scene.frame();
    EXPECT_EQ(left.pointCount(), 2);
    EXPECT_TRUE(near(scene.at({0, -3}), kRed));
}

TEST(RoadDrawing, AStraightStretchNeedsOnlyItsEnds) {
    // A road sampled finely: straight up, a quarter circle, straight right.
    std::vector<Vec2> line;
    for (int i = 0; i <= 32; ++i) line.push_back({0, i * 3.0f});
    for (int i = 1; i <= 32; ++i) {
        const float a = static_cast<float>(i) / 32 * 1.5707964f;
        line.push_back({100 - 100 * std::cos(a), 96 + 100 * std::sin(a)});
    }
    for (int i = 1; i <= 32; ++i) line.push_back({100 + i * 3.0f, 196});
    const std::vector<Vec2> kept = simplifiedPolyline(line, 0.05f);
    EXPECT_EQ(kept.front(), line.front());
    EXPECT_EQ(kept.back(), line.back());
    EXPECT_LT(kept.size(), 40u);  // the straights are their ends; the bend keeps what shows
    EXPECT_GT(kept.size(), 8u);
    // Every point left out lies within the tolerance of the line through the points kept.
    for (const Vec2& p : line) {
        float nearest = 1e9f;
        for (std::size_t k = 0; k + 1 < kept.size(); ++k) {
            const Vec2 a = kept[k], d = kept[k + 1] - a, v = p - a;
            const float t = std::clamp((d.x * v.x + d.y * v.y) / (d.x * d.x + d.y * d.y), 0.0f, 1.0f);
            nearest = std::min(nearest, (v - d * t).length());
        }
        EXPECT_LE(nearest, 0.05f + 1e-4f) << p.x << ", " << p.y;
    }
    // A line that doubles back keeps its turning point, though it lies on the line of its ends.
    EXPECT_EQ(simplifiedPolyline({{0, 0}, {10, 0}, {5, 0}}, 0.05f).size(), 3u);
}

TEST(RoadDrawing, DashesFollowTheLineByLength) {
    const auto pieces = dashPieces({{0, 0}, {10, 0}}, 2, 1, false);
    ASSERT_EQ(pieces.size(), 4u);
    EXPECT_NEAR(pieces[1].front().x, 3, 1e-4);
    EXPECT_NEAR(pieces[1].back().x, 5, 1e-4);
    EXPECT_NEAR(pieces[3].front().x, 9, 1e-4);
    EXPECT_NEAR(pieces[3].back().x, 10, 1e-4);
    // Around a corner a dash bends with the line.
    const auto bent = dashPieces({{0, 0}, {1, 0}, {1, 5}}, 2, 1, false);
    ASSERT_GE(bent.size(), 1u);
    ASSERT_EQ(bent[0].size(), 3u);
    EXPECT_NEAR(bent[0].back().y, 1, 1e-4);
    EXPECT_TRUE(dashPieces({{0, 0}}, 2, 1, false).empty());
}

TEST(RoadDrawing, AsphaltKerbAndMarkings) {
    Scene scene;
    auto& road = scene.world.createObject("road").addComponent<RoadRenderer>();
    road.points = {{0, -20, 0}, {0, 20, 0}};
    road.dashLength = 100;  // one long dash through the middle
    scene.frame();
    EXPECT_TRUE(near(scene.at({0, 0}), road.markingColor));
    EXPECT_TRUE(near(scene.at({0.9f, 0}), road.asphaltColor));
    EXPECT_TRUE(near(scene.at({road.width * 0.5f + road.kerbWidth * 0.5f, 0}), road.kerbColor));
    EXPECT_TRUE(near(scene.at({road.width * 0.5f - road.edgeLineInset, 0}), road.edgeLineColor, 0.15f));
    EXPECT_TRUE(near(scene.at({4, 0}), kBackground));
}

TEST(RoadDrawing, KeptShapesFollowTheCameraAndEveryChange) {
    // A road's shapes are built once and moved with the camera; anything that changes its look
    // builds them again, in the same frame.
    Scene scene;
    auto& road = scene.world.createObject("road").addComponent<RoadRenderer>();
    road.points = {{0, -20, 0}, {0, 20, 0}};
    road.lanes = 1;
    scene.frame();
    ASSERT_TRUE(near(scene.at({0, 0}), road.asphaltColor));

    scene.camera->object().setPosition({0.9f, 5, -10});  // the camera follows a car
    scene.frame();
    EXPECT_TRUE(near(scene.at({0, 5}), road.asphaltColor));
    EXPECT_TRUE(near(scene.at({road.width * 0.5f + road.kerbWidth * 0.5f, 5}), road.kerbColor));
    EXPECT_TRUE(near(scene.at({4, 5}), kBackground));

    road.asphaltColor = kGreen;
    scene.frame();
    EXPECT_TRUE(near(scene.at({0, 5}), kGreen));

    road.points = {{3, -20, 0}, {3, 20, 0}};
    scene.frame();
    EXPECT_TRUE(near(scene.at({3, 5}), kGreen));
    EXPECT_TRUE(near(scene.at({-1, 5}), kBackground));

    scene.camera->orthographicSize *= 2;  // a zoom builds them at the new scale
    scene.frame();
    EXPECT_TRUE(near(scene.at({3, 5}), kGreen));
    EXPECT_TRUE(near(scene.at({3 + road.width * 0.5f + road.kerbWidth * 0.5f, 5}), road.kerbColor, 0.15f));
}

// A prepared shape makes its rows of pixels band by band as they come into view: wherever the
// band edges fall on the output, it must show the pixels of the same shape drawn all at once, on
// both software paths (straight into the surface, and through SDL). A blended colour shows any pixel
// drawn twice where bands or triangles meet.
TEST(PreparedShapes, DrawBandByBandThePixelsOfTheWholeShape) {
    std::vector<Vec2> winding;
    for (int i = 0; i <= 60; ++i)
        winding.push_back(
            {100 + 60 * std::sin(static_cast<float>(i) * 0.4f), -900.0f + static_cast<float>(i) * 50});
    auto pixels = [](const HeadlessTarget& target) {
        const SDL_Surface* s = target.surface();
        const auto* bytes = static_cast<const Uint8*>(s->pixels);
        return std::vector<Uint8>(bytes, bytes + static_cast<std::ptrdiff_t>(s->h) * s->pitch);
    };
    for (const Color color : {Color{0.3f, 0.4f, 0.6f, 1}, Color{0.3f, 0.4f, 0.6f, 0.7f}}) {
        PreparedShape shape;  // one for every offset: bands made for one are drawn again for another
        appendStrip(shape.core, winding, 40, color, false, 1.0f, &shape.edges);
        // Corners on a grid of 1/64 pixel, so that the shape moved by whole pixels is exact.
        for (Mesh* mesh : {&shape.core, &shape.edges})
            for (SDL_Vertex& v : mesh->vertices)
                v.position = {std::round(v.position.x * 64) / 64, std::round(v.position.y * 64) / 64};
        shape.opaque = color.a == 1;
        for (const bool direct : {true, false}) {
            for (const Vec2 offset :
                 {Vec2{0, 0}, Vec2{3, 700}, Vec2{-2, 1234.4f}, Vec2{0, 2100}, Vec2{0, -1000}}) {
                SCOPED_TRACE(testing::Message()
                             << "alpha " << color.a << (direct ? " direct" : " through SDL") << " offset "
                             << offset.x << "," << offset.y);
                auto draw = [&](HeadlessTarget& target, auto&& what) {
                    target.painter().beginFrame(Viewport::fit(200, 600), direct ? target.surface() : nullptr);
                    what(target.painter());
                    target.present();
                    target.painter().endFrame();
                };
                HeadlessTarget banded(200, 600), whole(200, 600);
                draw(banded, [&](Painter& painter) { painter.drawPrepared(shape, offset); });
                Mesh core = shape.core, edges = shape.edges;
                for (Mesh* mesh : {&core, &edges})
                    for (SDL_Vertex& v : mesh->vertices) {
                        v.position.x += std::round(offset.x);
                        v.position.y += std::round(offset.y);
                    }
                draw(whole, [&](Painter& painter) { painter.drawShape(core, edges, shape.opaque); });
                EXPECT_TRUE(pixels(banded) == pixels(whole));
            }
        }
    }
}

TEST(SpriteAsset, ReadsSizesFromTheDrawing) {
    struct Case {
        const char* svg;
        Vec2 size;
        float pixelsPerUnit;
        int maxPixels = 0;
    } cases[] = {
        {"<svg width=\"130\" height=\"240\" viewBox=\"0 0 13 24\">", {130, 240}, 0},
        {"<svg viewBox=\"0,0,60,30\">", {60, 30}, 0},
        {"<svg width=\"1in\" height=\"72pt\">", {96, 96}, 0},
        {"<?xml version=\"1.0\"?><svg  data-pixels-per-unit=\"64\" width=\"64px\" height='32'>",
         {64, 32},
         64},
        {"<svg>", {0, 0}, 0},
        {"<svg width=\"200\" height=\"200\" data-max-pixels=\"256\">", {200, 200}, 0, 256},
        {"<svg width=\"200\" height=\"200\" data-max-pixels=\"-5\">", {200, 200}, 0, 0},
        {"<svg width=\"200\" height=\"200\" data-max-pixels=\"many\">", {200, 200}, 0, 0},
    };
    for (const Case& c : cases) {
        const SvgHeader h = readSvgHeader(c.svg);
        EXPECT_FLOAT_EQ(h.size.x, c.size.x) << c.svg;
        EXPECT_FLOAT_EQ(h.size.y, c.size.y) << c.svg;
        EXPECT_FLOAT_EQ(h.pixelsPerUnit, c.pixelsPerUnit) << c.svg;
        EXPECT_EQ(h.maxPixels, c.maxPixels) << c.svg;
    }
}

TEST(SpriteAsset, LoadsThroughAssetsAndNamesWhatIsMissing) {
    const char* root = std::getenv("MOLTRIP_CONTENT");
    Assets assets(root ? root : "content");
    registerRenderAssets(assets);
    const auto car = assets.load<Sprite>("Sprites/taxi_yellow.svg");
    EXPECT_NEAR(car->worldSize().x, 1.3f, 1e-4);
    EXPECT_NEAR(car->worldSize().y, 2.4f, 1e-4);
    EXPECT_EQ(assets.load<Sprite>("Sprites/taxi_yellow")->pixelSize(),
              car->pixelSize());  // ".svg" may be left out
    try {
        assets.load<Sprite>("Sprites/no_such_car.svg");
        FAIL() << "a missing sprite loaded";
    } catch (const AssetError& e) {
        EXPECT_NE(std::string(e.what()).find("Sprites/no_such_car.svg"), std::string::npos) << e.what();
    }
    EXPECT_THROW(assets.load<Sprite>("Fonts/LICENSE-DejaVu.txt"), AssetError);
}
