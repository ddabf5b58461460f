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

const Color kNoCamera{0.08f, 0.09f, 0.11f, 1};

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
    if (!target_) return;
    Painter& painter = target_->painter();
    const Viewport v = viewport();
    painter.beginFrame(v, target_->softwareSurface());

    SDL_Renderer* sdl = painter.sdl();
    SDL_RenderSetClipRect(sdl, nullptr);
    const Camera* camera = Camera::main(world);
    // The whole output in the camera's background, the bands beside the area included (a phone held
    // sideways): they show the level's ground around the game rather than black bars.
    const float w = static_cast<float>(v.outputWidth);
    const float h = static_cast<float>(v.outputHeight);
    painter.fillRect(0, 0, w, h, camera ? camera->background : kNoCamera);
    // Nothing drawn may spill onto the bands.
    SDL_Rect clip{static_cast<int>(std::floor(v.x)), static_cast<int>(std::floor(v.y)),
                  static_cast<int>(std::ceil(v.width * v.scale)),
                  static_cast<int>(std::ceil(v.height * v.scale))};
    SDL_RenderSetClipRect(sdl, &clip);

    const Affine referenceToOutput = v.referenceToOutput();
    const Affine worldToOutput = camera ? referenceToOutput * camera->worldToReference(v.area()) : Affine{};

    found_.clear();
    for (Drawable* d : world.findAll<Drawable>())
        if (d->enabled() && (camera || d->drawsOnScreen())) found_.push_back(d);
    list_ = found_;
    sortForDrawing(list_);
    const DrawContext context{
        world,         painter,           v,      camera,
        worldToOutput, referenceToOutput, found_, [this, &world] { return defaultFont(world); }};
    for (Drawable* d : list_) d->draw(context);
    drawn_ = static_cast<int>(list_.size());

    if (!overlay_.empty()) {
        SDL_RenderSetClipRect(sdl, nullptr);
        painter.fillRect(0, 0, w, h, {0, 0, 0, 0.55f});
        if (const Font* font = context.defaultFont()) {
            if (const TextPicture* text =
                    painter.text(*font, static_cast<int>(std::lround(64 * v.scale)), overlay_)) {
                const Affine at = referenceToOutput * Affine::translation({v.width * 0.5f, v.height * 0.5f}) *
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
