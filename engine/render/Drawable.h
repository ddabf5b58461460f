#pragma once
// What the render system draws each frame: components derived from Drawable.
//
// Draw order: world drawables first, ordered by sortingOrder (lower first), then by depth (the
// object's world z: larger z is farther away and drawn first), then by creation order. Then
// screen-space drawables (screen canvases) over the world, by sortingOrder, then creation order.

#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/Affine.h"
#include "engine/render/Viewport.h"

namespace engine {

class Camera;
class Drawable;
class Font;
class Painter;
class World;

struct DrawContext {
    World& world;
    Painter& painter;
    const Viewport& viewport;
    const Camera* camera;      // the main camera; nullptr when the scene has none
    Affine worldToOutput;      // world units to output pixels through the main camera
    Affine referenceToOutput;  // reference pixels (y down) to output pixels
    // The font for labels that name none (loaded on first use); nullptr when it cannot be had.
    std::function<const Font*()> defaultFont;
    // The world units that the output shows, as a box a little larger (upright around the view
    // when the view is turned): what lies wholly outside it cannot show.
    struct Box {
        float left = 0, bottom = 0, right = 0, top = 0;
        bool misses(Vec2 centre, float radius) const {
            return centre.x + radius < left || centre.x - radius > right || centre.y + radius < bottom ||
                   centre.y - radius > top;
        }
    };
    Box worldShown;
};

// The questions asked of every drawable every frame (hundreds on a level) throw nothing, and say so:
// the browser build then calls them straight, not through its exception trampolines.
class Drawable : public Component {
  public:
    virtual int drawSortingOrder() const noexcept = 0;
    // Screen-space drawables are laid over the world and do not need a camera.
    virtual bool drawsOnScreen() const noexcept { return false; }
    virtual void draw(const DrawContext& context) = 0;
    // Whether it may show on the output this frame: one that cannot is left out before the frame's
    // drawables are put in order (most of a level's scenery lies off the view).
    virtual bool mayShow(const DrawContext&) const noexcept { return true; }
};

// Orders drawables as described above (a stable sort of a list in creation order).
void sortForDrawing(std::vector<Drawable*>& drawables);

// Components that fade what they sit on and everything under it (the animator does).
class OpacitySource {
  public:
    virtual ~OpacitySource() = default;
    virtual float opacity() const = 0;  // 0..1
};

// The product of the opacities of the object and all its parents.
float inheritedOpacity(const Object& object);
// The opacity of this object's own sources only.
float ownOpacity(const Object& object);

}  // namespace engine
