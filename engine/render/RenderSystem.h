#pragma once
// Draws the world each frame (the draw phase of the frame loop) through the main camera into a
// render target, then the screen-space drawables over it, on the area of reference pixels that the
// target's shape shows (Viewport); bands beside it, where the target is wider or taller than any
// area, take the camera's background.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/World.h"
#include "engine/render/Font.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Viewport.h"

namespace engine {

class Sprite;
class SpriteRenderer;

class RenderSystem : public WorldSystem {
  public:
    // The target to draw into; nullptr draws nothing. The target must outlive its use here.
    void setTarget(RenderTarget* target) { target_ = target; }
    RenderTarget* target() const { return target_; }

    // Where the area of reference pixels lies in the target's output. Input uses it to turn output
    // pixels into reference pixels.
    Viewport viewport() const;
    // The output's size when there is no target: a run that draws nothing (a headless replay) still
    // lays its interface out for the screen it stands for, so that presses land where they did.
    void setUndrawnOutput(int width, int height) {
        undrawnWidth_ = width;
        undrawnHeight_ = height;
    }

    // A dimmed screen with this text over everything (the pause screen); empty for none.
    void setOverlay(std::string text) { overlay_ = std::move(text); }
    const std::string& overlay() const { return overlay_; }

    // The font for labels that name none: the world's DefaultFont, through its Assets service.
    const Font* defaultFont(World& world);

    void draw(World& world) override;

    // Pictures the scene will draw later, made ahead one a frame after the frame's drawing (none in a
    // frame that made one to draw it), so that no picture's first draw lengthens a frame while the
    // player drives: every sprite renderer that starts before the scene's first drawing, at its size
    // where it stands, nearest the camera first (later ones, a copy or a panel shown, are drawn as
    // they start); and before those, the sprites of copies the scene will make (a car
    // kind that comes later, a marker at its sizes), upright, at a scale. They are kept while the
    // scene is open, drawn or not.
    void prepare(SpriteRenderer& renderer);
    void prepare(const World& world, const Object& tree, float scale = 1);
    // A copy's sprite of this size in world units (its object's scale in it), drawn upright at
    // scales from least to most; when those differ (it grows or shrinks as it shows, as a crash's
    // burst does), on a GPU at each size the painter makes it at while its size changes, and not at
    // all on the software renderer, whose frames no display waits for.
    void prepare(const World& world, std::shared_ptr<const Sprite> sprite, Vec2 worldSize, float least,
                 float most);

    // Before a scene's first frame: its drawing rehearsed as the scene stands, presenting nothing,
    // so that the pictures that frame draws are made beforehand a few a call (Painter::rehearse),
    // each call short enough to hand the page back between them (a browser's start). True while
    // some are left; false once a rehearsal found nothing to make, or the scene has been drawn.
    // What its components' start changes (a label's text, a camera moved) is made by the frame.
    bool rehearseFirstFrame(World& world);

    int drawnLastFrame() const { return drawn_; }

  private:
    RenderTarget* target_ = nullptr;
    int undrawnWidth_ = kReferenceWidth;
    int undrawnHeight_ = kReferenceHeight;
    std::string overlay_;
    std::shared_ptr<const Font> defaultFont_;
    bool defaultFontMissing_ = false;
    // The world through the camera and the screen-space drawables over it; in a rehearsal without
    // the pictures made ahead after it. Returns how many drawables it drew.
    int drawWorld(World& world, class Painter& painter, bool rehearsal);
    std::uint64_t rehearsedScene_ = ~std::uint64_t{0};  // the opening last rehearsed to its end
    // The next picture made ahead, if one is waiting.
    void prepareNext(const struct DrawContext& context);
    struct CopyPicture {
        std::shared_ptr<const Sprite> sprite;
        Vec2 worldSize;  // drawn upright at this size, times scales from least to most
        float least = 1;
        float most = 1;
        friend bool operator==(const CopyPicture&, const CopyPicture&) = default;
    };
    // Makes the copy's next picture not yet made; false when it has none left. `scale` runs from
    // least to most, where it stopped.
    bool prepareCopy(const struct DrawContext& context, CopyPicture& copy, float& scale, int& lookups);
    // What was asked for another scene than the world's open one goes.
    void forgetOtherScenes(const World& world);
    // Asked for the open scene, each once, in the order asked; the first copiesPrepared_ are made.
    std::vector<CopyPicture> copiesAsked_;
    std::uint64_t askedForScene_ = ~std::uint64_t{0};  // the opening they were asked for
    float copyScale_ = 0;                              // where the copy being made stands
    std::pair<int, int> copyMade_{0, 0};               // and the size it was last made at
    std::vector<Ref<SpriteRenderer>> sceneToPrepare_;
    std::size_t copiesPrepared_ = 0;
    bool sceneSorted_ = true;  // sceneToPrepare_ is ordered farthest from the camera first
    // The opening of the scene last drawn (World::scenesOpened); none before the first drawing.
    std::uint64_t drawnScene_ = ~std::uint64_t{0};
    std::vector<class Drawable*> list_;  // this frame's that may show, in drawing order
    int drawn_ = 0;
};

// The area of reference pixels the world's screen shows now: its render system's, or the reference
// area where the world has none.
Vec2 screenArea(const World& world);

}  // namespace engine
