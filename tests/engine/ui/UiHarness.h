/*
 * Sets up a small scene in memory, feeds it input events, steps it frame by frame and reads back
 * pixels and recorded calls. Tests hang elements under root(), change them or push events, and
 * then run frame(), since pixels and calls only show what a frame has processed. Positions are
 * mostly given in reference pixels and pass through output() to reach the target's own pixels;
 * countNear() takes target pixels directly.
 */
#pragma once
// A world with a camera, a screen canvas, the render and input systems and a headless output,
// for the user-interface tests.

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/RenderTypes.h"
#include "engine/scene/Binding.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputSystem.h"
#include "engine/ui/RectLayout.h"

namespace uitest {

using namespace engine;

inline const Color kBackground{0.2f, 0.2f, 0.2f, 1};

// Alpha is not compared. The bounds are strict, so a tolerance of 0 matches nothing, not even
// equal colours.
inline bool near(Color a, Color b, float tolerance = 0.08f) {
    return std::fabs(a.r - b.r) < tolerance && std::fabs(a.g - b.g) < tolerance &&
           std::fabs(a.b - b.b) < tolerance;
}

// Writes down which of its bindings were called, in order.
struct Recorder : Component {
    std::vector<std::string> calls;
    Binding bind(std::string name) {
        Binding b;
        // The binding targets this recorder, which is what makes the cast back to Recorder in the
        // call valid.
        b.target = refTo(static_cast<Component&>(*this));
        b.method = name;
        b.call = [name](Component& c, const MethodArgument&) {
            static_cast<Recorder&>(c).calls.push_back(name);
        };
        return b;
    }
};

struct Ui {
    DefaultFont font{"Fonts/DejaVuSans-Bold.ttf"};
    explicit Ui(int width = 720, int height = 1280)
        : assets(std::getenv("MOLTRIP_CONTENT") ? std::getenv("MOLTRIP_CONTENT") : "content"),
          target(width, height) {
        registerRenderAssets(assets);
        world.setService<Assets>(&assets);
        world.setService<DefaultFont>(&font);
        render = &world.addSystem(std::make_unique<RenderSystem>());
        render->setTarget(&target);
        input = &world.addSystem(std::make_unique<InputSystem>());
        camera = &world.createObject("camera").addComponent<Camera>();
        camera->background = kBackground;
        Object& root = world.createObject("canvas");
        canvas = &root.addComponent<Canvas>();
        recorder = &world.createObject("recorder").addComponent<Recorder>();
    }

    Object& element(Object& parent, Anchor anchor, Vec2 offset, Vec2 size,
                    const std::string& name = "element") {
        Object& o = world.createObject(name, &parent);
        auto& layout = o.addComponent<RectLayout>();
        layout.anchor = anchor;
        layout.offset = offset;
        layout.size = size;
        return o;
    }
    Object& panel(Object& parent, Anchor anchor, Vec2 offset, Vec2 size, Color fill) {
        Object& o = element(parent, anchor, offset, size, "panel");
        o.addComponent<Image>().color = fill;
        return o;
    }
    Object& root() { return canvas->object(); }

    void frame() { world.frame(1.0 / 60); }
    // The output pixel over a reference pixel.
    Vec2 output(Vec2 reference) const { return render->viewport().toOutput(reference); }
    // The fraction is cut off, not rounded. In a 1000 x 1000 window the 960 x 1280 area is 750
    // pixels wide after a band of 125, so {480, 640} reads pixel (500, 500).
    Color at(Vec2 reference) const {
        const Vec2 o = output(reference);
        return target.pixel(static_cast<int>(o.x), static_cast<int>(o.y));
    }
    // Counts over x0..x1-1 and y0..y1-1, so 0, 0, 720, 1280 covers the whole default target
    // without reading past its edge.
    int countNear(Color c, int x0, int y0, int x1, int y1, float tolerance = 0.1f) const {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += near(target.pixel(x, y), c, tolerance);
        return n;
    }
    // Both events go in before the one frame, so a test that looks at the state between press and
    // release must push them itself with a frame in between.
    void tap(Vec2 reference, PointerId id = InputEvent::kMousePointer) {
        input->push(InputEvent::down(output(reference), id));
        input->push(InputEvent::up(output(reference), id));
        frame();
    }

    World world;
    Assets assets;
    HeadlessTarget target;
    // The world owns what these point to; the constructor fills them in.
    RenderSystem* render = nullptr;
    InputSystem* input = nullptr;
    Camera* camera = nullptr;
    Canvas* canvas = nullptr;
    Recorder* recorder = nullptr;
};

}  // namespace uitest
