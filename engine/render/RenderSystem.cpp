#include "engine/render/RenderSystem.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Drawable.h"
#include "engine/render/Painter.h"
#include "engine/render/SpriteRenderer.h"

namespace engine {
namespace {

const Color kNoCamera{0.08f, 0.09f, 0.11f, 1};
// Pictures made ahead that are found made already cost a lookup each; a frame looks at no more.
constexpr int kPreparedLookupsPerFrame = 64;
// A rehearsal makes this many of the first frame's pictures, each a few milliseconds on a phone.
constexpr int kPicturesPerRehearsal = 1;

}  // namespace

Vec2 screenArea(const World& world) {
    if (const auto* render = world.system<RenderSystem>()) return render->viewport().area();
    return {static_cast<float>(kReferenceWidth), static_cast<float>(kReferenceHeight)};
}

Viewport RenderSystem::viewport() const {
    if (!target_) return Viewport::fit(undrawnWidth_, undrawnHeight_);
    int w = 0, h = 0;
    target_->outputSize(w, h);
    return Viewport::fit(w, h);
}

const Font* RenderSystem::defaultFont(World& world) {
    if (defaultFont_ || defaultFontMissing_) return defaultFont_.get();
    Assets* assets = world.findService<Assets>();
    try {
        if (!assets) throw AssetError("the world has no Assets service");
        const DefaultFont* font = world.findService<DefaultFont>();
        if (!font || font->path.empty()) throw AssetError("the world names no DefaultFont");
        defaultFont_ = assets->load<Font>(font->path);
    } catch (const std::exception& e) {
        defaultFontMissing_ = true;
        Log::error(std::string("labels without a font cannot be drawn: ") + e.what());
    }
    return defaultFont_.get();
}

void RenderSystem::draw(World& world) {
    drawn_ = 0;
    const bool newScene = world.scenesOpened() != drawnScene_;
    drawnScene_ = world.scenesOpened();
    if (!target_) return;
    Painter& painter = target_->painter();
    painter.beginFrame(viewport(), target_->softwareSurface());
    // Pictures made ahead for the scene before are kept no longer than others once another opens.
    if (newScene) painter.releasePrepared();
    drawn_ = drawWorld(world, painter, false);

    if (!overlay_.empty()) {
        const Viewport v = viewport();
        const float w = static_cast<float>(v.outputWidth);
        const float h = static_cast<float>(v.outputHeight);
        painter.clipToOutput();
        painter.fillRect(0, 0, w, h, {0, 0, 0, 0.55f});
        if (const Font* font = defaultFont(world)) {
            if (auto text = painter.text(*font, static_cast<int>(std::lround(64 * v.scale)), overlay_)) {
                const Affine at = v.referenceToOutput() *
                                  Affine::translation({v.width * 0.5f, v.height * 0.5f}) *
                                  Affine::scaling({1.0f / v.scale, -1.0f / v.scale});
                painter.image(text->fill, at,
                              {static_cast<float>(text->width) * text->drawScale,
                               static_cast<float>(text->height) * text->drawScale},
                              {1, 1, 1, 1});
            }
        }
    }

    painter.clipToOutput();
    target_->present();
    painter.endFrame();
}

bool RenderSystem::rehearseFirstFrame(World& world) {
    if (!target_ || world.scenesOpened() == drawnScene_ || world.scenesOpened() == rehearsedScene_)
        return false;
    Painter& painter = target_->painter();
    painter.beginFrame(viewport(), target_->softwareSurface());
    painter.rehearse(kPicturesPerRehearsal);
    drawWorld(world, painter, true);
    painter.clipToOutput();
    painter.endFrame();
    if (painter.heldBack()) return true;
    rehearsedScene_ = world.scenesOpened();
    return false;
}

int RenderSystem::drawWorld(World& world, Painter& painter, bool rehearsal) {
    const Viewport v = viewport();
    const Painter::Stats before = painter.stats();
    painter.clipToOutput();
    const Camera* camera = Camera::main(world);
    // The whole output in the camera's background, the bands beside the area included (a phone held
    // sideways): they show the level's ground around the game rather than black bars. A clear, not
    // a filled rectangle: a GPU clears a screen of pixels for much less than it fills one.
    const float w = static_cast<float>(v.outputWidth);
    const float h = static_cast<float>(v.outputHeight);
    painter.clear(camera ? camera->background : kNoCamera);
    // Nothing drawn may spill onto the bands, but what is laid out to cover them.
    painter.clipToArea();

    const Affine referenceToOutput = v.referenceToOutput();
    const Affine worldToOutput = camera ? referenceToOutput * camera->worldToReference(v.area()) : Affine{};

    DrawContext context{world,
                        painter,
                        v,
                        camera,
                        worldToOutput,
                        referenceToOutput,
                        [this, &world] { return defaultFont(world); }};
    if (camera) {
        // The output's corners in the world, and a margin of a few output pixels besides.
        const Affine outputToWorld = worldToOutput.inverse();
        const Vec2 corners[4] = {outputToWorld.apply({0, 0}), outputToWorld.apply({w, 0}),
                                 outputToWorld.apply({0, h}), outputToWorld.apply({w, h})};
        DrawContext::Box& box = context.worldShown;
        box = {corners[0].x, corners[0].y, corners[0].x, corners[0].y};
        for (const Vec2& p : corners) {
            box.left = std::min(box.left, p.x);
            box.right = std::max(box.right, p.x);
            box.bottom = std::min(box.bottom, p.y);
            box.top = std::max(box.top, p.y);
        }
        const float margin = 4 / std::max(worldToOutput.uniformScale(), 1e-6f);
        box.left -= margin;
        box.bottom -= margin;
        box.right += margin;
        box.top += margin;
    }
    // Hundreds of drawables on a level, most of them scenery off the view: one pass picks those that
    // may show.
    list_.clear();
    world.keepListOf<Drawable>();
    for (Drawable* d : world.findAll<Drawable>())
        if (d->enabled() && (camera || d->drawsOnScreen()) && d->mayShow(context)) list_.push_back(d);
    sortForDrawing(list_);
    for (Drawable* d : list_) d->draw(context);
    const Painter::Stats after = painter.stats();
    if (!rehearsal && after.spritesRasterised == before.spritesRasterised &&
        after.textsRendered == before.textsRendered)
        prepareNext(context);
    return static_cast<int>(list_.size());
}

void RenderSystem::forgetOtherScenes(const World& world) {
    if (world.scenesOpened() == askedForScene_) return;
    askedForScene_ = world.scenesOpened();
    copiesAsked_.clear();
    copiesPrepared_ = 0;
    copyScale_ = 0;
    copyMade_ = {0, 0};
    sceneToPrepare_.clear();
}

void RenderSystem::prepare(SpriteRenderer& renderer) {
    if (!target_ || renderer.world().scenesOpened() == drawnScene_) return;  // drawn as it starts
    forgetOtherScenes(renderer.world());
    sceneToPrepare_.push_back(refTo(renderer));
    sceneSorted_ = false;
}

void RenderSystem::prepare(const World& world, const Object& tree, float scale) {
    if (!target_) return;
    // The tree drawn upright at the scale, as a copy of it is made (its root's turn and scale kept).
    auto walk = [this, &world](auto& self, const Object& object, const Placement& parent) -> void {
        const Placement placement = compose(parent, object.localPlacement());
        for (const auto& component : object.components())
            if (const auto* sprite = dynamic_cast<const SpriteRenderer*>(component.get());
                sprite && sprite->sprite) {
                const Vec2 size = sprite->drawnSize();
                prepare(world, sprite->sprite,
                        {size.x * std::fabs(placement.scale.x), size.y * std::fabs(placement.scale.y)}, 1, 1);
            }
        for (const auto& child : object.children()) self(self, *child, placement);
    };
    Placement root;
    root.scale = {scale, scale};
    walk(walk, tree, root);
}

void RenderSystem::prepare(const World& world, std::shared_ptr<const Sprite> sprite, Vec2 worldSize,
                           float least, float most) {
    if (!target_ || !sprite || least <= 0 || most < least) return;
    forgetOtherScenes(world);
    // Many spawners copy the same cars: each picture is asked for once a scene.
    CopyPicture copy{std::move(sprite), worldSize, least, most};
    if (std::find(copiesAsked_.begin(), copiesAsked_.end(), copy) != copiesAsked_.end()) return;
    copiesAsked_.push_back(std::move(copy));
}

bool RenderSystem::prepareCopy(const DrawContext& context, CopyPicture& copy, float& scale, int& lookups) {
    Painter& painter = context.painter;
    const float width = context.worldToOutput.applyVector({copy.worldSize.x, 0}).length();
    const float height = context.worldToOutput.applyVector({0, copy.worldSize.y}).length();
    if (copy.least == copy.most) {
        ++lookups;
        painter.prepareSprite(*copy.sprite, width * copy.least, height * copy.least);
        return false;
    }
    if (painter.software()) return false;
    // Each size the painter would make it at on the way, a few per cent of scale apart; one a pixel
    // from the last serves for it (Painter::spriteTexture).
    if (scale < copy.least) scale = copy.least;
    for (; scale <= copy.most * 1.02f && lookups < kPreparedLookupsPerFrame; scale *= 1.02f) {
        ++lookups;
        const auto [w, h] = painter.changingSize(std::max(1, static_cast<int>(std::lround(width * scale))),
                                                 std::max(1, static_cast<int>(std::lround(height * scale))));
        if (std::abs(w - copyMade_.first) <= 1 && std::abs(h - copyMade_.second) <= 1) continue;
        copyMade_ = {w, h};
        if (painter.prepareSprite(*copy.sprite, static_cast<float>(w), static_cast<float>(h))) {
            scale *= 1.02f;
            return true;
        }
    }
    return scale <= copy.most * 1.02f;  // the frame's lookups ran out
}

void RenderSystem::prepareNext(const DrawContext& context) {
    if (!context.camera) return;
    Painter& painter = context.painter;
    int lookups = 0;
    while (copiesPrepared_ < copiesAsked_.size() && lookups < kPreparedLookupsPerFrame) {
        const int before = painter.stats().spritesRasterised;
        const bool more = prepareCopy(context, copiesAsked_[copiesPrepared_], copyScale_, lookups);
        if (!more) {
            ++copiesPrepared_;
            copyScale_ = 0;
            copyMade_ = {0, 0};
        }
        if (painter.stats().spritesRasterised != before) return;
    }
    if (!sceneSorted_) {
        // Taken from the back: the nearest last.
        const Vec3 at = context.camera->object().position();
        auto distance = [at](const Ref<SpriteRenderer>& r) {
            const SpriteRenderer* sprite = r.get();
            if (!sprite) return 0.0f;
            const Vec3 p = sprite->object().position();
            return (p.x - at.x) * (p.x - at.x) + (p.y - at.y) * (p.y - at.y);
        };
        std::stable_sort(sceneToPrepare_.begin(), sceneToPrepare_.end(),
                         [&](const auto& a, const auto& b) { return distance(a) > distance(b); });
        sceneSorted_ = true;
    }
    while (!sceneToPrepare_.empty() && lookups++ < kPreparedLookupsPerFrame) {
        SpriteRenderer* renderer = sceneToPrepare_.back().get();
        sceneToPrepare_.pop_back();
        if (!renderer || !renderer->sprite) continue;
        const Vec2 size = renderer->outputSize(context.worldToOutput);
        if (painter.prepareSprite(*renderer->sprite, size.x, size.y)) return;
    }
}

}  // namespace engine
