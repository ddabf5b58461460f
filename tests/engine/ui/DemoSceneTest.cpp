// The drawing demo (content/Demo/Drawing.json) loads from its file and shows what it holds.
// MOLTRIP_DEMO_PNG=<file> writes its headless picture; MOLTRIP_DEMO_WINDOW_SECONDS=<s> also
// shows it in a real window for that long (for a look under Xvfb).

#include <gtest/gtest.h>

#include <cstdlib>

#include "UiHarness.h"
#include "engine/EngineTypes.h"
#include "engine/platform/App.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/PressSurface.h"

using namespace uitest;

namespace {

struct Demo {
    Demo() : assets(std::getenv("MOLTRIP_CONTENT") ? std::getenv("MOLTRIP_CONTENT") : "content") {
        registerEngineTypes(registry);
        registerRenderAssets(assets);
        registerTemplateLoader(assets, registry);
        setCopyRegistry(&registry);
        world.setService<Assets>(&assets);
        loadSceneFile(world, registry, assets, "Demo/Drawing.json");
    }
    ~Demo() { setCopyRegistry(nullptr); }
    Object& find(std::string_view name) { return *world.findByName(name); }

    TypeRegistry registry;
    Assets assets;
    World world;
};

Color pixelAtWorld(const HeadlessTarget& target, const Camera& camera, Vec3 p) {
    const Vec2 ref = camera.worldToReference(p, {kReferenceWidth, kReferenceHeight});
    return target.pixel(static_cast<int>(ref.x), static_cast<int>(ref.y));
}

}  // namespace

TEST(DemoScene, LoadsAndDraws) {
    Demo demo;
    HeadlessOptions options;
    options.frames = 30;
    if (const char* png = std::getenv("MOLTRIP_DEMO_PNG")) options.screenshot = png;
    ASSERT_EQ(runHeadless(demo.world, options), 0);

    // Drawn again into a target the test keeps, to read its pixels.
    HeadlessTarget target;
    auto& render = *demo.world.system<RenderSystem>();
    render.setTarget(&target);
    demo.world.frame(1.0 / 60);
    const Camera& camera = *Camera::main(demo.world);
    const Object& taxi = demo.find("taxi");
    const Vec2 bonnet = rotate({0, 0.75f}, taxi.rotation());
    EXPECT_TRUE(near(pixelAtWorld(target, camera, taxi.position() + Vec3{bonnet.x, bonnet.y, 0}),
                     {1, 0.78f, 0.24f, 1}, 0.15f));
    // The top bar: a dark translucent panel across the top, darker than the grass it lies on.
    const Color bar = target.pixel(360, 40);
    const Color grass = target.pixel(700, 700);
    EXPECT_LT(bar.r + bar.g + bar.b, 0.6f * (grass.r + grass.g + grass.b));
    // The hidden won panel draws nothing: the middle of the screen shows the world, not white.
    EXPECT_FALSE(near(target.pixel(360, 560), {1, 1, 1, 1}, 0.05f));
    render.setTarget(nullptr);

    // The start button takes a tap; the surface behind it does not.
    auto* surface = demo.find("surface").getComponent<PressSurface>();
    auto* start = demo.find("startButton").getComponent<Button>();
    ASSERT_TRUE(surface && start);
    auto& input = *demo.world.system<InputSystem>();
    EXPECT_EQ(input.controlAt(demo.world, {360, 1280 - 110 - 56}), start);
    EXPECT_EQ(input.controlAt(demo.world, {360, 700}), surface);

    if (const char* seconds = std::getenv("MOLTRIP_DEMO_WINDOW_SECONDS")) {
        WindowOptions window;
        window.title = "Moltrip drawing demo";
        window.width = 720;
        window.height = 1280;
        window.quitAfterSeconds = std::atof(seconds);
        EXPECT_EQ(runWindow(demo.world, window), 0);
    }
}
