#pragma once
// Draws the world each frame (the draw phase of the frame loop) through the main camera into a
// render target, then the screen-space drawables over it, on the area of reference pixels that the
// target's shape shows (Viewport); bands beside it, where the target is wider or taller than any
// area, take the camera's background.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/render/Font.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Viewport.h"

namespace engine {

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

    int drawnLastFrame() const { return drawn_; }

  private:
    RenderTarget* target_ = nullptr;
    int undrawnWidth_ = kReferenceWidth;
    int undrawnHeight_ = kReferenceHeight;
    std::string overlay_;
    std::shared_ptr<const Font> defaultFont_;
    bool defaultFontMissing_ = false;
    std::vector<class Drawable*> found_;  // this frame's, in creation order
    std::vector<class Drawable*> list_;   // in drawing order
    int drawn_ = 0;
};

// The area of reference pixels the world's screen shows now: its render system's, or the reference
// area where the world has none.
Vec2 screenArea(const World& world);

}  // namespace engine
