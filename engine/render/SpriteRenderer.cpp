#include "engine/render/SpriteRenderer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/World.h"
#include "engine/render/Painter.h"
#include "engine/render/RenderSystem.h"

namespace engine {

void SpriteRenderer::describe(TypeBuilder<SpriteRenderer>& type) {
    type.field("sprite", &SpriteRenderer::sprite)
        .field("color", &SpriteRenderer::color)
        .field("flipX", &SpriteRenderer::flipX)
        .field("flipY", &SpriteRenderer::flipY)
        .field("sortingOrder", &SpriteRenderer::sortingOrder)
        .field("size", &SpriteRenderer::size);
}

Vec2 SpriteRenderer::drawnSize() const {
    if (size.x > 0 && size.y > 0) return size;
    return sprite ? sprite->worldSize() : Vec2{0, 0};
}

Vec2 SpriteRenderer::outputSize(const Affine& worldToOutput) const {
    const Vec2 s = drawnSize();
    const Affine toOutput = worldToOutput * Affine::of(object().worldPlacement());
    return {toOutput.applyVector({s.x, 0}).length(), toOutput.applyVector({0, s.y}).length()};
}

void SpriteRenderer::onStart() {
    if (auto* render = world().system<RenderSystem>()) render->prepare(*this);
}

namespace {

// Whether a picture of that size in its frame lies wholly off the output: its bounding circle misses
// the output's rectangle.
bool offTheOutput(const Affine& toOutput, Vec2 s, const Viewport& v) {
    const Vec2 centre = toOutput.apply({0, 0});
    const float radius =
        0.5f * std::hypot(toOutput.applyVector({s.x, 0}).length(), toOutput.applyVector({0, s.y}).length());
    return centre.x + radius < v.x || centre.y + radius < v.y ||
           centre.x - radius > v.x + v.width * v.scale || centre.y - radius > v.y + v.height * v.scale;
}

}  // namespace

bool SpriteRenderer::mayShow(const DrawContext& context) const noexcept {
    if (!sprite || !context.camera) return false;
    // A looser test than draw's, in world units (no map composed, no turn worked out), that never
    // leaves out what draw would draw: its bounding circle, a hundredth larger, misses the box
    // around what the output shows.
    const Placement p = object().worldPlacement();
    const Vec2 s = drawnSize();
    const float w = s.x * p.scale.x, h = s.y * p.scale.y;
    return !context.worldShown.misses(p.position.xy(), 0.505f * std::sqrt(w * w + h * h));
}

void SpriteRenderer::draw(const DrawContext& context) {
    if (!sprite || !context.camera) return;
    const Vec2 s = drawnSize();
    const Affine toOutput = context.worldToOutput * Affine::of(object().worldPlacement());
    if (offTheOutput(toOutput, s, context.viewport)) return;
    Color tint = color;
    tint.a *= inheritedOpacity(object());
    if (tint.a <= 0) return;
    const float pixelWidth = toOutput.applyVector({s.x, 0}).length();
    const float pixelHeight = toOutput.applyVector({0, s.y}).length();
    if (pixelWidth < 0.25f || pixelHeight < 0.25f) return;
    SDL_Texture* texture = context.painter.spriteTexture(*sprite, pixelWidth, pixelHeight);
    context.painter.image(texture, toOutput, s, tint, flipX, flipY);
}

}  // namespace engine
