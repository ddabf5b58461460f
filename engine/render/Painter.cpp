#include "engine/render/Painter.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/render/Font.h"
#include "engine/render/Sprite.h"

namespace engine {
namespace {

// Pictures not drawn for this many frames are freed (about five seconds at 60 frames per second).
constexpr std::uint64_t kUnusedFrames = 300;
// Rasterised sizes go in steps of an eighth of an octave (about 9 %), so that a picture that grows
// or shrinks in an animation is rasterised a few times rather than in every frame.
constexpr float kStepsPerOctave = 8;
constexpr int kLargestPicture = 4096;

int segmentsFor(float radiusPixels) { return std::clamp(static_cast<int>(std::ceil(radiusPixels / 3.0f)), 2, 16); }

}  // namespace

Painter::Painter(SDL_Renderer* renderer) : renderer_(renderer) {
    if (!TTF_WasInit() && TTF_Init() != 0) Log::error(std::string("text cannot be drawn: ") + TTF_GetError());
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

Painter::~Painter() {
    for (auto& [key, entry] : sprites_)
        if (entry.texture) SDL_DestroyTexture(entry.texture);
    for (auto& [key, entry] : texts_) {
        if (entry.picture.fill) SDL_DestroyTexture(entry.picture.fill);
        if (entry.picture.outline) SDL_DestroyTexture(entry.picture.outline);
    }
    for (auto& [key, entry] : fonts_)
        if (entry.handle) TTF_CloseFont(entry.handle);
}

void Painter::beginFrame(const Viewport& viewport) {
    viewport_ = viewport;
    ++frame_;
}

void Painter::endFrame() {
    if (frame_ % 60 != 0) return;
    for (auto it = sprites_.begin(); it != sprites_.end();) {
        if (frame_ - it->second.lastUsed > kUnusedFrames) {
            if (it->second.texture) SDL_DestroyTexture(it->second.texture);
            it = sprites_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = texts_.begin(); it != texts_.end();) {
        if (frame_ - it->second.lastUsed > kUnusedFrames) {
            if (it->second.picture.fill) SDL_DestroyTexture(it->second.picture.fill);
            if (it->second.picture.outline) SDL_DestroyTexture(it->second.picture.outline);
            it = texts_.erase(it);
        } else {
            ++it;
        }
    }
}

Painter::Stats Painter::stats() const {
    Stats s = stats_;
    s.cachedPictures = static_cast<int>(sprites_.size() + texts_.size());
    return s;
}

// ---------------------------------------------------------------- shapes

void Painter::fillRect(float x, float y, float width, float height, Color color) {
    const SDL_Color c = toSdlColor(color);
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    const SDL_FRect rect{x, y, width, height};
    SDL_RenderFillRectF(renderer_, &rect);
}

void Painter::drawMesh(const Mesh& mesh, SDL_Texture* texture) {
    if (mesh.empty()) return;
    SDL_RenderGeometry(renderer_, texture, mesh.vertices.data(), static_cast<int>(mesh.vertices.size()),
                       mesh.indices.data(), static_cast<int>(mesh.indices.size()));
}

void Painter::polyline(const std::vector<Vec2>& points, float width, Color color, bool closed) {
    if (color.a <= 0) return;
    scratch_.clear();
    appendStrip(scratch_, points, width, color, closed);
    drawMesh(scratch_);
}

void Painter::roundedRect(const Affine& toOutput, Vec2 size, float radius, Color fill) {
    if (fill.a <= 0 || size.x <= 0 || size.y <= 0) return;
    const float scale = toOutput.uniformScale();
    std::vector<Vec2> outline = roundedRectangle(size, radius, segmentsFor(radius * scale));
    for (Vec2& p : outline) p = toOutput.apply(p);
    scratch_.clear();
    appendConvexFill(scratch_, outline, fill);
    drawMesh(scratch_);
}

void Painter::roundedRectOutline(const Affine& toOutput, Vec2 size, float radius, float width, Color color) {
    if (color.a <= 0 || width <= 0) return;
    const float scale = toOutput.uniformScale();
    // The stroke lies inside the rectangle, so that an outlined panel keeps its size.
    const Vec2 inner{size.x - width, size.y - width};
    std::vector<Vec2> outline = roundedRectangle(inner, radius - width * 0.5f, segmentsFor(radius * scale));
    for (Vec2& p : outline) p = toOutput.apply(p);
    scratch_.clear();
    appendStrip(scratch_, outline, width * scale, color, true);
    drawMesh(scratch_);
}

void Painter::image(SDL_Texture* texture, const Affine& toOutput, Vec2 size, Color tint, bool flipX, bool flipY) {
    if (!texture || tint.a <= 0) return;
    const float hx = size.x * 0.5f;
    const float hy = size.y * 0.5f;
    const SDL_Color c = toSdlColor(tint);
    const float u0 = flipX ? 1.0f : 0.0f, u1 = 1.0f - u0;
    const float v0 = flipY ? 1.0f : 0.0f, v1 = 1.0f - v0;
    const Vec2 corners[4] = {toOutput.apply({-hx, hy}), toOutput.apply({hx, hy}), toOutput.apply({hx, -hy}),
                             toOutput.apply({-hx, -hy})};
    const SDL_FPoint uv[4] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
    SDL_Vertex v[4];
    for (int i = 0; i < 4; ++i) v[i] = {{corners[i].x, corners[i].y}, c, uv[i]};
    static const int indices[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(renderer_, texture, v, 4, indices, 6);
}

// ---------------------------------------------------------------- pictures

SDL_Texture* Painter::makeTexture(SDL_Surface* surface) {
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer_, surface);
    if (texture) {
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    }
    return texture;
}

SDL_Texture* Painter::spriteTexture(const Sprite& sprite, float width, float height) {
    int w = 0, h = 0;
    if (sprite.isVector()) {
        const float longest = std::max({width, height, 1.0f});
        const float step = std::ceil(std::log2(longest) * kStepsPerOctave - 1e-3f);
        const float quantised = std::min(std::ceil(std::exp2(step / kStepsPerOctave)), static_cast<float>(kLargestPicture));
        const float factor = quantised / longest;
        w = std::clamp(static_cast<int>(std::ceil(width * factor)), 1, kLargestPicture);
        h = std::clamp(static_cast<int>(std::ceil(height * factor)), 1, kLargestPicture);
    }
    const std::string key = std::to_string(sprite.id()) + ':' + std::to_string(w) + 'x' + std::to_string(h);
    auto [it, added] = sprites_.try_emplace(key);
    it->second.lastUsed = frame_;
    if (!added) return it->second.texture;
    SDL_Surface* surface = sprite.rasterise(w, h);
    if (!surface) {
        Log::error("sprite '" + sprite.path() + "' cannot be drawn: " + SDL_GetError());
        return nullptr;
    }
    it->second.texture = makeTexture(surface);
    SDL_FreeSurface(surface);
    ++stats_.spritesRasterised;
    return it->second.texture;
}

TTF_Font* Painter::fontAt(const Font& font, int pixelSize, int outlineWidth) {
    const std::string key = std::to_string(font.id()) + ':' + std::to_string(pixelSize) + ':' + std::to_string(outlineWidth);
    auto [it, added] = fonts_.try_emplace(key);
    if (!added) return it->second.handle;
    it->second.font = font.shared_from_this();
    SDL_RWops* rw = SDL_RWFromConstMem(font.bytes().data(), static_cast<int>(font.bytes().size()));
    it->second.handle = rw ? TTF_OpenFontRW(rw, 1, pixelSize) : nullptr;
    if (!it->second.handle) {
        Log::error("font '" + font.path() + "' cannot be opened: " + TTF_GetError());
        return nullptr;
    }
    TTF_SetFontHinting(it->second.handle, TTF_HINTING_LIGHT);
    if (outlineWidth > 0) TTF_SetFontOutline(it->second.handle, outlineWidth);
    return it->second.handle;
}

const TextPicture* Painter::text(const Font& font, int pixelSize, const std::string& text, int outlineWidth,
                                 int wrapWidth, TextAlign align) {
    if (text.empty() || pixelSize <= 0) return nullptr;
    pixelSize = std::min(pixelSize, 512);
    const std::string key = std::to_string(font.id()) + ':' + std::to_string(pixelSize) + ':' +
                            std::to_string(outlineWidth) + ':' + std::to_string(wrapWidth) + ':' +
                            std::to_string(static_cast<int>(align)) + ':' + text;
    auto [it, added] = texts_.try_emplace(key);
    it->second.lastUsed = frame_;
    if (!added) return it->second.picture.fill ? &it->second.picture : nullptr;

    const int wrapAlign = align == TextAlign::left    ? TTF_WRAPPED_ALIGN_LEFT
                          : align == TextAlign::right ? TTF_WRAPPED_ALIGN_RIGHT
                                                      : TTF_WRAPPED_ALIGN_CENTER;
    const bool multiLine = wrapWidth > 0 || text.find('\n') != std::string::npos;
    auto render = [&](TTF_Font* handle) -> SDL_Surface* {
        if (!handle) return nullptr;
        const SDL_Color white{255, 255, 255, 255};
        if (!multiLine) return TTF_RenderUTF8_Blended(handle, text.c_str(), white);
        TTF_SetFontWrappedAlign(handle, wrapAlign);
        return TTF_RenderUTF8_Blended_Wrapped(handle, text.c_str(), white, static_cast<Uint32>(std::max(wrapWidth, 0)));
    };
    SDL_Surface* fill = render(fontAt(font, pixelSize, 0));
    if (!fill) {
        Log::error("text '" + text + "' cannot be drawn: " + TTF_GetError());
        return nullptr;
    }
    TextPicture& picture = it->second.picture;
    picture.width = fill->w;
    picture.height = fill->h;
    picture.fill = makeTexture(fill);
    SDL_FreeSurface(fill);
    if (outlineWidth > 0) {
        if (SDL_Surface* outline = render(fontAt(font, pixelSize, outlineWidth))) {
            picture.outline = makeTexture(outline);
            picture.outlineWidth = outlineWidth;
            SDL_FreeSurface(outline);
        }
    }
    ++stats_.textsRendered;
    return picture.fill ? &picture : nullptr;
}

}  // namespace engine
