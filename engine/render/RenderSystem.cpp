#include "engine/render/RenderSystem.h"

#include <SDL.h>

#include <cmath>

#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Drawable.h"
#include "engine/render/Painter.h"

namespace engine {
namespace {

const Color kBars{0, 0, 0, 1};
const Color kNoCamera{0.08f, 0.09f, 0.11f, 1};

}  // namespace

Viewport RenderSystem::viewport() const {
    if (!target_) return Viewport::fit(kReferenceWidth, kReferenceHeight);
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
    if (!target_) return;
    Painter& painter = target_->painter();
    const Viewport v = viewport();
    painter.beginFrame(v, target_->softwareSurface());

    SDL_Renderer* sdl = painter.sdl();
    SDL_RenderSetClipRect(sdl, nullptr);
    // Nothing drawn may spill onto the bars.
    SDL_Rect clip{static_cast<int>(std::floor(v.x)), static_cast<int>(std::floor(v.y)),
                  static_cast<int>(std::ceil(kReferenceWidth * v.scale)),
                  static_cast<int>(std::ceil(kReferenceHeight * v.scale))};
    // The bars where they show, around the reference area (which is filled below): filling the
    // whole output first would write every pixel twice.
    const float w = static_cast<float>(v.outputWidth);
    const float h = static_cast<float>(v.outputHeight);
    const float left = static_cast<float>(clip.x), top = static_cast<float>(clip.y);
    const float right = static_cast<float>(clip.x + clip.w), bottom = static_cast<float>(clip.y + clip.h);
    if (top > 0) painter.fillRect(0, 0, w, top, kBars);
    if (bottom < h) painter.fillRect(0, bottom, w, h - bottom, kBars);
    if (left > 0) painter.fillRect(0, top, left, bottom - top, kBars);
    if (right < w) painter.fillRect(right, top, w - right, bottom - top, kBars);
    SDL_RenderSetClipRect(sdl, &clip);

    const Camera* camera = Camera::main(world);
    const Affine referenceToOutput = Affine::translation({v.x, v.y}) * Affine::scaling({v.scale, v.scale});
    const Affine worldToOutput = camera ? referenceToOutput * camera->worldToReference() : Affine{};
    // The whole clip area, so that it meets the bars without a seam.
    painter.fillRect(left, top, right - left, bottom - top, camera ? camera->background : kNoCamera);

    list_.clear();
    for (Drawable* d : world.findAll<Drawable>())
        if (d->enabled() && (camera || d->drawsOnScreen())) list_.push_back(d);
    sortForDrawing(list_);
    const DrawContext context{world,
                              painter,
                              v,
                              camera,
                              worldToOutput,
                              referenceToOutput,
                              [this, &world] { return defaultFont(world); }};
    for (Drawable* d : list_) d->draw(context);
    drawn_ = static_cast<int>(list_.size());

    if (!overlay_.empty()) {
        painter.fillRect(v.x, v.y, kReferenceWidth * v.scale, kReferenceHeight * v.scale, {0, 0, 0, 0.55f});
        if (const Font* font = context.defaultFont()) {
            if (const TextPicture* text =
                    painter.text(*font, static_cast<int>(std::lround(64 * v.scale)), overlay_)) {
                const Affine at = referenceToOutput *
                                  Affine::translation({kReferenceWidth * 0.5f, kReferenceHeight * 0.5f}) *
                                  Affine::scaling({1.0f / v.scale, -1.0f / v.scale});
                painter.image(text->fill, at,
                              {static_cast<float>(text->width), static_cast<float>(text->height)},
                              {1, 1, 1, 1});
            }
        }
    }

    SDL_RenderSetClipRect(sdl, nullptr);
    target_->present();
    painter.endFrame();
}

}  // namespace engine
